#pragma once

#include "settings/pages/settings_binding.h"
#include "settings/pages/settings_tone_label.h"

#include <QColor>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <memory>

class QVBoxLayout;

namespace olvu {

class SettingsSwitch;
class Timer;

// Small pieces the settings pages share. Texts are source texts unless said otherwise.

// Puts `next` in the place of a page's content (the old one leaves the view at once and is
// deleted later: one of its controls may still be on the stack).
void replaceSettingsPageContent(QVBoxLayout& layout, QPointer<QWidget>& content, QWidget* next);

// A symbol of the pages by its name, drawn with our own drawing of the nearest meaning where
// there is no drawing of that name.
QPixmap settingsSymbol(const QString& name, QSize size, const QColor& colour,
                       qreal devicePixelRatio = 2.0);

// A source text in the stored interface language.
QString settingsText(const char* source);

// A switch that shows the binding's value and writes through it.
SettingsSwitch* settingsBoundSwitch(const SettingsBinding<bool>& binding,
                                    const QString& accessibleName, QWidget* context);

// A push button of the pages: small, with a symbol before its (looked up) title; prominent
// buttons are filled with the tint (the accent when none), destructive ones red.
enum class SettingsButtonStyle { Bordered, Prominent, Destructive, ProminentDestructive };
QPushButton* settingsButton(const QString& title, const QString& symbol,
                            SettingsButtonStyle style = SettingsButtonStyle::Bordered);

// A caption (11 pt) in a tone, wrapping.
SettingsToneLabel*
settingsCaption(const QString& text,
                SettingsToneLabel::Tone tone = SettingsToneLabel::Tone::Secondary);

// The turning progress indicator, `diameter` wide; turns only while visible.
class SettingsSpinner final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsSpinner(int diameter = 14, QWidget* parent = nullptr);
  ~SettingsSpinner() override;
  QSize sizeHint() const override { return {diameter_, diameter_}; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  int diameter_;
  int step_ = 0;
  std::unique_ptr<Timer> timer_;
};

// A status badge: a dot and "已授权" in green or "未授权" in orange.
class SettingsGrantBadge final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsGrantBadge(QWidget* parent = nullptr);
  void setGranted(bool granted);
  bool isGranted() const { return granted_; }
  QString text() const;

private:
  bool granted_ = false;
  class QLabel* dot_ = nullptr;
  class QLabel* label_ = nullptr;
};

// A rounded square with a symbol, tinted green when granted and in the accent otherwise.
class SettingsPermissionIcon final : public QWidget {
  Q_OBJECT
public:
  SettingsPermissionIcon(const QString& symbol, QWidget* parent = nullptr);
  void setGranted(bool granted);
  QSize sizeHint() const override { return {34, 34}; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QString symbol_;
  bool granted_ = false;
};

inline const QColor kSettingsRed{255, 59, 48};
inline const QColor kSettingsOrange{255, 149, 0};
inline const QColor kSettingsGreen{52, 199, 89};

} // namespace olvu

namespace olvu {

class SettingsLinearConfirmationOverlay;

// A confirmation card over the window of `anchor`: "取消" (when `cancelTitle` is not empty)
// and the confirming button, which holds the focus so Return presses it. A press on the
// backdrop calls `onCancel` when `backdropCancels`. The caller closes the card.
struct SettingsConfirmationSpec {
  QString title;
  QString message;
  QString symbol;
  QColor tint;
  QString cancelTitle = QStringLiteral("取消");
  QString confirmTitle;
  SettingsButtonStyle confirmStyle = SettingsButtonStyle::Prominent;
  bool backdropCancels = true;
  // Object names of the two buttons (tests find them by these).
  QString cancelName;
  QString confirmName;
};
SettingsLinearConfirmationOverlay* showSettingsConfirmation(QWidget& anchor,
                                                            const SettingsConfirmationSpec& spec,
                                                            std::function<void()> onCancel,
                                                            std::function<void()> onConfirm);

} // namespace olvu
