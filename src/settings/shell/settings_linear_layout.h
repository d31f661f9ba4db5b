#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace olvu {

// The column of a linear settings page: children 12 pt apart in a column at most 860 pt wide,
// at the top left of the page area, inset 30 pt left and right, 20 pt top and 34 pt bottom.
class SettingsLinearPage : public QWidget {
  Q_OBJECT
public:
  static constexpr int kMaximumColumnWidth = 860;

  explicit SettingsLinearPage(QWidget* parent = nullptr);
  void addWidget(QWidget* child);
  void addStretch();
  QWidget* column() const { return column_; }

protected:
  QVBoxLayout* columnLayout() const { return layout_; }

private:
  QWidget* column_ = nullptr;
  QVBoxLayout* layout_ = nullptr;
};

// One rounded section of rows, dividers and messages that touch (radius 8, its own fill and
// border: white 0.035 / 0.09 on dark surfaces, white 0.62 / black 0.055 on light ones).
class SettingsLinearSection final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsLinearSection(QWidget* parent = nullptr);
  void addWidget(QWidget* child);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QVBoxLayout* layout_ = nullptr;
};

// One setting: its title (13 pt medium) and optional description (12 pt, wrapping) on the
// left, its control on the right, at least 46 pt high, padded 16 / 10. A child row (a
// setting that depends on the row above it) has a 12.5 pt title and a faint background.
class SettingsLinearRow final : public QWidget {
  Q_OBJECT
public:
  // Texts are source texts, looked up in the interface language.
  SettingsLinearRow(const QString& title, const QString& description, QWidget* trailing,
                    bool child = false, QWidget* parent = nullptr);

  QLabel* titleLabel() const { return title_; }
  QLabel* descriptionLabel() const { return description_; }
  QWidget* trailing() const { return trailing_; }
  bool isChild() const { return child_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void recolour();

  QLabel* title_ = nullptr;
  QLabel* description_ = nullptr;
  QWidget* trailing_ = nullptr;
  bool child_ = false;
};

// The hairline between rows (and between child rows): 1 pt of the palette's divider, indented
// 16 pt from the leading edge.
class SettingsLinearDivider final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsLinearDivider(QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
};

// A new section divider (the same hairline), for pages that build sections themselves.
QWidget* settingsSectionDivider(QWidget* parent = nullptr);

// A note or an error inside a section: text shown as given, 12 pt, wrapping, in `colour`.
class SettingsLinearInlineMessage final : public QWidget {
  Q_OBJECT
public:
  SettingsLinearInlineMessage(const QString& text, const QColor& colour, QWidget* parent = nullptr);
  void setText(const QString& text);
  void setColour(const QColor& colour);
  QString text() const;

private:
  QLabel* label_ = nullptr;
};

} // namespace olvu
