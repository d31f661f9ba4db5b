#pragma once

#include "screenshot/editor/annotation_painter.h"
#include "screenshot/editor/editor_pointer.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace olvu {

class EditorState;

// The editor's canvas: the frozen display, everything outside the crop dimmed, the crop with
// its annotations, handles, and the selected annotation's frame and delete button. Pointer input
// goes to the one pointer gesture; a double click inside the crop on no annotation asks to save.
class EditorCanvas final : public QWidget {
  Q_OBJECT
public:
  EditorCanvas(EditorState& state, QWidget* parent);

  std::function<void()> onDoubleClickSave;

  // The selected annotation's delete button, if one shows (44 x 44 around its centre).
  std::optional<QRectF> deleteButtonRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
  void updateCursor(const QPointF& p);
  void paintHandles(QPainter& painter);
  void paintSelection(QPainter& painter);

  EditorState& state_;
  EditorPointer pointer_;
  AnnotationPainter painter_;
  bool pressOnDeleteButton_ = false;
};

} // namespace olvu
