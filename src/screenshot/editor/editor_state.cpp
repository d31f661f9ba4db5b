/*
 * Holds the editor's model and the operations that change it: undo, selection, tool choice, style,
 * drawing previews, the typed crop size and emoji. An undoable change takes a snapshot first,
 * alters the crop or the annotations, and then records the snapshot, so a step holds the state
 * before the change. Tool, style and selection are not part of a snapshot. Annotations are found
 * by id with a search through the list, since their positions shift when one is removed. Most
 * operations end with `notify()`, after all fields agree, because views redraw from the fields.
 */
#include "screenshot/editor/editor_state.h"

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_geometry.h"

#include <cmath>

namespace olvu {

EditorState::EditorState(QImage image, const QRectF& selection, const DisplayInfo& display,
                         QObject* parent)
    : QObject(parent), image_(std::move(image)), display_(display) {
  // Scale, image size and crop build on each other in this order. An image 3000 pixels wide with
  // ratio 2 is 1500 points wide, and the crop is worked out within that size.
  scale_ = image_.devicePixelRatio() > 0 ? image_.devicePixelRatio() : 1.0;
  imageSize_ = QSizeF(image_.width() / scale_, image_.height() / scale_);
  crop = EditorGeometry::initialCrop(selection, imageSize_);
}

void EditorState::recordUndo(const EditorSnapshot& before) {
  history.record(before);
}

// The selection is left alone and may name an annotation that the restored list lacks;
// `selectedAnnotation()` then returns nothing.
void EditorState::restore(const EditorSnapshot& s) {
  crop = s.cropRect;
  annotations = s.annotations;
}

void EditorState::undo() {
  // The current state is handed over in exchange for the earlier one. Without a step to go back
  // to, nothing changes and no view redraws.
  if (const auto s = history.undo(snapshot())) {
    restore(*s);
    notify();
  }
}

void EditorState::redo() {
  if (const auto s = history.redo(snapshot())) {
    restore(*s);
    notify();
  }
}

void EditorState::commitAnnotation(EditorAnnotation a) {
  const EditorSnapshot before = snapshot();
  // Previews carry a null id; an annotation needs a real one before it is stored, or it couldn't
  // be selected or found again.
  if (a.id.isNull()) a.id = QUuid::createUuid();
  annotations.append(a);
  recordUndo(before);
  select(a.id);
  notify();
}

bool EditorState::deleteSelected() {
  if (!selectedId) return false;
  const qsizetype i = indexOf(*selectedId);
  // A selected id that is no longer in the list counts as nothing to delete and records no step.
  if (i < 0) return false;
  const EditorSnapshot before = snapshot();
  annotations.removeAt(i);
  recordUndo(before);
  selectedId.reset();
  editingMarkerId.reset();
  lastMarkerBadgeTap.reset();
  notify();
  return true;
}

qsizetype EditorState::indexOf(const QUuid& id) const {
  for (qsizetype i = 0; i < annotations.size(); ++i)
    if (annotations[i].id == id) return i;
  return -1;
}

std::optional<EditorAnnotation> EditorState::selectedAnnotation() const {
  if (!selectedId) return std::nullopt;
  const qsizetype i = indexOf(*selectedId);
  if (i < 0) return std::nullopt;
  return annotations[i];
}

void EditorState::select(std::optional<QUuid> id) {
  const bool changedSelection = selectedId != id;
  selectedId = id;
  // Selecting the same annotation again keeps the current style as it is; only a change of
  // selection copies style from the annotation.
  if (!changedSelection) return;
  const auto a = selectedAnnotation();
  if (!a) return;
  if (takesLineWidth(a->tool)) {
    color = a->color;
    lineWidth = a->lineWidth;
    return;
  }
  switch (a->tool) {
  case EditorTool::text:
    color = a->color;
    // A text annotation keeps its text size in `lineWidth`, so it must not end up in the current
    // line width.
    textSize = a->lineWidth;
    break;
  case EditorTool::marker:
    color = a->color;
    break;
  case EditorTool::magnifier:
    color = a->color;
    magnifierZoom = a->magnification;
    break;
  default:
    break;
  }
}

void EditorState::chooseTool(EditorTool t) {
  // Pending text is finished first, while the old tool and selection still stand.
  if (textInsertionPoint) finishPendingText();
  if (t == EditorTool::emoji) {
    emojiPickerOpen = !emojiPickerOpen;
    tool = EditorTool::none;
    selectedId.reset();
  } else {
    emojiPickerOpen = false;
    // Pressing the marker tool again leaves it with nothing selected.
    if (t == EditorTool::marker && tool == EditorTool::marker) selectedId.reset();
    // Pressing the active tool again switches it off. With no tool active the selection survives
    // the next line, so pressing arrow twice keeps a selected arrow, while the marker case above
    // has already cleared it.
    tool = tool == t ? EditorTool::none : t;
    if (tool != EditorTool::none) selectedId.reset();
  }
  editingMarkerId.reset();
  lastMarkerBadgeTap.reset();
  drawingStart.reset();
  drawingEnd.reset();
  drawingPoints.clear();
  notify();
}

void EditorState::chooseColor(const QColor& c) {
  // The current colour changes in any case; an undo step is recorded only when the selected
  // annotation really takes a different one.
  color = c;
  // A colour sample keeps the colour it sampled: its swatch stands beside that colour's code.
  if (const auto a = selectedAnnotation();
      a && a->color != c && a->tool != EditorTool::colorSampler) {
    const EditorSnapshot before = snapshot();
    // The index is valid here, because `selectedAnnotation()` has just found this id in the list.
    annotations[indexOf(a->id)].color = c;
    recordUndo(before);
  }
  notify();
}

EditorTool EditorState::effectiveTool() const {
  const auto a = selectedAnnotation();
  return a ? a->tool : tool;
}

bool EditorState::showsStyleRow() const {
  // A callout being typed keeps the row visible whatever the selection or tool is.
  if (editingMarkerId) return true;
  switch (effectiveTool()) {
  case EditorTool::rectangle:
  case EditorTool::circle:
  case EditorTool::arrow:
  case EditorTool::curvedArrow:
  case EditorTool::pencil:
  case EditorTool::text:
  case EditorTool::marker:
  case EditorTool::ruler:
  case EditorTool::magnifier:
    return true;
  default:
    return false;
  }
}

bool EditorState::doubleClickSaves(const QPointF& p) const {
  return EditorGeometry::highlightedFrame(crop).contains(p) &&
         !AnnotationHitTest::pick(annotations, p, hitContext());
}

double EditorState::lineWidthFor(EditorTool t) const {
  if (t == EditorTool::colorSampler) return 1.75;
  if (t == EditorTool::magnifier) return EditorMetrics::kMagnifierBorderWidth;
  return lineWidth;
}

std::vector<QPointF> EditorState::resolvedDrawingPoints(EditorTool t, const QPointF& start,
                                                        const QPointF& end) const {
  if (t != EditorTool::pencil && t != EditorTool::curvedArrow) return {};
  // Shift reduces the stroke to a straight line, whatever points were recorded.
  if (shiftHeld) return {start, end};
  if (t == EditorTool::pencil)
    return drawingPoints.size() > 1 ? drawingPoints : std::vector{start, end};
  std::vector<QPointF> p = drawingPoints.empty() ? std::vector{start} : drawingPoints;
  // The recorded points may lack the exact ends, so they are added unless already there: start
  // (0,0), recorded (3,4) and end (9,9) give three points. This happens before filtering.
  if (p.front() != start) p.insert(p.begin(), start);
  if (p.back() != end) p.push_back(end);
  return EditorGeometry::filteredCurvePoints(p);
}

std::optional<EditorAnnotation> EditorState::previewAnnotation() const {
  if (!drawingStart || !drawingEnd) return std::nullopt;
  if (tool == EditorTool::colorSampler) {
    // A sample takes its colour from the pixel at the start point, and its end is the label's
    // corner, not the pointer's position.
    if (const auto sample = sampleColor(*drawingStart))
      return EditorAnnotation{.id = QUuid(),
                              .tool = tool,
                              .start = *drawingStart,
                              .end = colorLabelCorner(*drawingStart, sample->text),
                              .color = sample->color,
                              .lineWidth = 1.75,
                              .text = sample->text,
                              .magnification = magnifierZoom};
  }
  const QPointF end =
      EditorGeometry::constrainedEndpoint(*drawingStart, *drawingEnd, tool, shiftHeld, imageSize_);
  // Uses the constrained end, so that the stored points and the annotation's end agree.
  const std::vector<QPointF> points = resolvedDrawingPoints(tool, *drawingStart, end);
  return EditorAnnotation{.id = QUuid(),
                          .tool = tool,
                          .start = *drawingStart,
                          .end = end,
                          .points = QList<QPointF>(points.begin(), points.end()),
                          .color = color,
                          .lineWidth = lineWidthFor(tool),
                          .text = textDraft,
                          .magnification = magnifierZoom};
}

} // namespace olvu

namespace olvu {

void EditorState::applyManualSelectionSize(double pixelWidth, double pixelHeight) {
  const QRectF candidate =
      EditorGeometry::manualSelectionCrop(crop, pixelWidth, pixelHeight, scale_, imageSize_);
  // An unchanged crop leaves no empty undo step. Views aren't told here;
  // `commitManualSelectionSize()` notifies once the editor is closed as well.
  if (candidate == crop) return;
  recordUndo(snapshot());
  crop = candidate;
}

void EditorState::commitManualSelectionSize(const QString& pixelWidth, const QString& pixelHeight) {
  const auto width = EditorGeometry::parseSelectionSize(pixelWidth);
  const auto height = EditorGeometry::parseSelectionSize(pixelHeight);
  // A side that doesn't parse falls back to the crop's own size, unrounded: 100.3 points at scale
  // 2 stay 200.6 pixels, although the field showed 201. If neither parses, the crop isn't touched.
  if (width || height)
    applyManualSelectionSize(width.value_or(crop.width() * scale_),
                             height.value_or(crop.height() * scale_));
  sizeEditorOpen = false;
  notify();
}

QString EditorState::cropPixelWidthText() const {
  return QString::number(std::llround(crop.width() * scale_));
}

QString EditorState::cropPixelHeightText() const {
  return QString::number(std::llround(crop.height() * scale_));
}

} // namespace olvu

namespace olvu {

// Built on the first call and shared afterwards. The split is at each single space, so the space
// ending a row keeps two emoji apart, and a doubled or trailing one would add an empty entry.
const QStringList& editorEmojiPalette() {
  // The formatter lays emoji out differently on every run.
  // clang-format off
  static const QStringList emoji = QStringLiteral(
      "😀 😄 😁 🤣 🙂 😉 😊 😍 😘 🥳 😎 🤩 🤔 🫡 😴 😭 😤 😡 🥶 🤯 "
      "🤖 👀 🙈 🙌 👍 👎 👏 🙏 🤝 💪 ✌️ 👌 👋 🎉 ✨ 🔥 💯 ✅ ❌ ⚠️ "
      "❤️ 💔 💡 ⭐ 📌 🚀 🎯 🏆 📷 🖼️ 📝 📎 🔍 🔒 🧠 🌟 ☀️ 🌈 ☁️ 🌙").split(u' ');
  // clang-format on
  return emoji;
}

void EditorState::insertEmoji(const QString& emoji) {
  const QRectF frame = EditorGeometry::highlightedFrame(crop);
  // 24% of the crop's shorter side, kept between 64 and 120: a side of 400 gives 96, 200 gives 64
  // rather than 48, and 600 gives 120 rather than 144.
  const double side = std::max(std::min(std::min(crop.width(), crop.height()) * 0.24, 120.0), 64.0);
  const QPointF start = frame.center() - QPointF(side / 2, side / 2);
  // Picker and tool are reset before the commit, whose `notify()` then shows everything at once.
  emojiPickerOpen = false;
  tool = EditorTool::none;
  commitAnnotation(EditorAnnotation{.id = QUuid::createUuid(),
                                    .tool = EditorTool::emoji,
                                    .start = start,
                                    .end = start + QPointF(side, side),
                                    .color = Qt::transparent,
                                    .lineWidth = side,
                                    .text = emoji,
                                    .magnification = 2});
}

} // namespace olvu
