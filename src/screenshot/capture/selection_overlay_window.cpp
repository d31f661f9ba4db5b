/*
 * Turns the mouse and key input of one display into a picked window, a region, a copied colour or
 * a cancel, and paints the view. `prepare` puts the window into a fresh state for a capture; the
 * frozen image and the delegate have to be set after it, since it drops both. The Qt event
 * handlers pass positions on to the `handle...` methods, which keep the press state here and copy
 * to the view just what should be drawn. Results leave through the delegate. Large opaque windows
 * are painted in strips through a small backing store, others by a normal painter.
 */
#include "screenshot/capture/selection_overlay_window.h"

#include "foundation/clock.h"
#include "screenshot/capture/capture_diagnostics.h"

#include <QBackingStore>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace olvu {

using namespace SelectionOverlayRules;

namespace {

// Bytes of a full-window buffer at 4 bytes per pixel: a 1920 x 1080 frame at scale 2 needs 3840 x
// 2160 x 4 = 33,177,600. The constructor compares this with `kTiledPaintBytes` to choose tiled
// painting.
qint64 pixelBytes(const DisplayInfo& display) {
  const QSizeF pixels = display.frame.size() * display.scale;
  return qint64(pixels.width()) * qint64(pixels.height()) * 4;
}

} // namespace

SelectionOverlayWindow::SelectionOverlayWindow(
    QScreen* screen, const DisplayInfo& display,
    std::shared_ptr<const SelectionOverlayEnvironment> environment, bool opaque)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool),
      screen_(screen), opaque_(opaque), tiled_(opaque && pixelBytes(display) >= kTiledPaintBytes) {
  // `hideOverlay` closes the window, and the object must survive that to be used again.
  setAttribute(Qt::WA_DeleteOnClose, false);
  // Painted by `paintInTiles`, never through Qt's window-sized buffer.
  setAttribute(Qt::WA_PaintOnScreen, tiled_);
  setAttribute(Qt::WA_NoSystemBackground, tiled_);
  // Has to be set before `create()`, because the native window's format is fixed when it is
  // created.
  setAttribute(Qt::WA_TranslucentBackground, !opaque);
  // The view paints every pixel of an opaque overlay: no background fill before it.
  setAttribute(Qt::WA_OpaquePaintEvent, opaque);
  setAttribute(Qt::WA_ShowWithoutActivating, false);
  // Without tracking, Qt reports moves only while a button is held, and crosshair, loupe and hover
  // need them before any press.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::CrossCursor);
  if (screen) {
    // Creates the native window now, since `windowHandle()` is null before that and the screen
    // should be set before the first show.
    create();
    windowHandle()->setScreen(screen);
  }
  prepare(display, std::move(environment));
}

// Used by the constructor and for each reuse, so any new per-capture state has to be reset here,
// or it would leak from one capture into the next.
void SelectionOverlayWindow::prepare(
    const DisplayInfo& display, std::shared_ptr<const SelectionOverlayEnvironment> environment) {
  display_ = display;
  environment_ = std::move(environment);
  delegate_ = nullptr;
  selectionStart_.reset();
  selectionCurrent_.reset();
  isDraggingSelection_ = false;
  pressActive_ = false;
  pendingWindowSelectionRect_.reset();
  pendingWindowSourceAppInfo_.reset();
  lastDragProgressPoint_.reset();
  lastDragProgressRecordedAt_.reset();
  lastHoveredWindowRefreshPoint_.reset();
  lastHoveredWindowRefreshAt_.reset();
  // A new view also drops the old frozen image, hover and selection, so display and bounds have to
  // be filled in after this line.
  view_ = SelectionOverlayView();
  // Rounds a fractional frame outwards to whole points, and leaves the native window alone when it
  // already fits.
  if (geometry() != display.frame.toAlignedRect()) setGeometry(display.frame.toAlignedRect());
  view_.displayInfo = display;
  view_.bounds = display.frame.size();
  DiagnosticsMetadata metadata = screenshotDiagnosticMetadata(display);
  metadata[QStringLiteral("screenFrame")] =
      diagnosticRectText(screen_ ? QRectF(screen_->geometry()) : display.frame);
  metadata[QStringLiteral("visibleFrame")] =
      diagnosticRectText(screen_ ? QRectF(screen_->availableGeometry()) : display.visibleFrame);
  checkpoint(QStringLiteral("selection-overlay-window-init"), metadata);
}

void SelectionOverlayWindow::clearForKeeping() {
  // The picture goes at once: the grab's buffer is free for the next capture.
  view_.setFrozenImage(QImage());
  view_.hovered.reset();
  // An empty environment, not null: `checkpoint`, `now` and the hover lookup use the pointer
  // without a check. It also gives up this window's share of the old one.
  environment_ = std::make_shared<SelectionOverlayEnvironment>();
}

SelectionOverlayWindow::~SelectionOverlayWindow() = default;

// Together with `WA_PaintOnScreen`, a null engine tells Qt that the widget does its own output.
QPaintEngine* SelectionOverlayWindow::paintEngine() const {
  // A window painted in tiles is never painted on itself.
  return tiled_ ? nullptr : QWidget::paintEngine();
}

// Adds the display's details to the entry. Keys given by the caller win over the display's keys of
// the same name.
void SelectionOverlayWindow::checkpoint(const QString& name, DiagnosticsMetadata metadata) const {
  if (!environment_->diagnostics) return;
  const DiagnosticsMetadata display = screenshotDiagnosticMetadata(display_);
  for (auto it = display.begin(); it != display.end(); ++it)
    if (!metadata.contains(it.key())) metadata.insert(it.key(), it.value());
  environment_->diagnostics->checkpoint(name, metadata);
}

// Used for differences between two readings. Without a clock each reading is 0, so no time seems
// to pass.
std::chrono::milliseconds SelectionOverlayWindow::now() const {
  return environment_->clock ? environment_->clock->monotonic() : std::chrono::milliseconds(0);
}

void SelectionOverlayWindow::setFrozenImage(const QImage& image) {
  view_.setFrozenImage(image);
  update();
}

void SelectionOverlayWindow::showOverlay() {
  checkpoint(QStringLiteral("selection-overlay-window-show"),
             {{QStringLiteral("windowFrame"), diagnosticRectText(QRectF(geometry()))},
              {QStringLiteral("level"), QStringLiteral("1000")}});
  show();
  raise();
  setFocus();
}

void SelectionOverlayWindow::hideOverlay() {
  checkpoint(QStringLiteral("selection-overlay-window-hide"),
             {{QStringLiteral("windowFrame"), diagnosticRectText(QRectF(geometry()))}});
  // Gives the keyboard back before the window goes, so that a hidden overlay doesn't hold on to
  // it.
  if (QWindow* handle = windowHandle()) handle->setKeyboardGrabEnabled(false);
  hide();
  close();
}

// Remembers the window under the pointer as pending, as the press may still become a click on it
// or a region drag. Release or drag activation decides which.
void SelectionOverlayWindow::handleMouseDown(const QPointF& p) {
  pressActive_ = true;
  checkpoint(QStringLiteral("selection-overlay-mouse-down"),
             {{QStringLiteral("point"), diagnosticPointText(p)},
              {QStringLiteral("hasHoveredWindow"), diagnosticFlag(view_.hovered.has_value())}});
  pendingWindowSelectionRect_.reset();
  pendingWindowSourceAppInfo_.reset();
  // Copied before the hover is cleared below, which would lose both values.
  if (view_.hovered) {
    pendingWindowSelectionRect_ = view_.hovered->rect;
    pendingWindowSourceAppInfo_ = view_.hovered->application;
  }
  clearHoveredWindowCandidate();
  selectionStart_ = p;
  selectionCurrent_ = p;
  lastDragProgressPoint_.reset();
  lastDragProgressRecordedAt_.reset();
  // The view gets no start point yet: the crosshair stays and no selection is drawn until the drag
  // is activated.
  view_.selectionStart.reset();
  view_.selectionCurrent.reset();
  update();
  if (delegate_) delegate_->selectionOverlayInputActivity();
}

void SelectionOverlayWindow::handleMouseDragged(const QPointF& p) {
  if (!isDraggingSelection_) {
    // Small movement still counts as a click. From a press at (100, 100), (102, 103) is about 3.6
    // points away and ignored; (103, 104) is 5 away and starts the drag. Once started, the drag
    // goes on even if the pointer returns to the press point.
    if (!selectionStart_ || !activatesDrag(*selectionStart_, p)) return;
    isDraggingSelection_ = true;
    checkpoint(QStringLiteral("selection-overlay-drag-activated"),
               {{QStringLiteral("point"), diagnosticPointText(p)},
                {QStringLiteral("start"), diagnosticPointText(*selectionStart_)},
                {QStringLiteral("hadPendingWindowSelection"),
                 diagnosticFlag(pendingWindowSelectionRect_.has_value())}});
    // A drag gives up the pending window, so the release can't pick it any more.
    pendingWindowSelectionRect_.reset();
    pendingWindowSourceAppInfo_.reset();
    clearHoveredWindowCandidate();
    view_.selectionStart = selectionStart_;
    // Progress is measured from the activation point, so the first progress entry needs further
    // travel or time.
    lastDragProgressPoint_ = p;
    lastDragProgressRecordedAt_ = now();
  }
  selectionCurrent_ = p;
  view_.selectionCurrent = p;
  update();
  if (lastDragProgressPoint_ && lastDragProgressRecordedAt_ &&
      shouldRecordDragProgress(*lastDragProgressPoint_, *lastDragProgressRecordedAt_, p, now())) {
    checkpoint(QStringLiteral("selection-overlay-drag-progress"),
               {{QStringLiteral("point"), diagnosticPointText(p)},
                {QStringLiteral("start"),
                 selectionStart_ ? diagnosticPointText(*selectionStart_) : QStringLiteral("nil")}});
    lastDragProgressPoint_ = p;
    lastDragProgressRecordedAt_ = now();
  }
  if (delegate_) delegate_->selectionOverlayInputActivity();
}

// Ends the press in one of three ways: without a drag, a window from the press or under the
// pointer is picked; otherwise a region of sufficient size is selected; anything else cancels. A
// click on empty space spans 0 x 0 and so cancels.
void SelectionOverlayWindow::handleMouseUp(const QPointF& p) {
  pressActive_ = false;
  const bool hasPending = pendingWindowSelectionRect_.has_value();
  checkpoint(QStringLiteral("selection-overlay-mouse-up"),
             {{QStringLiteral("point"), diagnosticPointText(p)},
              {QStringLiteral("isDraggingSelection"), diagnosticFlag(isDraggingSelection_)},
              {QStringLiteral("hasPendingWindowSelection"), diagnosticFlag(hasPending)},
              {QStringLiteral("hasHoveredWindow"), diagnosticFlag(view_.hovered.has_value())}});
  // The window from the press comes first; the one hovered now counts only when the press had
  // none.
  const std::optional<QRectF> windowRect =
      pendingWindowSelectionRect_
          ? pendingWindowSelectionRect_
          : (view_.hovered ? std::optional<QRectF>(view_.hovered->rect) : std::nullopt);
  // Kept in a local, so the notifications of this release go to the same delegate even if a
  // callback changes the member.
  SelectionOverlayDelegate* delegate = delegate_;
  if (delegate) delegate->selectionOverlayInputActivity();
  if (!isDraggingSelection_ && windowRect) {
    std::optional<CaptureSourceApplicationInfo> app = pendingWindowSourceAppInfo_;
    // The application has to come from the same window as the rectangle, so it is taken from the
    // hover only when that supplied the rectangle.
    if (!hasPending && view_.hovered) app = view_.hovered->application;
    checkpoint(QStringLiteral("selection-overlay-window-picked"),
               {{QStringLiteral("selectionRect"), diagnosticRectText(*windowRect)},
                {QStringLiteral("hasSourceAppInfo"), diagnosticFlag(app.has_value())}});
    view_.selectionStart.reset();
    view_.selectionCurrent.reset();
    update();
    isDraggingSelection_ = false;
    pendingWindowSelectionRect_.reset();
    pendingWindowSourceAppInfo_.reset();
    // Called after the press state is reset and followed by nothing else, so the delegate may hide
    // or prepare this window from inside the call.
    if (delegate) delegate->selectionOverlayDidSelect(*windowRect, display_, app);
    return;
  }
  isDraggingSelection_ = false;
  pendingWindowSelectionRect_.reset();
  pendingWindowSourceAppInfo_.reset();
  lastDragProgressPoint_.reset();
  lastDragProgressRecordedAt_.reset();
  // Esc clears both points, so releasing the button after an Esc during a drag ends here without a
  // second result.
  if (!selectionStart_ || !selectionCurrent_) return;
  const QRectF rect = spanningRect(*selectionStart_, *selectionCurrent_);
  // Both sides must reach the minimum: a region of 30 x 8 points falls through to the cancel
  // below.
  if (isCompleteSelection(rect)) {
    checkpoint(QStringLiteral("selection-overlay-selection-complete"),
               {{QStringLiteral("selectionRect"), diagnosticRectText(rect)},
                {QStringLiteral("selectionWidth"), QString::number(qint64(rect.width()))},
                {QStringLiteral("selectionHeight"), QString::number(qint64(rect.height()))}});
    if (delegate) delegate->selectionOverlayDidSelect(rect, display_, std::nullopt);
    return;
  }
  checkpoint(QStringLiteral("selection-overlay-selection-too-small"),
             {{QStringLiteral("selectionRect"), diagnosticRectText(rect)}});
  view_.selectionStart.reset();
  view_.selectionCurrent.reset();
  update();
  if (delegate) delegate->selectionOverlayDidCancel();
}

void SelectionOverlayWindow::handleMouseMoved(const QPointF& p) {
  view_.mousePosition = p;
  // After a press the hover stays untouched, so that the lookup doesn't compete with the click or
  // drag in progress.
  if (!selectionStart_) updateHoveredWindow(p);
  update();
  if (delegate_) delegate_->selectionOverlayInputActivity();
}

// Copies the colour under the pointer and ends the capture. Returns false when nothing was copied,
// during a selection or without a frozen image, and the caller then hands the event to QWidget.
bool SelectionOverlayWindow::handleRightMouseDown(const QPointF& p) {
  if (selectionStart_ || isDraggingSelection_) return false;
  view_.mousePosition = p;
  if (view_.selectionStart) return false;
  const std::optional<LoupeGeometry> g = view_.loupeGeometry(p);
  if (!g) return false;
  const QString hex =
      SelectionOverlayColorCopyPolicy::displayHex(g->sample.red, g->sample.green, g->sample.blue);
  if (environment_->copyText)
    environment_->copyText(SelectionOverlayColorCopyPolicy::copiedText(hex));
  checkpoint(QStringLiteral("selection-overlay-color-copied"),
             {{QStringLiteral("point"), diagnosticPointText(p)}, {QStringLiteral("hex"), hex}});
  update();
  // Copying a colour produces no region, so the capture ends the same way as a cancel.
  if (delegate_) delegate_->selectionOverlayDidCancel();
  return true;
}

// Removes crosshair, loupe and hover frame, so they don't stay behind when the pointer moves to
// another display's overlay.
void SelectionOverlayWindow::handleMouseExited() {
  view_.mousePosition.reset();
  view_.hovered.reset();
  update();
}

// Between lookups the last candidate stays in place, so the highlight can trail the pointer
// slightly while the search through the windows runs less often.
void SelectionOverlayWindow::updateHoveredWindow(const QPointF& p) {
  if (!shouldRefreshHoveredWindow(lastHoveredWindowRefreshPoint_, lastHoveredWindowRefreshAt_, p,
                                  now()))
    return;
  lastHoveredWindowRefreshPoint_ = p;
  lastHoveredWindowRefreshAt_ = now();
  view_.hovered = WindowPick::candidateAt(environment_->pickableWindows, display_, p);
}

void SelectionOverlayWindow::clearHoveredWindowCandidate() {
  view_.hovered.reset();
  // Forgetting the last lookup as well lets the next one run at once, as the throttle passes when
  // it has no earlier point or time.
  lastHoveredWindowRefreshPoint_.reset();
  lastHoveredWindowRefreshAt_.reset();
}

void SelectionOverlayWindow::paintEvent(QPaintEvent* event) {
  if (tiled_) {
    paintInTiles(event->region());
    return;
  }
  QPainter painter(this);
  view_.paint(painter);
}

// Creates the strip buffer on first use and resizes it when the window's width or pixel ratio
// changes the strip. Returns null for untiled windows or before the native window exists.
QBackingStore* SelectionOverlayWindow::tileStore() {
  QWindow* window = windowHandle();
  if (!tiled_ || !window) return nullptr;
  const qreal ratio = devicePixelRatioF();
  // The ratio counts twice, for more pixels across and more pixel rows per point: at width 1920
  // and ratio 2, one row of points takes 1920 x 2 x 2 x 4 = 30,720 bytes. At least one row is
  // kept, or the loop in `paintInTiles` would not advance.
  const int rowsPerTile =
      std::max(1, int(qreal(kTileBytes) / (qreal(width()) * ratio * ratio * 4)));
  if (!tiles_) tiles_ = std::make_unique<QBackingStore>(window);
  if (tiles_->size() != QSize(width(), rowsPerTile)) tiles_->resize(QSize(width(), rowsPerTile));
  return tiles_.get();
}

// Whole rows of the window, a tile at a time, each painted into the one small buffer and sent
// to the window before the next.
void SelectionOverlayWindow::paintInTiles(const QRegion& region) {
  QWindow* window = windowHandle();
  const QRect bounds = region.boundingRect() & rect();
  if (!window || bounds.isEmpty() || !tileStore()) return;
  const int rowsPerTile = tiles_->size().height();
  for (int top = bounds.top(); top <= bounds.bottom(); top += rowsPerTile) {
    // The last strip is cut to what is left: 1000 rows with 300 per strip give 300, 300, 300 and
    // 100.
    const QRect tile(0, top, width(), std::min(rowsPerTile, bounds.bottom() - top + 1));
    tiles_->beginPaint(QRect(QPoint(), tile.size()));
    if (QPaintDevice* device = tiles_->paintDevice()) {
      QPainter painter(device);
      // The tile's own bounds clip (a clip set here would round the loupe's edge apart).
      painter.translate(-tile.topLeft());
      // The whole view is painted again for each strip, so its drawing must not change between
      // strips or seams would show.
      view_.paint(painter);
    }
    tiles_->endPaint();
    // The region is in window coordinates and the offset leads back into the buffer: window row
    // `top` is read from buffer row 0.
    tiles_->flush(tile, window, -tile.topLeft());
    if (environment_->waitForDisplay) environment_->waitForDisplay();
  }
}

void SelectionOverlayWindow::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    // Takes the keyboard focus to the clicked overlay, so that Esc reaches its `keyPressEvent`.
    activateWindow();
    setFocus();
    handleMouseDown(event->position());
  } else if (event->button() == Qt::RightButton) {
    if (!handleRightMouseDown(event->position())) QWidget::mousePressEvent(event);
  } else {
    QWidget::mousePressEvent(event);
  }
}

void SelectionOverlayWindow::mouseMoveEvent(QMouseEvent* event) {
  // Move events carry no single button, so the set of held buttons decides between drag and hover.
  if (event->buttons() & Qt::LeftButton)
    handleMouseDragged(event->position());
  else
    handleMouseMoved(event->position());
}

void SelectionOverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    handleMouseUp(event->position());
  else
    QWidget::mouseReleaseEvent(event);
}

void SelectionOverlayWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    // Cleared before the delegate is told, so a button still held from a drag can't complete a
    // region on release.
    selectionStart_.reset();
    selectionCurrent_.reset();
    if (delegate_) delegate_->selectionOverlayDidCancel();
    return;
  }
  QWidget::keyPressEvent(event);
}

void SelectionOverlayWindow::leaveEvent(QEvent* event) {
  handleMouseExited();
  QWidget::leaveEvent(event);
}

} // namespace olvu
