/*
 * Splits the editor's picture between an image that is kept across paint events and overlays drawn
 * anew in each one. A change in the state arrives at stateChanged, which schedules a repaint;
 * paintEvent then fetches the kept image through layer and draws the overlays on top. The limited
 * repaint works only while overlayRect encloses what the paint functions draw, so a larger handle,
 * shadow or loupe needs a larger margin there. Mouse events go to the pointer gesture, except for
 * presses on the delete button, which stay here, and buttonless moves, which hover turns into a
 * cursor and a loupe point. Positions are logical points; device pixels appear only when reading
 * the capture or the kept image.
 */
#include "screenshot/editor/editor_canvas.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/annotation_layout.h"
#include "screenshot/editor/editor_cursors.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_state.h"
#include "ui/symbol_icon.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace olvu {

namespace {

using namespace EditorGeometry;

// Painting the handles and choosing the resize cursor both ask this, so the cursor promises a
// resize only where handles are drawn.
bool isResizable(EditorTool t) {
  return t != EditorTool::text && t != EditorTool::marker && t != EditorTool::colorSampler;
}

// With a zoom of 3 the disc of 72 points shows 24 x 24 points of the capture.
constexpr double kLoupeSide = 72;
constexpr double kLoupeZoom = 3;

} // namespace

EditorCanvas::EditorCanvas(EditorState& state, QWidget* parent)
    : QWidget(parent), state_(state), pointer_(state),
      painter_(state.image(), AnnotationPainter::Mode::canvas) {
  // Without tracking, Qt sends moves only while a button is down and hover would not follow the
  // free pointer.
  setMouseTracking(true);
  // Qt no longer clears the background first, so paintEvent has to fill the damaged area itself,
  // starting with the layer.
  setAttribute(Qt::WA_OpaquePaintEvent);
  connect(&state_, &EditorState::changed, this, &EditorCanvas::stateChanged);
}

// The key borrows the ratio of the last painted layer, because the real one is read in paintEvent;
// a changed ratio is noticed there by layer. Before the first paint there is no key, and the whole
// widget is updated.
void EditorCanvas::stateChanged() {
  // The cached layer decides for itself whether it has to be painted again; while only the
  // overlays change, only what they covered and cover now is repainted.
  const LayerKey key{state_.annotations,   state_.crop, state_.editingMarkerId,
                     state_.editingTextId, size(),      layerKey_ ? layerKey_->ratio : 0};
  if (layerKey_ && *layerKey_ == key)
    update(paintedOverlay_.united(overlayRect()));
  else
    update();
}

QRect EditorCanvas::overlayRect() const {
  using namespace AnnotationHitTest;
  // A null rectangle adds nothing to a union, so with no overlay showing the result stays empty
  // and asks for no repaint.
  QRectF r;
  const Context context = state_.hitContext();
  if (const auto preview = state_.previewAnnotation()) {
    // Strokes reach beyond the bounds, so the margin grows with the line: a width of 4 gives 6 + 8
    // = 14, a width of 10 gives 18.
    const double m = std::max(preview->lineWidth, 6.0) + 8;
    r = r.united(bounds(*preview, context).adjusted(-m, -m, m, m));
  }
  // The loupe's shadow reaches furthest, 36 + 5 + 3 = 44 points below the centre, which the 50 on
  // each side covers.
  if (const auto at = state_.activeLoupePoint())
    r = r.united(QRectF(*at - QPointF(50, 50), QSizeF(100, 100)));
  if (const auto a = state_.selectedAnnotation()) {
    r = r.united(bounds(*a, context).adjusted(-14, -14, 14, 14));
    if (const auto button = deleteButtonRect()) r = r.united(button->adjusted(-4, -4, 4, 8));
  }
  // A crop handle's shadow reaches 2 + 8 = 10 points from the frame, inside the margin of 14.
  if (state_.tool == EditorTool::moveSelection)
    r = r.united(highlightedFrame(state_.crop).adjusted(-14, -14, 14, 14));
  if (const auto box = textInputRect()) r = r.united(box->adjusted(-2, -2, 2, 2));
  // Rounds outwards, so partly covered pixels at the edges are repainted too.
  return r.toAlignedRect();
}

// The centre sits 20 points right of and above the top right corner of the bounds, but stays 24
// from the display's right and top edges, so the square with its half side of 22 is not cut off
// there. Painting and clicking both use this rectangle.
std::optional<QRectF> EditorCanvas::deleteButtonRect() const {
  const auto a = state_.selectedAnnotation();
  if (!a) return std::nullopt;
  const QRectF b = AnnotationHitTest::bounds(*a, state_.hitContext());
  if (b.isEmpty()) return std::nullopt;
  const QPointF centre(std::min(state_.display().frame.width() - 24, b.right() + 20),
                       std::max(b.top() - 20, 24.0));
  return QRectF(centre - QPointF(22, 22), QSizeF(44, 44));
}

const QImage& EditorCanvas::layer(double ratio) {
  LayerKey key{state_.annotations,   state_.crop, state_.editingMarkerId,
               state_.editingTextId, size(),      ratio};
  if (layerKey_ && *layerKey_ == key) return layer_;
  // Rounding up keeps the last partial pixel: 801 points at a ratio of 1.5 need 1201.5 pixels and
  // get 1202.
  const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
  if (layer_.size() != pixels) layer_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  layer_.setDevicePixelRatio(ratio);
  QPainter painter(&layer_);
  painter.drawImage(QRectF(QPointF(), state_.imageSize()), state_.image());
  const QRectF frame = highlightedFrame(state_.crop);
  // Under the odd-even rule the frame, lying inside the outer rectangle, counts twice and stays
  // undimmed.
  QPainterPath dim;
  dim.setFillRule(Qt::OddEvenFill);
  dim.addRect(QRectF(rect()));
  dim.addRect(frame);
  painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, 0.42f));
  painter.save();
  // Annotations are cut at the crop. The border comes after the restore because half of its width
  // lies outside the frame.
  painter.setClipRect(frame);
  painter_.paintAll(painter, state_.annotations, state_.hitContext());
  painter.restore();
  QPen border(QColor::fromRgbF(1, 1, 1, 0.92f), 2);
  border.setCapStyle(Qt::FlatCap);
  border.setJoinStyle(Qt::MiterJoin);
  painter.setPen(border);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(frame);
  painter.end();
  // Stored only after painting, so a matching key means that the image is finished. Moving it is
  // fine, as the local key is not read again.
  layerKey_ = std::move(key);
  return layer_;
}

void EditorCanvas::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const double ratio = painter.device()->devicePixelRatioF();
  const QImage& cached = layer(ratio);
  const QRect damaged = event->rect();
  // The source rectangle counts the layer's device pixels: at a ratio of 2, damage at (10, 20)
  // sized 30 x 40 is read from (20, 40) sized 60 x 80.
  painter.drawImage(QRectF(damaged), cached,
                    QRectF(damaged.x() * ratio, damaged.y() * ratio, damaged.width() * ratio,
                           damaged.height() * ratio));
  const QRectF frame = highlightedFrame(state_.crop);
  painter.save();
  // The preview is cut at the crop just as the committed annotations are, so it does not change
  // its outline when it joins them.
  painter.setClipRect(frame.intersected(QRectF(damaged)));
  if (const auto preview = state_.previewAnnotation())
    painter_.paint(painter, *preview, state_.annotations, state_.hitContext(),
                   preview->tool != EditorTool::curvedArrow);
  if (const auto at = state_.activeLoupePoint()) paintLoupe(painter, *at);
  painter.restore();
  // What this frame leaves of overlays on screen: what it repainted now, and what earlier
  // frames left outside the part it repainted.
  const QRect overlay = overlayRect();
  // If only a corner of the widget is repainted, older overlays remain on screen elsewhere;
  // forgetting their area would leave them standing after the next limited update.
  paintedOverlay_ = (QRegion(paintedOverlay_) - event->region()).isEmpty()
                        ? overlay
                        : paintedOverlay_.united(overlay);
  // From here on nothing is clipped to the crop, since handles and the delete button reach outside
  // it.
  if (state_.tool == EditorTool::moveSelection) paintHandles(painter);
  paintSelection(painter);
  if (const auto box = textInputRect()) {
    QPen outline(QColor::fromRgbF(0.45f, 0.75f, 1.0f, 0.95f), 1);
    outline.setCapStyle(Qt::FlatCap);
    outline.setJoinStyle(Qt::MiterJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(*box);
  }
}

std::optional<QRectF> EditorCanvas::textInputRect() const {
  if (!state_.textInsertionPoint) return std::nullopt;
  return QRectF(*state_.textInsertionPoint, AnnotationHitTest::textInputSize(
                                                state_.textDraft, state_.textSize,
                                                state_.textInputWidth, state_.imageSize().width()));
}

void EditorCanvas::paintLoupe(QPainter& painter, const QPointF& p) {
  const QRectF r(p - QPointF(kLoupeSide / 2, kLoupeSide / 2), QSizeF(kLoupeSide, kLoupeSide));
  const bool sampler = state_.tool == EditorTool::colorSampler;
  const QColor border = sampler ? QColor(Qt::black) : state_.color;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A soft shadow under the disc.
  painter.setPen(Qt::NoPen);
  // Four discs of 4% black, each a point larger than the last, overlap to about 15% in the middle
  // and fade to 4% at the rim.
  for (int i = 0; i < 4; ++i) {
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.04f));
    painter.drawEllipse(r.translated(0, 3).adjusted(-2 - i, -2 - i, 2 + i, 2 + i));
  }
  QPainterPath disc;
  disc.addEllipse(r);
  // Intersecting keeps the crop clip set by paintEvent; replacing it would let the loupe spill
  // over the dimmed part.
  painter.setClipPath(disc, Qt::IntersectClip);
  // Near the capture's edge part of the enlarged area has no pixels, and this white shows there
  // instead.
  painter.fillRect(r, QColor::fromRgbF(1, 1, 1, 0.96f));
  // The capture three times larger, the point under the pointer in the middle.
  const double scale = state_.scale();
  const QRectF area(p - QPointF(kLoupeSide / (2 * kLoupeZoom), kLoupeSide / (2 * kLoupeZoom)),
                    QSizeF(kLoupeSide / kLoupeZoom, kLoupeSide / kLoupeZoom));
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(
      r, state_.image(),
      QRectF(area.left() * scale, area.top() * scale, area.width() * scale, area.height() * scale));
  QPen cross(border, 2, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  painter.setPen(cross);
  painter.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
  painter.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
  painter.restore();
  // The first restore dropped the disc clip, which would have cut off the outer half of the rings.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  if (sampler) {
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.95f), 2.5));
    painter.drawEllipse(r.adjusted(-2, -2, 2, 2));
  }
  painter.setPen(QPen(border, 2));
  painter.drawEllipse(r);
  painter.restore();
}

void EditorCanvas::paintHandles(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  for (ResizeHandle h : kAllResizeHandles) {
    // handleAt tests around the same positions, so the drawn handles and the places that can be
    // grabbed stay together.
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
  // While a text is being edited, the input's outline stands in for the selection frame.
  if (!a || state_.editingTextId == a->id) return;
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF b = AnnotationHitTest::bounds(*a, state_.hitContext());
  painter.setPen(QPen(QColor::fromRgbF(0.45f, 0.75f, 1.0f, 0.95f), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(b);
  if (isResizable(a->tool)) {
    painter.setBrush(QColor::fromRgbF(0.24f, 0.61f, 1.0f));
    painter.setPen(QPen(Qt::white, 1.4));
    for (ResizeHandle h : kAllResizeHandles)
      painter.drawEllipse(AnnotationHitTest::handlePosition(h, b), 5, 5);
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

void EditorCanvas::hover(const QPointF& p) {
  using namespace AnnotationHitTest;
  EditorState& s = state_;
  // Remembered because the point is cleared and perhaps set again below; the comparison at the end
  // then asks for a repaint only if it really changed.
  const std::optional<QPointF> before = s.toolStartPreviewPoint;
  s.toolStartPreviewPoint.reset();
  if (const auto handle = pointer_.activeCropHandle()) {
    setCursor(EditorCursors::resize(*handle));
  } else if (pointer_.isDragging()) {
    // A drag owns the cursor.
  } else if (s.tool == EditorTool::colorSampler || s.tool == EditorTool::ruler) {
    const QSizeF image = s.imageSize();
    // Clamping lets a pointer slightly beyond the image count as being on its edge.
    const QPointF at(std::clamp(p.x(), 0.0, image.width()), std::clamp(p.y(), 0.0, image.height()));
    if (!s.drawingStart && highlightedFrame(s.crop).contains(at)) {
      s.toolStartPreviewPoint = at;
      // Only the loupe shows where the pointer is.
      setCursor(EditorCursors::transparent());
    } else {
      setCursor(Qt::ArrowCursor);
    }
  } else if (s.tool == EditorTool::marker) {
    setCursor(EditorCursors::marker(AnnotationLayout::nextMarkerNumber(s.annotations)));
  } else {
    const Context context = s.hitContext();
    std::optional<MarkerHitPart> part;
    // Goes backwards because later annotations are painted on top, so the uppermost marker under
    // the pointer decides.
    for (auto it = s.annotations.crbegin(); it != s.annotations.crend() && !part; ++it)
      part = markerHitPart(p, *it, kTolerance, context);
    const auto selected = s.selectedAnnotation();
    if (part) {
      setCursor(*part == MarkerHitPart::calloutText ? QCursor(Qt::IBeamCursor)
                                                    : EditorCursors::move());
    } else if (s.tool == EditorTool::moveSelection && EditorGeometry::handleAt(p, s.crop)) {
      setCursor(EditorCursors::resize(*EditorGeometry::handleAt(p, s.crop)));
    } else if (const auto handle = selected ? handleAt(p, *selected, context) : std::nullopt;
               handle && isResizable(selected->tool)) {
      setCursor(EditorCursors::resize(*handle));
    } else if (selected && isOnStroke(p, *selected, kTolerance, context)) {
      setCursor(EditorCursors::move());
    } else {
      setCursor(Qt::ArrowCursor);
    }
  }
  if (before != s.toolStartPreviewPoint) stateChanged();
}

void EditorCanvas::leaveEvent(QEvent*) {
  if (!state_.toolStartPreviewPoint) return;
  state_.toolStartPreviewPoint.reset();
  stateChanged();
}

void EditorCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  // Tested before the gesture, which never sees this press; otherwise it could start drawing or
  // drop the selection beneath the button.
  if (const auto button = deleteButtonRect(); button && button->contains(p)) {
    pressOnDeleteButton_ = true;
    return;
  }
  pointer_.press(p, event->modifiers() & Qt::ShiftModifier);
  if (state_.tool == EditorTool::colorSampler || state_.tool == EditorTool::ruler)
    if (state_.drawingStart) setCursor(EditorCursors::transparent());
}

void EditorCanvas::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = event->position();
  if (event->buttons() & Qt::LeftButton && !pressOnDeleteButton_)
    pointer_.move(p, event->modifiers() & Qt::ShiftModifier);
  else
    hover(p);
  // During a drag hover is not called, so the crop handle's cursor is set here.
  if (const auto handle = pointer_.activeCropHandle()) setCursor(EditorCursors::resize(*handle));
}

void EditorCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  // The flag is cleared wherever the release happens. Letting go off the button cancels the
  // deletion, and the gesture gets no release because it got no press.
  if (std::exchange(pressOnDeleteButton_, false)) {
    if (const auto button = deleteButtonRect(); button && button->contains(p))
      state_.deleteSelected();
    return;
  }
  pointer_.release(p, event->modifiers() & Qt::ShiftModifier);
  // The gesture has ended, so the cursor and loupe are worked out again without waiting for the
  // next move.
  hover(p);
}

void EditorCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPointF p = event->position();
  // The second press still drives the gesture, as a press of its own.
  pointer_.press(p, event->modifiers() & Qt::ShiftModifier);
  // Checked after the press, which may itself have opened a text input; such a double click must
  // not save.
  if (state_.sizeEditorOpen || state_.textInsertionPoint) return;
  // An unset callback is skipped, as calling an empty std::function throws.
  if (state_.doubleClickSaves(p) && onDoubleClickSave) onDoubleClickSave();
}

} // namespace olvu
