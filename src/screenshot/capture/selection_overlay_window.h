#pragma once

#include "screenshot/capture/selection_overlay_view.h"

#include <QPointer>
#include <QScreen>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>

class QBackingStore;

namespace olvu {

class CaptureDiagnostics;
class Clock;

// How an overlay window reports to its controller.
class SelectionOverlayDelegate {
public:
  virtual ~SelectionOverlayDelegate() = default;
  // A region or a picked window, in the overlay's points.
  virtual void
  selectionOverlayDidSelect(const QRectF& rect, const DisplayInfo& display,
                            const std::optional<CaptureSourceApplicationInfo>& app) = 0;
  virtual void selectionOverlayDidCancel() = 0;
  // A press, drag or release: the user is at work on the overlay.
  virtual void selectionOverlayInputActivity() {}
};

// What every overlay window of a capture shares.
struct SelectionOverlayEnvironment {
  CaptureDiagnostics* diagnostics = nullptr;
  Clock* clock = nullptr;
  // Puts the colour text on the general pasteboard.
  std::function<void(const QString& text)> copyText;
  // The pickable windows, frozen when the overlay opened.
  QList<WindowListEntry> pickableWindows;
  // Returns once the display server has read what was sent to it (an overlay painted in
  // tiles then paints the next tile into the same buffer); none where it reads at once.
  std::function<void()> waitForDisplay;
};

// One frameless, override-redirect window exactly over one screen: the selection drag, the
// window pick, the colour copy and Esc; its view draws. GUI thread. An overlay over a frozen
// display is opaque (it paints every pixel): without an alpha channel the X server draws it
// straight onto the screen, where a translucent window gets a screen-sized picture of its own
// in the server, composited again at every change. A very large opaque overlay is painted
// in tiles through a small buffer of its own (`paintsInTiles`): a buffer of the whole window
// is fresh memory on both sides, which the X server maps page by page at its first read
// (seconds on a loaded machine before the overlay could show).
class SelectionOverlayWindow final : public QWidget {
  Q_OBJECT
public:
  SelectionOverlayWindow(QScreen* screen, const DisplayInfo& display,
                         std::shared_ptr<const SelectionOverlayEnvironment> environment,
                         bool opaque = false);
  ~SelectionOverlayWindow() override;

  // Ready for a new capture over `display`, as a new window would be.
  void prepare(const DisplayInfo& display,
               std::shared_ptr<const SelectionOverlayEnvironment> environment);
  // Hidden and kept for a later capture: no picture, no capture's state.
  void clearForKeeping();

  const DisplayInfo& displayInfo() const { return display_; }
  QScreen* targetScreen() const { return screen_; }
  bool isOpaque() const { return opaque_; }
  bool paintsInTiles() const { return tiled_; }
  // An opaque overlay this large paints in tiles of `kTileBytes` (small: at the first paint
  // the server maps the tile buffer page by page, seconds a hundred MiB on a loaded machine).
  static constexpr qint64 kTiledPaintBytes = 48LL * 1024 * 1024;
  static constexpr qint64 kTileBytes = 4LL * 1024 * 1024;
  QPaintEngine* paintEngine() const override;
  // The buffer tiles are painted into, made at its size (none unless painted in tiles).
  QBackingStore* tileStore();
  void setDelegate(SelectionOverlayDelegate* delegate) { delegate_ = delegate; }
  void setFrozenImage(const QImage& image);
  void showOverlay();
  void hideOverlay();

  // A left press is held (the capture must not be torn down under it).
  bool isPressActive() const { return pressActive_; }
  const SelectionOverlayView& view() const { return view_; }

  // The input handling, in the window's points.
  void handleMouseDown(const QPointF& p);
  void handleMouseDragged(const QPointF& p);
  void handleMouseUp(const QPointF& p);
  void handleMouseMoved(const QPointF& p);
  // True when the right click copied a colour (else the default handling runs).
  bool handleRightMouseDown(const QPointF& p);
  void handleMouseExited();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void checkpoint(const QString& name, DiagnosticsMetadata metadata) const;
  void updateHoveredWindow(const QPointF& p);
  void clearHoveredWindowCandidate();
  std::chrono::milliseconds now() const;
  void paintInTiles(const QRegion& region);

  QPointer<QScreen> screen_;
  bool opaque_ = false;
  bool tiled_ = false;
  // The tiles' buffer (made at the first paint, kept with the window).
  std::unique_ptr<QBackingStore> tiles_;
  DisplayInfo display_;
  std::shared_ptr<const SelectionOverlayEnvironment> environment_;
  SelectionOverlayDelegate* delegate_ = nullptr;
  SelectionOverlayView view_;
  std::optional<QPointF> selectionStart_;
  std::optional<QPointF> selectionCurrent_;
  bool isDraggingSelection_ = false;
  bool pressActive_ = false;
  std::optional<QRectF> pendingWindowSelectionRect_;
  std::optional<CaptureSourceApplicationInfo> pendingWindowSourceAppInfo_;
  std::optional<QPointF> lastDragProgressPoint_;
  std::optional<std::chrono::milliseconds> lastDragProgressRecordedAt_;
  std::optional<QPointF> lastHoveredWindowRefreshPoint_;
  std::optional<std::chrono::milliseconds> lastHoveredWindowRefreshAt_;
};

} // namespace olvu
