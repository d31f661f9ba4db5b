#pragma once

#include <QAbstractButton>
#include <QLocale>
#include <QPushButton>

namespace olvu {

// One square button of the preview's header row: a 28-point rounded tile with a 13-point
// glyph, drawn by its appearance for the colour scheme and the enabled state. Its help text
// is the accessible name; the pane shows it as an in-window hint after a hover.
class PreviewToolbarButton final : public QAbstractButton {
  Q_OBJECT
public:
  explicit PreviewToolbarButton(QWidget* parent = nullptr);

  void setSymbol(const QString& symbolName);
  void setDark(bool dark);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  QString symbol_;
  bool dark_ = false;
};

// The close button at the start of the header row.
class PreviewCloseIconButton final : public QAbstractButton {
  Q_OBJECT
public:
  // Named "关闭" for assistive tools, in the stored interface language until
  // `setAccessibleNameLocale`.
  explicit PreviewCloseIconButton(QWidget* parent = nullptr);

  void setDark(bool dark);
  void setAccessibleNameLocale(const QLocale& locale);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool dark_ = false;
};

// A pill-shaped text button of the OCR views: an optional 13-point glyph and a 12-point title
// in the tint colour on a faint white tile, 30 points tall. The tile does not follow the
// colour scheme.
class PreviewToolbarTextButton final : public QPushButton {
  Q_OBJECT
public:
  PreviewToolbarTextButton(const QString& title, const QString& symbolName, const QColor& tint,
                           QWidget* parent = nullptr);

  void setTint(const QColor& tint);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QFont titleFont() const;

  QString symbol_;
  QColor tint_;
};

} // namespace olvu
