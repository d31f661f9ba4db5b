#pragma once

#include "quickpaste/browser/quick_paste_fullscreen_browser_view.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_panel_controller.h"

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class QKeyEvent;
class QPropertyAnimation;

namespace olvu {

class Clock;
class IdleRelease;
class PanelWindowSystem;
class QuickPastePanel;
class Screens;
class Timer;

// What the browser window asks of the app.
struct QuickPasteFullscreenBrowserWindowHost {
  // Pastes the card's item as plain text through the paste gates once it is read, and tells
  // `landed` whether it went through; a refused or failed paste (told false, or never told)
  // keeps the browser.
  std::function<void(const QuickPasteItemSnapshot&, std::function<void(bool pasted)> landed)> paste;
  // The model's hide of the browser (without animation after a drag start, animated for the
  // close button).
  std::function<void(bool animated)> hideBrowser;
  std::function<QuickPasteAppearancePalette()> palette;
};

// The full-screen browser window: a borderless panel covering one display, full screen and
// above others, that takes the keyboard. Escape closes it, Return pastes the selected card
// (one paste per presentation, through the host), every other key is swallowed so nothing
// reaches the grid. Fades in and out with a compositor, maps and unmaps plainly without one.
// Closed for `kReleaseWindowAfterClose` (and no drag of its running), it gives up its native
// window and the display-sized window image kept with it; the next open makes them again.
// GUI thread.
class QuickPasteFullscreenBrowserWindow final : public QObject,
                                                public QuickPasteFullscreenBrowserPanelController {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kFadeIn{140};
  static constexpr std::chrono::milliseconds kFadeOut{120};
  static constexpr std::chrono::milliseconds kDragHideDelay{50};
  static constexpr std::chrono::milliseconds kReleaseWindowAfterClose{2000};

  QuickPasteFullscreenBrowserWindow(std::unique_ptr<QuickPasteFullscreenBrowserView> view,
                                    Screens& screens, Clock& clock, PanelWindowSystem& windows,
                                    QuickPasteFullscreenBrowserWindowHost host);
  ~QuickPasteFullscreenBrowserWindow() override;

  QuickPastePanel* panel() const { return panel_.get(); }
  QuickPasteFullscreenBrowserView* view() const { return view_; }
  std::optional<QuickPasteItemSnapshot> selectedItem() const { return selected_; }

  // QuickPasteWindow
  bool isVisible() const override;
  QRectF frame() const override;
  std::optional<DisplayInfo> screen() const override;
  QuickPasteWindowLevel level() const override { return level_; }
  void setLevel(QuickPasteWindowLevel level) override;

  // QuickPasteFullscreenBrowserPanelController
  void show(const std::optional<DisplayInfo>& screen, QuickPastePanelController* parent,
            std::function<void()> onClose) override;
  void hide(bool animated) override;

  bool handleKeyEvent(QKeyEvent& event);
  void pasteAndDismiss(const QuickPasteItemSnapshot& item);

private:
  void finishHide();
  // Shown, or the source of a running drag: the native window is in use.
  void followWindowUse();

  std::unique_ptr<QuickPastePanel> panel_;
  QuickPasteFullscreenBrowserView* view_;
  Screens& screens_;
  PanelWindowSystem& windows_;
  QuickPasteFullscreenBrowserWindowHost host_;
  std::unique_ptr<Timer> dragHide_;
  IdleRelease* windowRelease_ = nullptr; // a child
  bool dragging_ = false;
  QPointer<QPropertyAnimation> fade_;
  std::function<void()> onClose_;
  std::optional<QuickPasteItemSnapshot> selected_;
  quint64 presentation_ = 0; // counts the showings: a paste landing after another is no close
  QuickPasteWindowLevel level_ = QuickPasteWindowLevel::Above;
};

} // namespace olvu
