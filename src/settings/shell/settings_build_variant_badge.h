#pragma once

#include <QWidget>

namespace olvu {

// The note at the foot of the sidebar that this is a development build: a hammer and a text
// of at most two lines in the accent colour on the selected fill. Release builds show none.
// Its accessible name is its text. GUI thread.
class SettingsBuildVariantBadge final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsBuildVariantBadge(QWidget* parent = nullptr);

  void setText(const QString& text);
  QString text() const { return text_; }
  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QRectF textRect(double width) const;

  QString text_;
};

} // namespace olvu
