/*
 * Runs text entry, marker text editing, taps on annotations, colour sampling and the style values
 * behind the toolbar's slider. A text input is open exactly while textInsertionPoint is set;
 * editingTextId then tells commitText whether to rewrite that annotation or add a new one.
 * tapAnnotation turns taps into selection or editing, comparing the last stored tap with the
 * monotonic clock to find double taps. The apply methods clamp a value, store it as the current
 * one and copy it to a matching selected annotation, leaving the undo step to their caller.
 */
#include "screenshot/capture/selection_overlay_rules.h"
#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_state.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

// Both taps must hit the same annotation id, so quick taps on two neighbours do not count. The
// time limit is inclusive.
bool withinDoubleClick(const std::optional<EditorState::Tap>& last, const QUuid& id,
                       std::chrono::milliseconds now) {
  return last && last->id == id &&
         now - last->at <=
             std::chrono::milliseconds(std::lround(EditorMetrics::kDoubleTapSeconds * 1000));
}

} // namespace

// Passes the width of imageSize_, the space annotation coordinates live in, rather than the pixel
// width of image_, which can differ.
AnnotationHitTest::Context EditorState::hitContext() const {
  return {.crop = crop,
          .editingMarker = editingMarkerId,
          .editingText = editingTextId,
          .scale = scale_,
          .imageWidth = imageSize_.width()};
}

void EditorState::beginText(const QPointF& at) {
  textInsertionPoint = at;
  // With no edited id, commitText will add a new annotation instead of rewriting one.
  editingTextId.reset();
  lastTextTap.reset();
  lastMarkerBadgeTap.reset();
  textDraft.clear();
  textSize = EditorGeometry::defaultTextSize(lineWidth);
  textInputWidth = 128;
  notify();
}

void EditorState::beginTextEditing(const EditorAnnotation& a) {
  if (a.tool != EditorTool::text) return;
  select(a.id);
  editingTextId = a.id;
  textInsertionPoint = a.start;
  textDraft = a.text;
  color = a.color;
  // A text annotation keeps its font size in lineWidth; commitText writes textSize back to the
  // same field.
  textSize = a.lineWidth;
  textInputWidth = std::max(AnnotationHitTest::textBounds(a, imageSize_.width()).width(), 128.0);
  tool = EditorTool::text;
  notify();
}

void EditorState::setTextDraft(const QString& draft) {
  textDraft = draft;
  // The width is measured only for an open input. The current width goes in as well, since the new
  // one is grown from it.
  if (textInsertionPoint)
    textInputWidth = AnnotationHitTest::grownTextInputWidth(textDraft, textSize, textInputWidth,
                                                            imageSize_.width());
  notify();
}

void EditorState::commitText() {
  if (!textInsertionPoint) return;
  // These copies are taken before the input is closed below, because the rest of the method still
  // needs the point, the text and the edited id.
  const QPointF at = *textInsertionPoint;
  const QString trimmed = textDraft.trimmed();
  const std::optional<QUuid> edited = editingTextId;
  textInsertionPoint.reset();
  textDraft.clear();
  textInputWidth = 128;
  editingTextId.reset();
  lastTextTap.reset();
  // A blank draft closes the input and changes no annotation, so emptying an existing text leaves
  // the stored one as it was.
  if (trimmed.isEmpty()) {
    notify();
    return;
  }
  // If the edited annotation has gone in the meantime, indexOf gives a negative index and the
  // draft is committed below as a new annotation with a fresh id.
  if (const qsizetype i = edited ? indexOf(*edited) : -1; i >= 0) {
    // The snapshot must come before the first write to the annotation, or undo would restore the
    // already edited text.
    const EditorSnapshot before = snapshot();
    EditorAnnotation& a = annotations[i];
    a.start = at;
    a.end = at;
    a.points.clear();
    a.color = color;
    a.lineWidth = textSize;
    a.text = trimmed;
    recordUndo(before);
    select(a.id);
    notify();
    return;
  }
  commitAnnotation(EditorAnnotation{.id = QUuid::createUuid(),
                                    .tool = EditorTool::text,
                                    .start = at,
                                    .end = at,
                                    .color = color,
                                    .lineWidth = textSize,
                                    .text = trimmed,
                                    .magnification = 2});
}

// Drops the draft and, unlike commitText with a blank draft, also switches the tool off.
void EditorState::cancelText() {
  textInsertionPoint.reset();
  textDraft.clear();
  textInputWidth = 128;
  editingTextId.reset();
  tool = EditorTool::none;
  notify();
}

void EditorState::finishPendingText() {
  if (!textInsertionPoint) return;
  if (textDraft.trimmed().isEmpty())
    cancelText();
  else
    commitText();
}

void EditorState::beginMarkerEditing(const EditorAnnotation& marker) {
  select(marker.id);
  editingMarkerId = marker.id;
  // Takes over the marker's colour so that the palette shows the marker's own swatch as selected.
  color = marker.color;
  lastMarkerBadgeTap.reset();
  notify();
}

void EditorState::endMarkerEditing() {
  if (!editingMarkerId) return;
  editingMarkerId.reset();
  notify();
}

// Gives nothing when no marker is being edited, when the id no longer matches an annotation, or
// when it belongs to another tool.
std::optional<EditorAnnotation> EditorState::editingMarker() const {
  const qsizetype i = editingMarkerId ? indexOf(*editingMarkerId) : -1;
  if (i < 0 || annotations[i].tool != EditorTool::marker) return std::nullopt;
  return annotations[i];
}

void EditorState::setEditingMarkerText(const QString& text) {
  const qsizetype i = editingMarkerId ? indexOf(*editingMarkerId) : -1;
  if (i < 0 || annotations[i].tool != EditorTool::marker) return;
  QString oneLine = text;
  // Line feeds are removed, not replaced by spaces: "a\nb" becomes "ab".
  oneLine.remove(u'\n');
  if (annotations[i].text == oneLine) return;
  annotations[i].text = oneLine;
  notify();
}

void EditorState::tapAnnotation(const EditorAnnotation& a, const QPointF& at) {
  // While a text input is open, taps neither select nor start another edit; the input has to be
  // committed or cancelled first.
  if (textInsertionPoint) return;
  const std::chrono::milliseconds now = clock->monotonic();
  if (a.tool == EditorTool::text) {
    if (withinDoubleClick(lastTextTap, a.id, now)) {
      // Clearing the stored tap keeps a third quick tap from counting as another double tap.
      lastTextTap.reset();
      beginTextEditing(a);
      return;
    }
    lastTextTap = Tap{a.id, now};
  } else {
    lastTextTap.reset();
  }
  select(a.id);
  if (a.tool == EditorTool::marker) {
    // The hit test runs before this method clears editingMarkerId, so it can still take the marker
    // being edited into account.
    const auto part =
        AnnotationHitTest::markerHitPart(at, a, AnnotationHitTest::kTolerance, hitContext());
    // One tap on the callout text opens editing, while the badge needs two within the time limit.
    if (part == MarkerHitPart::calloutText) {
      beginMarkerEditing(a);
      return;
    }
    if (part == MarkerHitPart::badge) {
      if (withinDoubleClick(lastMarkerBadgeTap, a.id, now)) {
        beginMarkerEditing(a);
        return;
      }
      lastMarkerBadgeTap = Tap{a.id, now};
      editingMarkerId.reset();
      notify();
      return;
    }
  }
  // Reached by a tap on another tool's annotation or another part of a marker; it ends marker
  // editing and breaks a started badge double tap.
  lastMarkerBadgeTap.reset();
  editingMarkerId.reset();
  notify();
}

void EditorState::tapNothing() {
  select(std::nullopt);
  lastTextTap.reset();
  lastMarkerBadgeTap.reset();
  notify();
}

std::optional<EditorState::ColorSample> EditorState::sampleColor(const QPointF& p) const {
  if (image_.isNull() || image_.width() < 1 || image_.height() < 1) return std::nullopt;
  const int column =
      std::clamp(int(std::floor(p.x() * image_.width() / std::max(imageSize_.width(), 1.0))), 0,
                 image_.width() - 1);
  const int row =
      std::clamp(int(std::floor(p.y() * image_.height() / std::max(imageSize_.height(), 1.0))), 0,
                 image_.height() - 1);
  const QColor c = image_.pixelColor(column, row).toRgb();
  const int r = c.red(), g = c.green(), b = c.blue();
  return ColorSample{SelectionOverlayColorCopyPolicy::displayHex(r, g, b), QColor(r, g, b)};
}

// Puts the label 72 to the right of the point, or to the left if it would pass the crop's right
// edge. With a crop from 0 to 300, w = 100 and x = 200, the right side would end at 372, so the
// label starts at 28. The final clamp keeps it in the crop; a label larger than the crop is pinned
// to the left or top edge.
QPointF EditorState::colorLabelCorner(const QPointF& p, const QString& text) const {
  const QSizeF label = AnnotationHitTest::colorLabelSize(text);
  const double w = label.width() + 18;
  const double h = std::max(label.height(), 15.0);
  const double x0 = p.x() + 72 + w <= crop.right() ? p.x() + 72 : p.x() - 72 - w;
  const double y0 = p.y() - 42 - h / 2;
  return QPointF(std::min(std::max(crop.left(), crop.right() - w), std::max(crop.left(), x0)),
                 std::min(std::max(crop.top(), crop.bottom() - h), std::max(crop.top(), y0)));
}

bool EditorState::insertColorAnnotation(const QPointF& p) {
  const auto sample = sampleColor(p);
  // Without a readable image nothing is added and the tool stays active.
  if (!sample) return false;
  commitAnnotation(EditorAnnotation{.id = QUuid::createUuid(),
                                    .tool = EditorTool::colorSampler,
                                    .start = p,
                                    .end = colorLabelCorner(p, sample->text),
                                    .color = sample->color,
                                    .lineWidth = 1.75,
                                    .text = sample->text,
                                    .magnification = 2});
  tool = EditorTool::none;
  notify();
  return true;
}

void EditorState::insertNumberedMarker(const QPointF& p) {
  commitAnnotation(EditorAnnotation{.id = QUuid::createUuid(),
                                    .tool = EditorTool::marker,
                                    .start = p,
                                    .end = EditorGeometry::markerCalloutOrigin(p, imageSize_),
                                    .color = color,
                                    .lineWidth = 2,
                                    .text = QString(),
                                    .magnification = 2});
  // Relies on commitAnnotation leaving the new marker selected, so that its empty text can be
  // typed at once.
  if (const auto marker = selectedAnnotation()) beginMarkerEditing(*marker);
  tool = EditorTool::none;
  notify();
}

void EditorState::applyLineWidth(double value) {
  lineWidth = std::clamp(value, EditorMetrics::kMinLineWidth, EditorMetrics::kMaxLineWidth);
  // The 0.01 threshold skips writes that would not visibly change the annotation.
  if (const auto a = selectedAnnotation();
      a && takesLineWidth(a->tool) && std::abs(a->lineWidth - lineWidth) > 0.01)
    annotations[indexOf(a->id)].lineWidth = lineWidth;
  notify();
}

void EditorState::applyTextSize(double value) {
  textSize = std::clamp(value, EditorMetrics::kMinTextSize, EditorMetrics::kMaxTextSize);
  if (textInsertionPoint) {
    // Passing the same draft again measures the input's width at the new size and notifies. The
    // annotation itself gets the size only in commitText.
    setTextDraft(textDraft);
    return;
  }
  if (const auto a = selectedAnnotation();
      a && a->tool == EditorTool::text && std::abs(a->lineWidth - textSize) > 0.01)
    annotations[indexOf(a->id)].lineWidth = textSize;
  notify();
}

void EditorState::applyMagnifierZoom(double value) {
  magnifierZoom =
      std::clamp(value, EditorMetrics::kMinMagnifierZoom, EditorMetrics::kMaxMagnifierZoom);
  if (const auto a = selectedAnnotation();
      a && a->tool == EditorTool::magnifier && std::abs(a->magnification - magnifierZoom) > 0.01)
    annotations[indexOf(a->id)].magnification = magnifierZoom;
  notify();
}

// Gives a diameter. Text is scaled and held between 10 and 24: size 50 gives 14, size 100 gives
// 24. A line width of 3 gives 8, the lower limit, and 6 gives 10.
double EditorState::sliderPreviewSize() const {
  switch (effectiveTool()) {
  case EditorTool::magnifier:
    return 18;
  case EditorTool::text:
    return std::max(std::min(textSize * 0.28, 24.0), 10.0);
  default:
    return std::max(lineWidth + 4, 8.0);
  }
}

std::optional<QPointF> EditorState::activeLoupePoint() const {
  // While a ruler is being drawn the loupe follows its moving end, and disappears when that end
  // leaves the crop.
  if (tool == EditorTool::ruler && drawingStart && drawingEnd) {
    if (crop.contains(*drawingEnd)) return drawingEnd;
    return std::nullopt;
  }
  // Before drawing starts, the loupe helps to place the first point of the colour sampler or
  // ruler.
  if (!drawingStart && (tool == EditorTool::colorSampler || tool == EditorTool::ruler) &&
      toolStartPreviewPoint && crop.contains(*toolStartPreviewPoint))
    return toolStartPreviewPoint;
  return std::nullopt;
}

} // namespace olvu
