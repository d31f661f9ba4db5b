#pragma once

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>

namespace olvu {

// The magic-follow dot and its paste button: a 9 pt blue dot at the left edge (half
// transparent while it moves) that grows into a blue capsule with the paste icon and title.
// It reports the first press and the pointer entering and leaving the expanded button; the
// collapsed dot takes no input at all (its window is transparent for input). GUI thread.
class MagicFollowButtonView final : public QWidget {
  Q_OBJECT
public:
  MagicFollowButtonView(const QString& title, const QSizeF& buttonSize, QWidget* parent = nullptr);

  void setExpanded(bool expanded);
  bool isExpanded() const { return expanded_; }
  void setFollowingMotion(bool following);
  bool isFollowingMotion() const { return following_; }
  bool isPointerOver() const { return pointerOver_; }
  // The pointer is over the view (the controller tells it when the button expands under it).
  void setPointerOver(bool over);

  // The first press on the expanded button (later ones do nothing).
  std::function<void()> onPrimaryMouseDown;
  std::function<void(bool)> onPasteButtonHoverChanged;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void applyInputShape();

  QString title_;
  QSizeF buttonSize_;
  bool expanded_ = false;
  bool following_ = false;
  bool pointerOver_ = false;
  bool triggered_ = false;
};

} // namespace olvu
