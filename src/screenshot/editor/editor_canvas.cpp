#include "screenshot/editor/editor_canvas.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_state.h"
#include "ui/symbol_icon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace olvu {

namespace {

using namespace EditorGeometry;

Qt::CursorShape resizeCursor(ResizeHandle h) {
  switch (h) {
  case ResizeHandle::topLeft:
  case ResizeHandle::bottomRight:
    return Qt::SizeFDiagCursor;
  case ResizeHandle::topRight:
  case ResizeHandle::bottomLeft:
    return Qt::SizeBDiagCursor;
  case ResizeHandle::top:
  case ResizeHandle::bottom:
    return Qt::SizeVerCursor;
  case ResizeHandle::left:
  case ResizeHandle::right:
    return Qt::SizeHorCursor;
  }
  return Qt::ArrowCursor;
}

bool isResizable(EditorTool t) {
  return t != EditorTool::text && t != EditorTool::marker && t != EditorTool::colorSampler;
}

} // namespace

EditorCanvas::EditorCanvas(EditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), pointer_(state),
      painter_(state.image(), AnnotationPainter::Mode::canvas) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&state_, &EditorState::changed, this, qOverload<>(&QWidget::update));
}

std::optional<QRectF> EditorCanvas::deleteButtonRect() const {
  const auto a = state_.selectedAnnotation();
  if (!a) return std::nullopt;
  const QRectF b = AnnotationHitTest::bounds(*a);
  if (b.isEmpty()) return std::nullopt;
  const QPointF centre(std::min(state_.display().frame.width() - 24, b.right() + 20),
                       std::max(b.top() - 20, 24.0));
  return QRectF(centre - QPointF(22, 22), QSizeF(44, 44));
}

void EditorCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSizeF imageSize = state_.imageSize();
  painter.drawImage(QRectF(QPointF(), imageSize), state_.image());
  const QRectF frame = highlightedFrame(state_.crop);
  QPainterPath dim;
  dim.setFillRule(Qt::OddEvenFill);
  dim.addRect(QRectF(rect()));
  dim.addRect(frame);
  painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.42f));

  painter.save();
  painter.setClipRect(frame);
  painter_.paintAll(painter, state_.annotations, state_.crop);
  if (const auto preview = state_.previewAnnotation())
    painter_.paint(painter, *preview, state_.annotations, state_.crop,
                   preview->tool != EditorTool::curvedArrow);
  painter.restore();

  QPen border(QColor::fromRgbF(1, 1, 1, 0.92f), 2);
  border.setCapStyle(Qt::FlatCap);
  border.setJoinStyle(Qt::MiterJoin);
  painter.setPen(border);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  if (state_.tool == EditorTool::moveSelection) paintHandles(painter);
  paintSelection(painter);
}

void EditorCanvas::paintHandles(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  for (ResizeHandle h : kAllResizeHandles) {
    const QPointF c = handlePosition(h, state_.crop);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.22f));
    painter.drawEllipse(c + QPointF(0, 2), 8, 8);
    painter.setBrush(Qt::white);
    painter.drawEllipse(c, 7, 7);
  }
}

void EditorCanvas::paintSelection(QPainter& painter) {
  const auto a = state_.selectedAnnotation();
  if (!a || state_.editingTextId == a->id) return;
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF b = AnnotationHitTest::bounds(*a);
  painter.setPen(QPen(QColor::fromRgbF(0.45f, 0.75f, 1.0f, 0.95f), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(b);
  if (isResizable(a->tool)) {
    painter.setBrush(Qt::white);
    painter.setPen(QPen(QColor::fromRgbF(0.24f, 0.55f, 0.95f), 1));
    for (ResizeHandle h : kAllResizeHandles)
      painter.drawEllipse(AnnotationHitTest::handlePosition(h, b), 4.5, 4.5);
  }
  if (const auto button = deleteButtonRect()) {
    const QPointF c = button->center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.25f));
    painter.drawEllipse(c + QPointF(0, 3), 19, 19);
    painter.setBrush(QColor(255, 59, 48));
    painter.drawEllipse(c, 18, 18);
    painter.drawPixmap(c - QPointF(7, 7),
                       SymbolIcon::pixmap(QStringLiteral("trash.fill"), QSize(14, 14), Qt::white,
                                          devicePixelRatioF()));
  }
}

void EditorCanvas::updateCursor(const QPointF& p) {
  if (const auto handle = pointer_.activeCropHandle()) {
    setCursor(resizeCursor(*handle));
    return;
  }
  if (state_.tool == EditorTool::moveSelection) {
    if (const auto handle = handleAt(p, state_.crop))
      setCursor(resizeCursor(*handle));
    else if (highlightedFrame(state_.crop).contains(p))
      setCursor(Qt::SizeAllCursor);
    else
      setCursor(Qt::ArrowCursor);
    return;
  }
  if (const auto a = state_.selectedAnnotation()) {
    if (const auto handle = AnnotationHitTest::handleAt(p, *a); handle && isResizable(a->tool)) {
      setCursor(resizeCursor(*handle));
      return;
    }
    if (AnnotationHitTest::isOnStroke(p, *a)) {
      setCursor(Qt::SizeAllCursor);
      return;
    }
  }
  setCursor(state_.tool == EditorTool::text   ? Qt::IBeamCursor
            : state_.tool == EditorTool::none ? Qt::ArrowCursor
                                              : Qt::CrossCursor);
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (const auto button = deleteButtonRect(); button && button->contains(p)) {
    pressOnDeleteButton_ = true;
    return;
  }
  pointer_.press(p, event->modifiers() & Qt::ShiftModifier);
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (event->buttons() & Qt::LeftButton && !pressOnDeleteButton_)
    pointer_.move(p, event->modifiers() & Qt::ShiftModifier);
  updateCursor(p);
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  if (std::exchange(pressOnDeleteButton_, false)) {
    if (const auto button = deleteButtonRect(); button && button->contains(p))
      state_.deleteSelected();
    return;
  }
  pointer_.release(p, event->modifiers() & Qt::ShiftModifier);
  updateCursor(p);
}

void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  // The second press still drives the gesture, as a press of its own.
  pointer_.press(p, event->modifiers() & Qt::ShiftModifier);
  if (state_.sizeEditorOpen || state_.textInsertionPoint) return;
  if (state_.doubleClickSaves(p) && onDoubleClickSave) onDoubleClickSave();
}

} // namespace olvu
