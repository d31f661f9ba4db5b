#pragma once

#include "ui/animated_value.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;

namespace olvu {

class Clock;
class KeyablePanel;
class Timer;

// The recent-apps drawer beside the QuickPaste panel: a borderless keyable window (960 × 520
// to start, corner radius 22) whose content the app fills when it presents it. A hide folds
// it to its collapsed frame while it fades out over 0.14 s, then orders it out; its content is
// let go 2 s after, unless it is shown again by then. Lives as long as the app model; GUI
// thread, time from the injected clock.
class QuickPasteRecentAppsDrawerPanelController final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kHideDuration{140};
  static constexpr std::chrono::milliseconds kContentTeardownDelay{2000};
  static constexpr double kCornerRadius = 22;
  static constexpr QSize kInitialSize{960, 520};

  // One showing of the drawer, in Qt's screen space.
  struct Presentation {
    QRect collapsedFrame;
    QRect expandedFrame;
    // Asked to close the drawer (its own close button); not called by a hide.
    std::function<void()> onClose;
    // The window's top-left after the user moved it (never after the drawer's own moves).
    std::function<void(const QPoint&)> positionDidChange;
    std::function<bool(QKeyEvent&)> keyHandler;
  };

  explicit QuickPasteRecentAppsDrawerPanelController(Clock& clock, QObject* parent = nullptr);
  ~QuickPasteRecentAppsDrawerPanelController() override;

  KeyablePanel* panel() const { return panel_.get(); }
  // The hosted content; an empty widget while nothing is presented.
  QWidget* content() const { return content_; }
  bool isVisible() const;
  bool hasPresentation() const { return presentation_.has_value(); }

  // Shows `content` in the drawer at the expanded frame.
  void present(Presentation presentation, std::unique_ptr<QWidget> content);
  // Folds the drawer away and ends its presentation; the close action is dropped, not called.
  void hide(bool animated);
  // Orders the drawer out and forgets its presentation.
  void cleanupPresentation();
  // Lets the content go after `delay` unless the drawer is visible then.
  void scheduleContentTeardownIfIdle(std::chrono::milliseconds delay);
  void applyWindowCornerMask();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void setContent(std::unique_ptr<QWidget> content);
  void stepHide();

  Clock& clock_;
  std::unique_ptr<KeyablePanel> panel_;
  QPointer<QWidget> content_;
  std::optional<Presentation> presentation_;
  bool applyingProgrammaticPosition_ = false;
  // The animated hide: its start frame and progress.
  QRect hideFrom_;
  AnimatedValue hideProgress_;
  std::unique_ptr<Timer> hideTicker_;
  std::unique_ptr<Timer> teardown_;
};

} // namespace olvu
