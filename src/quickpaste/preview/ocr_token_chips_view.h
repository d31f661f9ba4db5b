#pragma once

#include "quickpaste/preview/ocr_token_selection.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>

#include <functional>

namespace olvu {

// Where the chips of a wrapping flow go: left to right, a new row when the next chip would
// pass the width (never for the first of a row).
struct OCRTokenFlow {
  QList<QPointF> positions;
  QSizeF size;
  static OCRTokenFlow arrange(double maxWidth, const QList<QSizeF>& sizes, double spacing,
                              double rowSpacing);
};

// The recognised words as chips in one painted, virtualised flow: the rows are laid out once
// per text and width, and only the chips in view are drawn. A click toggles a chip; a drag
// selects or deselects (as its first chip decides) every chip it passes, each once.
class OCRTokenChipsView : public QAbstractScrollArea {
  Q_OBJECT
public:
  static constexpr double kSpacing = 3;
  static constexpr double kRowSpacing = 3;

  explicit OCRTokenChipsView(QWidget* parent = nullptr);

  void setTokens(const QStringList& tokens);
  void setSelection(const QList<int>& selection);
  const QList<int>& selection() const { return selection_; }
  void setColors(const QColor& accent, const QColor& inactiveFill, const QColor& inactiveText,
                 const QColor& inactiveStroke);
  // The chip under a point of the viewport, if any.
  std::optional<int> tokenIndexAt(const QPointF& viewportPoint) const;
  QRectF chipRect(int index) const; // in content coordinates
  int layoutCount() const { return layouts_; }

  std::function<void()> onSelectionChanged;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void relayout();
  void dragTo(const QPointF& viewportPoint);

  QStringList tokens_;
  QList<QSizeF> sizes_;
  QList<QRectF> rects_;
  double laidOutWidth_ = -1;
  int layouts_ = 0;
  QList<int> selection_;
  OCRTokenDragSelection drag_;
  QFont font_;
  QColor accent_{1, 128, 255};
  QColor inactiveFill_{255, 255, 255, 77};
  QColor inactiveText_{0, 0, 0, 154};
  QColor inactiveStroke_{255, 255, 255, 51};
};

} // namespace olvu
