#pragma once

#include "screenshot/editor/annotation_painter.h"
#include "screenshot/editor/editor_pointer.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>

namespace olvu {

class EditorState;

// The editor's canvas: the frozen display, everything outside the crop dimmed, the crop with
// its annotations, handles, and the selected annotation's frame and delete button. Pointer input
// goes to the one pointer gesture; a double click inside the crop on no annotation asks to save.
// The capture, the dimming and the committed annotations are painted once into a cached layer
// and only painted again when one of them changes; a frame blits the damaged part of it and
// paints the drawing in progress, the loupe and the selection over it.
class EditorCanvas final : public QWidget {
  Q_OBJECT
public:
  EditorCanvas(EditorState& state, QWidget* parent);

  std::function<void()> onDoubleClickSave;

  // The selected annotation's delete button, if one shows (44 x 44 around its centre).
  std::optional<QRectF> deleteButtonRect() const;
  EditorPointer& pointer() { return pointer_; }
  // Follows the pointer without a button: the loupe and the cursor.
  void hover(const QPointF& p);

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  // What the cached layer shows; it is painted again when any of these differ.
  struct LayerKey {
    QList<EditorAnnotation> annotations;
    QRectF crop;
    std::optional<QUuid> editingMarker;
    std::optional<QUuid> editingText;
    QSize size;
    double ratio = 0;
    bool operator==(const LayerKey&) const = default;
  };
  const QImage& layer(double ratio);
  void paintHandles(QPainter& painter);
  void paintSelection(QPainter& painter);
  void paintLoupe(QPainter& painter, const QPointF& at);
  // The outline of the open text input, if one is open.
  std::optional<QRectF> textInputRect() const;
  // The part of the canvas that the drawing, loupe and selection overlays cover now.
  QRect overlayRect() const;
  void stateChanged();

  EditorState& state_;
  EditorPointer pointer_;
  AnnotationPainter painter_;
  bool pressOnDeleteButton_ = false;
  QImage layer_;
  std::optional<LayerKey> layerKey_;
  // Where overlays stand on screen since the last paint.
  QRect paintedOverlay_;
};

} // namespace olvu
