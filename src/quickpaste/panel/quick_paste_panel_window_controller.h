#pragma once

#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/panel/control_alone_watcher.h"
#include "quickpaste/panel/quick_paste_panel_placement.h"
#include "ui/animated_value.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSizeF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QWidget;

namespace olvu {

class Clock;
class GlobalPointerMonitor;
class PanelWindowSystem;
class QuickPastePanel;
class QuickPastePanelFirstFrame;
class Screens;
class Timer;

// The services a summoned panel works with.
struct QuickPastePanelEnvironment {
  Screens& screens;
  Clock& clock;
  PanelWindowSystem& windowSystem;
  GlobalPointerMonitor& pointerMonitor;
};

// How a controller's panel behaves; fixed at construction except the corner radius.
struct QuickPastePanelConfiguration {
  QSizeF contentSize{1320, 635.0 / 3.0};
  bool dismissOnOutsideClick = true;
  QuickPastePanelPositionStyle positionStyle = QuickPastePanelPositionStyle::BottomCenter;
  bool showsTrafficLightsOnRight = false;
  bool usesLocalKeyMonitor = true;
  bool keepsWindowMountedOnHide = true;
  QString panelIdentifier;
  int cornerRadiusSetting = 0;
  std::function<double()> bottomSpacingProvider = [] { return 10.0; };
  // The preferred display's id, asked each time a position is computed.
  std::function<std::optional<quint32>()> targetScreenProvider = [] { return std::nullopt; };
  // The panel's display and frame (Olvu's screen space) after a move, resize or show.
  QuickPastePanelController::FrameChangeHandler frameDidChange;
  // The key map of the panel's content; true consumes the event.
  std::function<bool(QKeyEvent&)> eventHandler;
  // Asked to dismiss the panel, with the reason.
  QuickPastePanelController::DismissHandler dismissHandler;
};

// Owns one QuickPastePanel window and makes it behave as a summoned panel: placement on the
// screen under the pointer, shown and hidden without flicker (a hide keeps the window mapped
// and transparent for 0.8 s, so a quick re-show costs nothing), its rounded corners, screen
// changes, and the key and click routes that feed and dismiss it.
class QuickPastePanelWindowController final : public QObject, public QuickPastePanelController {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kMountedHideDelay{800};
  // How long the window stays unmapped before its drawing buffer (shared with the X server,
  // about 1 MB) is given back; the next show makes it anew, so summons close together keep it.
  static constexpr std::chrono::seconds kBufferReleaseDelay{10};

  QuickPastePanelWindowController(std::unique_ptr<QWidget> rootView,
                                  QuickPastePanelConfiguration configuration,
                                  QuickPastePanelEnvironment environment);
  ~QuickPastePanelWindowController() override;

  QuickPastePanel* panel() const { return panel_; }
  const QuickPastePanelConfiguration& configuration() const { return config_; }

  // QuickPasteWindow
  bool isVisible() const override { return isOnScreen(); }
  QRectF frame() const override;
  std::optional<DisplayInfo> screen() const override;
  QuickPasteWindowLevel level() const override { return level_; }
  void setLevel(QuickPasteWindowLevel level) override;

  // QuickPastePanelController
  QString panelIdentifier() const override { return config_.panelIdentifier; }
  quint32 windowId() const override;
  bool isLogicallyHidden() const override { return logicallyHidden_; }
  QDateTime suppressDismissUntil() const override { return suppressDismissUntil_; }
  void setSuppressDismissUntil(const QDateTime& until) override { suppressDismissUntil_ = until; }
  std::optional<QuickPasteWindowLevel> levelBeforeCardExternalDrag() const override {
    return levelBeforeCardExternalDrag_;
  }
  void setLevelBeforeCardExternalDrag(std::optional<QuickPasteWindowLevel> level) override {
    levelBeforeCardExternalDrag_ = level;
  }
  void setInteractionLocked(bool locked) override;
  void setDismissHandler(DismissHandler handler) override {
    config_.dismissHandler = std::move(handler);
  }
  void setFrameChangeHandler(FrameChangeHandler handler) override {
    config_.frameDidChange = std::move(handler);
  }
  // The window manager honours an activation stamped with the input that asked for it (the
  // hot key's press), where one stamped "now" may be refused as focus stealing.
  void show(std::optional<QSizeF> contentSize) override {
    show(contentSize, activationTime_ ? activationTime_() : 0);
  }
  void setActivationTimeSource(std::function<quint32()> source) {
    activationTime_ = std::move(source);
  }
  void hideMountedWindow(const QString& identifier) override;
  void hideAndOrderOutImmediately() override;
  void orderOut() override;
  void orderFront() override;
  void setContentSize(const QSizeF& size) override;
  void removeKeyMonitor() override;
  void removeMouseMonitors() override;
  void afterFirstFrame(QObject* context, std::function<void()> work) override;

  // Shows or re-shows the panel; `userTime` is the summoning input's time (0 unknown).
  void show(std::optional<QSizeF> contentSize, quint32 userTime);
  void positionPanelIfNeeded();
  std::optional<DisplayInfo> targetScreen() const;
  bool shouldForcePositionBeforeShow() const;
  // Frames in Olvu's screen space.
  QRectF fixedPositionFrame(const QSizeF& size) const;
  void setPanelOrigin(const QPointF& origin);
  void updateContentSizePreservingFixedPosition(const QSizeF& size);
  // Follows the content's new size when it differs by more than half a point; `animated`
  // moves there over 0.26 s (a row-mode switch), unless the desktop asks for less motion.
  void syncContentSize(const QSizeF& size, bool animated);
  static constexpr std::chrono::milliseconds kAnimatedResizeDuration{260};
  void close();
  void refreshAppearance();
  void setWindowCornerRadius(int setting);
  double windowCornerRadius() const { return cornerRadius_; }
  void applyWindowCornerMask();
  void closeButtonTapped();

  void installKeyMonitorIfNeeded();
  void installMouseMonitorsIfNeeded();
  bool hasKeyMonitor() const { return keyMonitor_; }
  bool hasMouseMonitors() const { return localMouseMonitor_ || globalMouseMonitor_; }

  // Context menus over the panel: each open menu holds dismissal off; closing one keeps it
  // off for the grace period, so the click that chose a menu item does not dismiss.
  void beginContextMenuInteraction() { ++contextMenuDepth_; }
  void endContextMenuInteraction(std::chrono::milliseconds grace);
  int contextMenuInteractionDepth() const { return contextMenuDepth_; }
  void suppressDismiss(std::chrono::milliseconds forDuration);
  bool interactionLocked() const { return interactionLocked_; }

  // Mapped, whether or not the user can see it.
  bool isOnScreen() const;
  // What the app counts as shown: mapped and not hidden for the user.
  bool isShown() const { return isOnScreen() && !logicallyHidden_; }
  bool didClose() const { return didClose_; }
  // Control held alone while the panel takes the keyboard (the card grid's digit pills).
  ControlAloneWatcher& controlAloneWatcher() { return controlAlone_; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void reportFrame();
  void onDisplaysChanged();
  void onGlobalPress(const QPointF& globalPosition);
  void considerDismissal(const std::optional<QWidget*>& pressedWindow, const char* reason);
  void updateEventFilter();
  // The desktop's raw key events, on the pointer monitor's connection, while shown.
  void setWatchesRawKeys(bool watches);
  void stepResize();
  // Hides the window and gives back its buffer after a rest.
  void unmap();
  bool keyMonitorTakesKeys() const;
  void setTransparentForInput(bool transparent);
  void finishProgrammaticMoveLater();
  bool isOwnWindowAt(const QPointF& globalPosition) const;

  QuickPastePanelConfiguration config_;
  QuickPastePanelEnvironment env_;
  QuickPastePanel* panel_ = nullptr; // owned; deleted in the destructor
  std::unique_ptr<Timer> orderOutTimer_;
  std::unique_ptr<Timer> bufferReleaseTimer_;
  std::unique_ptr<QuickPastePanelFirstFrame> firstFrame_;
  double cornerRadius_ = 0;
  bool keyMonitor_ = false;
  bool localMouseMonitor_ = false;
  bool globalMouseMonitor_ = false;
  bool filterInstalled_ = false;
  bool watchesRawKeys_ = false;
  // The animated resize: from and to sizes, and its progress.
  QSizeF resizeFrom_;
  QSizeF resizeTo_;
  AnimatedValue resizeProgress_;
  std::unique_ptr<Timer> resizeTicker_;
  bool applyingProgrammaticPosition_ = false;
  bool frameReportHeld_ = false;
  QDateTime suppressDismissUntil_;
  int contextMenuDepth_ = 0;
  bool logicallyHidden_ = false;
  bool didClose_ = false;
  bool interactionLocked_ = false;
  QuickPasteWindowLevel level_ = QuickPasteWindowLevel::Above;
  std::optional<QuickPasteWindowLevel> levelBeforeCardExternalDrag_;
  ControlAloneWatcher controlAlone_;
  std::function<quint32()> activationTime_;
};

} // namespace olvu
