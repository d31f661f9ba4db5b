#pragma once

#include <QAbstractButton>
#include <QColor>

namespace olvu {

// A flat button showing one named symbol in one colour, centred in its frame (the plain
// buttons of the panel's bars). Its accessible name is its label.
class SymbolButton final : public QAbstractButton {
  Q_OBJECT
public:
  SymbolButton(const QString& symbol, double symbolSize, QWidget* parent = nullptr);

  void setSymbol(const QString& symbol);
  void setColor(const QColor& color);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString symbol_;
  double symbolSize_;
  QColor color_ = Qt::black;
};

} // namespace olvu
