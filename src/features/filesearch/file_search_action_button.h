#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace olvu {

// A capsule button of a file-search row: a symbol and a title. The prominent one is filled
// with the tint and titled in white; the others are a faint glass capsule.
class FileSearchActionButton final : public QAbstractButton {
  Q_OBJECT
public:
  FileSearchActionButton(const QString& title, const QString& systemImage, bool isProminent,
                         QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setColors(const QColor& tint, const QColor& primaryTextColor);
  const QString& systemImage() const { return systemImage_; }
  bool isProminent() const { return prominent_; }
  QColor labelColor() const;
  QColor fillColor() const;

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString systemImage_;
  bool prominent_;
  QColor tint_ = Qt::blue;
  QColor primaryText_ = Qt::white;
};

} // namespace olvu
