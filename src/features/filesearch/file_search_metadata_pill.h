#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace olvu {

// A small capsule of a file-search row holding a symbol and one line of text (the date).
class FileSearchMetadataPill final : public QWidget {
  Q_OBJECT
public:
  FileSearchMetadataPill(const QString& icon, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  const QString& text() const { return text_; }
  void setPrimaryTextColor(const QColor& color);

  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString icon_;
  QString text_;
  QColor primaryText_ = Qt::white;
};

} // namespace olvu
