#pragma once

#include "settings/shell/settings_linear_layout.h"

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace olvu {

// A settings page column (see SettingsLinearPage) with an optional title line (18 pt
// semibold) above its content.
class SettingsPage final : public SettingsLinearPage {
  Q_OBJECT
public:
  // `title`: a source text; empty: no title line.
  explicit SettingsPage(const QString& title = {}, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return title_; }

private:
  QLabel* title_ = nullptr;
};

// A rounded card holding one section of a page: an optional header block (title 13 pt
// semibold with an accessory after it and one at the trailing end, description 12 pt below)
// over the content, 12 pt apart, inset 16 / 14, at least 46 pt high, in the palette's
// section fill and stroke.
class SettingsSectionCard final : public QWidget {
  Q_OBJECT
public:
  // Texts are source texts, looked up in the interface language; accessories may be null.
  SettingsSectionCard(const QString& title, const QString& description = {},
                      QWidget* titleAccessory = nullptr, QWidget* titleTrailingAccessory = nullptr,
                      QWidget* parent = nullptr);
  void addWidget(QWidget* child);
  bool hasHeader() const { return hasHeader_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  // The header's texts in the tones of the surface it sits on now (a card is made before it
  // has a parent, so before it knows whether the window is dark).
  void recolourHeader();

  QVBoxLayout* content_ = nullptr;
  QLabel* title_ = nullptr;
  QLabel* description_ = nullptr;
  bool hasHeader_ = false;
};

// Reports where a control sits on screen, so a floating guide can be anchored beside it:
// after the control is shown, moved or resized (one turn of the event loop later), its
// global rectangle, when it is not empty and differs from the last one reported. Moving the
// whole window reports nothing. Lives as long as the control. GUI thread.
class SettingsScreenFrameReader final : public QObject {
  Q_OBJECT
public:
  SettingsScreenFrameReader(QWidget& control, std::function<void(const QRect&)> onChange);

  void setOnChange(std::function<void(const QRect&)> onChange) { onChange_ = std::move(onChange); }
  QRect lastReportedFrame() const { return last_; }
  // Queues a measurement, as the events above do.
  void reportFrameIfNeeded();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPointer<QWidget> control_;
  std::function<void(const QRect&)> onChange_;
  QRect last_;
};

} // namespace olvu
