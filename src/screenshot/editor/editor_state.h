#pragma once

#include "foundation/clock.h"
#include "platform/screens.h"
#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_history.h"
#include "screenshot/editor/editor_model.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace olvu {

// The emoji the picker offers, in its order.
const QStringList& editorEmojiPalette();

// Everything the editor shows, in one object: the frozen display image, the crop, the
// annotations with their undo history, the current tool and style, and the gesture in
// progress. Views read the fields and redraw on `changed`; whoever writes fields calls
// `notify()`. GUI thread.
class EditorState : public QObject {
  Q_OBJECT

public:
  // `image` holds the display's device pixels with the display's scale as its device pixel
  // ratio; `selection` is in the image's points.
  EditorState(QImage image, const QRectF& selection, const DisplayInfo& display,
              QObject* parent = nullptr);

  const QImage& image() const { return image_; }
  QSizeF imageSize() const { return imageSize_; }
  double scale() const { return scale_; }
  const DisplayInfo& display() const { return display_; }

  EditorSnapshot snapshot() const { return {crop, annotations}; }
  // An undoable change: `before` is the state the change started from.
  void recordUndo(const EditorSnapshot& before);
  void undo();
  void redo();

  // Adds `a` on top as one undo step and selects it.
  void commitAnnotation(EditorAnnotation a);
  // Removes the selected annotation as one undo step; false when nothing is selected.
  bool deleteSelected();
  // Selects an annotation (or nothing) and takes its colour and size as the current style.
  void select(std::optional<QUuid> id);
  std::optional<EditorAnnotation> selectedAnnotation() const;
  qsizetype indexOf(const QUuid& id) const;
  // A toolbar tool button pressed.
  void chooseTool(EditorTool tool);
  // The colour for new annotations; a selected annotation takes it as one undo step.
  void chooseColor(const QColor& color);

  // Text being typed: committed when it holds more than blanks, else dropped.
  void beginText(const QPointF& at);
  // Opens a committed text annotation for typing again.
  void beginTextEditing(const EditorAnnotation& a);
  void setTextDraft(const QString& draft);
  void commitText();
  void cancelText();
  void finishPendingText();

  // A marker's callout opened for typing; what is typed goes straight into its text.
  void beginMarkerEditing(const EditorAnnotation& marker);
  void endMarkerEditing();
  void setEditingMarkerText(const QString& text);
  // The marker whose callout is being typed, if it still exists.
  std::optional<EditorAnnotation> editingMarker() const;

  // A click on an annotation: selects it; a second click within the double-click interval
  // reopens a text, one on a marker's callout text (or a second one on its badge) opens the
  // callout for typing.
  void tapAnnotation(const EditorAnnotation& a, const QPointF& at);
  // A click that picked nothing: no selection, no double-click memory.
  void tapNothing();

  // The colour of the capture's pixel under `p`: its hex text and colour; none off the image.
  struct ColorSample {
    QString text;
    QColor color;
  };
  std::optional<ColorSample> sampleColor(const QPointF& p) const;
  // Where the label of a sample at `p` stands: beside it, pushed inside the crop.
  QPointF colorLabelCorner(const QPointF& p, const QString& text) const;
  // Adds a colour sample at `p` as one undo step; false (tool kept) without a sample.
  bool insertColorAnnotation(const QPointF& p);
  // Adds a numbered marker at `p` and opens its callout for typing.
  void insertNumberedMarker(const QPointF& p);

  // The style row's slider: the current value, and the selected annotation when it is of a
  // matching kind (no undo step here: one drag of the slider is one step).
  void applyLineWidth(double value);
  void applyTextSize(double value);
  void applyMagnifierZoom(double value);

  // Drops an emoji in the middle of the crop, sized from the crop, as one undo step; the
  // picker closes.
  void insertEmoji(const QString& emoji);

  // The typed size: both fields parsed; an empty or invalid one keeps that side. Applies
  // the size (one undo step when the crop changes) and closes the size editor.
  void commitManualSelectionSize(const QString& pixelWidth, const QString& pixelHeight);
  void applyManualSelectionSize(double pixelWidth, double pixelHeight);
  // The crop's size in pixels, as the size editor opens with it.
  QString cropPixelWidthText() const;
  QString cropPixelHeightText() const;

  // The style row applies to the tool of the selected annotation, else to the current tool.
  EditorTool effectiveTool() const;
  bool showsStyleRow() const;
  // Diameter of the style row's preview dot.
  double sliderPreviewSize() const;
  // What compound shapes and hit tests depend on: crop, callout being typed, scale.
  AnnotationHitTest::Context hitContext() const;
  // Where the loupe shows before and during a colour sample or a ruler.
  std::optional<QPointF> activeLoupePoint() const;
  // Whether a double click at `p` finishes the editor: inside the crop and on no annotation.
  bool doubleClickSaves(const QPointF& p) const;

  void notify() { Q_EMIT changed(); }

  // The editor's model; see the header comment.
  QRectF crop;
  QList<EditorAnnotation> annotations;
  EditorHistory history;
  EditorTool tool = EditorTool::moveSelection;
  QColor color = QColor(255, 59, 48);
  double lineWidth = EditorMetrics::kInitialLineWidth;
  double textSize = EditorMetrics::kInitialTextSize;
  double magnifierZoom = 2;
  std::optional<QUuid> selectedId;
  bool emojiPickerOpen = false;
  bool sizeEditorOpen = false;

  // The drawing in progress.
  std::optional<QPointF> drawingStart;
  std::optional<QPointF> drawingEnd;
  std::vector<QPointF> drawingPoints;
  bool shiftHeld = false;

  // The text being typed.
  std::optional<QPointF> textInsertionPoint;
  QString textDraft;
  double textInputWidth = 128;
  std::optional<QUuid> editingTextId;
  std::optional<QUuid> editingMarkerId;

  // The last click on a text annotation and on a marker's badge, for double clicks.
  struct Tap {
    QUuid id;
    std::chrono::milliseconds at;
  };
  std::optional<Tap> lastTextTap;
  std::optional<Tap> lastMarkerBadgeTap;
  // The pointer while hovering with the colour sampler or the ruler, for the loupe.
  std::optional<QPointF> toolStartPreviewPoint;
  // Time for double clicks.
  Clock* clock = &Clock::system();

  // The annotation the drawing would commit, if any.
  std::optional<EditorAnnotation> previewAnnotation() const;
  // The points a freehand drawing would store.
  std::vector<QPointF> resolvedDrawingPoints(EditorTool tool, const QPointF& start,
                                             const QPointF& end) const;
  // The width a new annotation of `tool` takes.
  double lineWidthFor(EditorTool tool) const;

Q_SIGNALS:
  void changed();

private:
  void restore(const EditorSnapshot& s);

  QImage image_;
  QSizeF imageSize_;
  double scale_ = 1;
  DisplayInfo display_;
};

} // namespace olvu
