#pragma once

#include <QWidget>

class QLineEdit;

namespace olvu {

class EditorState;

// Above the crop: its size in pixels and the button that opens the size editor, where an
// exact width and height in pixels can be typed.
class EditorSizeBar final : public QWidget {
  Q_OBJECT
public:
  EditorSizeBar(EditorState& state, QWidget* parent);

  QLineEdit& widthField() { return *width_; }
  QLineEdit& heightField() { return *height_; }
  QRect editButtonRect() const;
  void refresh();
  // Opens the editor with the crop's size (not while nothing may change).
  void beginEditing();
  void commit();
  void cancel();

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

private:
  int labelWidth() const;

  EditorState& state_;
  QWidget* panel_ = nullptr;
  QLineEdit* width_ = nullptr;
  QLineEdit* height_ = nullptr;
};

} // namespace olvu
