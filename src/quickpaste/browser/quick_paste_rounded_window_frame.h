#pragma once

#include <QColor>
#include <QWidget>

namespace olvu {

// The rounded body of the preview and OCR windows: fills its rounded rectangle and lays its
// one child over it, inset so the corners stay clear. Without a compositor the window is
// masked to the rounded shape instead of being translucent.
class QuickPasteRoundedWindowFrame final : public QWidget {
  Q_OBJECT
public:
  QuickPasteRoundedWindowFrame(double radius, QWidget* parent = nullptr);

  void setContent(QWidget* content); // replaces (and deletes) the previous one
  QWidget* content() const { return content_; }
  void setFill(const QColor& fill);
  void setMasksWindow(bool masks);
  double radius() const { return radius_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void applyMask();

  double radius_;
  QColor fill_ = QColor(250, 250, 252);
  QWidget* content_ = nullptr;
  bool masksWindow_ = false;
};

} // namespace olvu
