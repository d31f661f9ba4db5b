#pragma once

#include "model/raw_enum.h"
#include "platform/input_moment.h"
#include "platform/screens.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace olvu {

struct QuickPastePanelFlowContext;
class QuickPasteFullscreenBrowserFlow;
class QuickPasteLoadedItems;
class QuickPasteSearchModeSwitch;

// What a tool-strip button opens after the panel went down; the raw value names the button.
enum class QuickPasteToolbarAction {
  FullscreenBrowser,
  Stack,
  Screenshot,
  Calculator,
  PauseRecording
};
template <> struct RawEnumNames<QuickPasteToolbarAction> {
  static constexpr std::array names{"fullscreenBrowser", "stack", "screenshot", "calculator",
                                    "pauseRecording"};
};

// The panel width for a presentation display: 94 % of its visible width less 24, at least
// 960; 1320 without a display.
double quickPastePanelWidth(const std::optional<DisplayInfo>& screen);

// The show-up sound's volume for the volume setting (0 to 100): a fraction, clamped to 0...1.
float quickPasteShowupSoundVolume(qint64 setting);

// The QuickPaste panel coming up and going down: toggle and show with the presentation
// sequence (first page from the prefetch or the store, the window shown, the after-show work
// a turn later), the one hide with its reason and the deferred pet detach and focus restore,
// the tool strip and the quit prompt. It owns the loaded-items cache, the full-screen browser
// flow and the search-mode switch, which it drives. GUI thread.
class QuickPastePanelFlows final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kToolAfterHide{140};
  static constexpr std::chrono::milliseconds kReleaseAfterHide{2000};
  static constexpr std::chrono::milliseconds kSettingsPreviewDismissGrace{500};

  explicit QuickPastePanelFlows(QuickPastePanelFlowContext& context, QObject* parent = nullptr);
  ~QuickPastePanelFlows() override;

  QuickPasteLoadedItems& loadedItems() const { return *loadedItems_; }
  QuickPasteFullscreenBrowserFlow& fullscreenBrowser() const { return *fullscreenBrowser_; }
  QuickPasteSearchModeSwitch& searchModes() const { return *searchModes_; }

  // The panel exists, is mapped and not logically hidden.
  bool isPanelUp() const;

  // The hot key and the status item: up when down (not within 0.35 s of a hide), down when up
  // (not within 0.2 s of the show), shown again when it lies off every display. A key press
  // gives its display server time (0: unknown, as for a click on the status item), by which
  // the graces are counted (decideQuickPasteToggle).
  void toggleQuickPastePanel(quint32 pressServerTime = 0);
  // Up, or to the front with the focus; never down.
  void showQuickPastePanel();
  // The one way down. "open-settings" orders the window out at once; every other reason
  // fades it through the mounted hide. A turn later, unless a show or another hide came
  // first, the pet goes back to the desktop and the focus to the application the user came
  // from (not for "toolbar-..." and a few others).
  // `pressServerTime`: the display server's time of the key press that asked for it (0: none).
  void hideQuickPastePanel(const QString& reason, quint32 pressServerTime = 0);
  // Another window of Olvu's takes the panel's place and the keyboard with it (the stack
  // panel): the hide still to finish gives the focus back to no other application, which
  // would take it from that window. The pet still goes back to the desktop.
  void keepFocusAfterPendingHide() { focusKeptAfterHideToken_ = hideFinalizationToken_; }
  // A window of Olvu's that took the keyboard over the panel went (the unlock's password
  // dialog, the recognised text): the window manager hands the keyboard back to the panel
  // while it is up, instead of to the application behind it.
  void returnKeyboardToPanel();
  // Flips the pinned display and re-applies the panel's level.
  void toggleQuickPastePinnedDisplay();
  // The panel moved or resized: a pet perched on it follows.
  void handleQuickPastePanelFrameDidChange(const std::optional<DisplayInfo>& screen,
                                           const QRectF& frame);
  // The panel's own dismiss request: ignored while the browser is open, and an outside click
  // while the panel is pinned and not locked.
  void handlePanelDismissRequest(const QString& reason);

  // Hides the panel with "toolbar-<action>", then opens the tool (0.14 s later when the panel
  // was up).
  void performQuickPasteToolbarAction(QuickPasteToolbarAction action);
  // Closes the quit prompt and ends the application without a relaunch.
  void confirmQuickPasteQuit();

  // The panel beside the appearance settings, so each change is seen on live cards: not the
  // hot key's road, but a fresh empty search on the default category (the first page from the
  // prefetch or the store) unless the panel is up already, and safe for 0.5 s from the click
  // that asked for it.
  void showQuickPastePanelForSettingsPreview();

private:
  void presentQuickPastePanel(quint32 pressServerTime = 0);
  void loadFirstPage();
  void showQuickPastePanelWindow(quint32 pressServerTime);
  void afterShow();
  void raisePanel();
  void restoreExternalApplicationFocusAfterQuickPasteHide(const QString& reason);
  bool isPanelOffScreen() const;

  QuickPastePanelFlowContext& context_;
  std::unique_ptr<QuickPasteLoadedItems> loadedItems_;
  std::unique_ptr<QuickPasteFullscreenBrowserFlow> fullscreenBrowser_;
  std::unique_ptr<QuickPasteSearchModeSwitch> searchModes_;
  // The inputs that last showed and hid the panel.
  std::optional<InputMoment> lastShow_;
  std::optional<InputMoment> lastHide_;
  // Renewed by every presentation and hide; a deferred hide step runs only under its own.
  quint64 hideFinalizationToken_ = 0;
  // The hide under this token leaves the focus where it is.
  quint64 focusKeptAfterHideToken_ = 0;
};

} // namespace olvu
