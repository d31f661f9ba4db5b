#pragma once

#include "screenshot/capture/selection_overlay_window.h"
#include "screenshot/capture/selection_overlay_window_pool.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>

class QScreen;

namespace olvu {

class CaptureManager;

// The overlays of one region capture: one window per display that has a screen, the frozen
// images, Esc (a keyboard grab on the key overlay and an application-wide filter) and the
// choice of the key window. Results come back through its two callbacks. GUI thread.
class SelectionOverlayController final : public QObject, public SelectionOverlayDelegate {
  Q_OBJECT
public:
  struct Services {
    CaptureManager* capture = nullptr;
    std::shared_ptr<const SelectionOverlayEnvironment> environment;
    // The screen showing a display (none: the display gets no window).
    std::function<QScreen*(const DisplayInfo&)> screenForDisplay;
    // The pointer in Qt's global space.
    std::function<QPointF()> pointer;
    // Raises the application over others.
    std::function<void()> activateApplication;
    // Where the windows come from and go back to (none: made and deleted each time).
    QPointer<SelectionOverlayWindowPool> windowPool;
  };

  explicit SelectionOverlayController(Services services, QObject* parent = nullptr);
  ~SelectionOverlayController() override;

  std::function<void(const QRectF&, const DisplayInfo&,
                     const std::optional<CaptureSourceApplicationInfo>&)>
      onSelectionComplete;
  std::function<void()> onSelectionCancel;
  // Overlay input (press, drag, release).
  std::function<void()> onInputActivity;

  // Lists the displays again and shows the overlays; `done` gets the listing error, if any,
  // before anything was created.
  void presentOverlay(const QHash<quint32, QImage>& frozenScreenshots,
                      std::function<void(std::optional<ScreenCaptureError>)> done);
  void dismissOverlay();
  void cancelOverlayIfNeeded();

  const QList<SelectionOverlayWindow*>& overlayWindows() const { return windows_; }
  bool hasActivePress() const;
  bool hasGlobalKeyMonitor() const { return keyboardGrabbed_; }

  void selectionOverlayDidSelect(const QRectF& rect, const DisplayInfo& display,
                                 const std::optional<CaptureSourceApplicationInfo>& app) override;
  void selectionOverlayDidCancel() override;
  void selectionOverlayInputActivity() override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showWindows(const QList<DisplayInfo>& displays, const QHash<quint32, QImage>& frozen);
  void grabKeyboard(SelectionOverlayWindow* window, int attemptsLeft);
  void releaseWindows();
  void checkpoint(const QString& name, const DiagnosticsMetadata& metadata) const;

  Services services_;
  QList<SelectionOverlayWindow*> windows_;
  QSet<quint32> frozenScreenshotDisplayIDs_;
  bool localFilterInstalled_ = false;
  bool keyboardGrabbed_ = false;
  QPointer<SelectionOverlayWindow> keyWindow_;
};

} // namespace olvu
