#pragma once

#include <QGraphicsEffect>

namespace olvu {

// Draws a widget scaled about its centre, for a window that grows into place: a top-level
// window cannot be scaled itself, and resizing it each frame would lay its content out again
// each frame. The content is drawn once into a pixmap per frame at its real size.
class QuickPasteEntranceScaleEffect final : public QGraphicsEffect {
  Q_OBJECT
  Q_PROPERTY(double scale READ scale WRITE setScale)
public:
  explicit QuickPasteEntranceScaleEffect(QObject* parent = nullptr);

  double scale() const { return scale_; }
  void setScale(double scale);

protected:
  void draw(QPainter* painter) override;

private:
  double scale_ = 1;
};

} // namespace olvu
