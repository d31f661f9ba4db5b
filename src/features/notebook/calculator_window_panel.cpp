/*
 * Runs the frameless window: paints its glass, cuts its corners when needed and hands moving and
 * resizing to the window system. One function, resizeEdges, decides which edges a point belongs
 * to, and both the press and the hover cursor ask it, so the cursor and the drag agree on where
 * the resize margin lies. Appearance and size both feed the corner mask, which is rebuilt whenever
 * either changes.
 */
#include "features/notebook/calculator_window_panel.h"

#include "features/notebook/calculator_glass_surface.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QWindow>

namespace olvu {

namespace {
Qt::CursorShape cursorFor(Qt::Edges edges) {
  const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
  const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
  if (horizontal && vertical) {
    const bool falling = (edges & Qt::LeftEdge) == bool(edges & Qt::TopEdge);
    return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
  }
  if (horizontal) return Qt::SizeHorCursor;
  if (vertical) return Qt::SizeVerCursor;
  // No edge means a press here would move the window, which keeps the ordinary arrow.
  return Qt::ArrowCursor;
}
} // namespace

CalculatorWindowPanel::CalculatorWindowPanel(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint) {
  // Closing the notebook must not count as closing the application's last window and end the
  // program.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_TranslucentBackground);
  // Without tracking, Qt sends moves only while a button is held, and the resize cursor would not
  // appear on hover.
  setMouseTracking(true);
  // A window shortcut: the text editor does not claim Ctrl+M, and Ctrl+Shift+M or
  // Ctrl+Alt+M do not match it, so only exactly Ctrl+M minimises.
  auto* minimise = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), this);
  connect(minimise, &QShortcut::activated, this, &QWidget::showMinimized);
}

// For a 400 by 300 window, x from 0 to 5 is the left edge and 394 to 399 the right, six pixels
// each. The axes are tested separately, so (2, 3) gives left and top together, a corner; (200,
// 150) gives none.
Qt::Edges CalculatorWindowPanel::resizeEdges(QPoint position, QSize size) {
  Qt::Edges edges;
  if (position.x() < kResizeMargin) edges |= Qt::LeftEdge;
  if (position.x() >= size.width() - kResizeMargin) edges |= Qt::RightEdge;
  if (position.y() < kResizeMargin) edges |= Qt::TopEdge;
  if (position.y() >= size.height() - kResizeMargin) edges |= Qt::BottomEdge;
  return edges;
}

void CalculatorWindowPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  appearance_.background().paint(painter, QRectF(rect()), appearance_.glass);
}

void CalculatorWindowPanel::setAppearance(const CalculatorAppearance& appearance) {
  if (appearance == appearance_) return;
  appearance_ = appearance;
  // The new appearance may differ in whether a compositor is present, which decides between mask
  // and alpha.
  applyCornerMask();
  update();
}

void CalculatorWindowPanel::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A mask keeps the size it was built for, so without this a grown window would stay cut to its
  // old outline.
  applyCornerMask();
}

void CalculatorWindowPanel::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ApplicationPaletteChange) Q_EMIT desktopPaletteChanged();
}

// With a compositor any earlier mask is removed, since translucent pixels already round the
// corners and a mask would only give them hard edges. Otherwise the outline becomes a region of
// whole pixels.
void CalculatorWindowPanel::applyCornerMask() {
  if (appearance_.glass.composited) {
    clearMask();
    return;
  }
  const QPainterPath outline =
      QuickPastePreviewPanelCornerRadii::uniform(CalculatorGlassSurface::kCornerRadius)
          .path(QRectF(rect()));
  setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void CalculatorWindowPanel::mousePressEvent(QMouseEvent* event) {
  // The window handle is null until the native window exists, and there is nothing to drag before
  // that. Other buttons take Qt's default handling too.
  if (event->button() != Qt::LeftButton || !windowHandle()) return QWidget::mousePressEvent(event);
  const Qt::Edges edges = resizeEdges(event->position().toPoint(), size());
  if (edges ? windowHandle()->startSystemResize(edges) : windowHandle()->startSystemMove())
    event->accept();
}

void CalculatorWindowPanel::mouseMoveEvent(QMouseEvent* event) {
  // While a button is held the cursor stays as it was, so it does not flicker between shapes
  // during a drag.
  if (event->buttons() == Qt::NoButton)
    setCursor(cursorFor(resizeEdges(event->position().toPoint(), size())));
  QWidget::mouseMoveEvent(event);
}

// Qt sends this event before it hides the window, so receivers of the signal run while the panel
// may still be visible.
void CalculatorWindowPanel::closeEvent(QCloseEvent* event) {
  event->accept();
  Q_EMIT windowWillClose();
}

} // namespace olvu
