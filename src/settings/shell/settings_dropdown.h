#pragma once

#include "settings/shell/settings_dropdown_option.h"
#include "settings/shell/settings_window_layer.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

#include <functional>

namespace olvu {

// The settings pages' picker: a compact field showing the current choice that opens its list
// of options in a layer of the settings window below it. The list scrolls past
// `maxVisibleRows`. Choosing an enabled option closes the list and writes its value through
// the binding, even when it is the current one; a disabled one only closes it. The selection
// lives with the caller (`setSelection`). Accessible as a combo box named by its accessible
// name, else its label (else its choice), with the chosen title as its value. GUI thread.
class SettingsDropdown final : public QAbstractButton {
  Q_OBJECT
public:
  using Writer = std::function<void(const QVariant&)>;

  SettingsDropdown(QList<SettingsDropdownOption> options, int width, int maxVisibleRows = 8,
                   QWidget* parent = nullptr);
  ~SettingsDropdown() override;

  void setOptions(QList<SettingsDropdownOption> options);
  const QList<SettingsDropdownOption>& options() const { return options_; }
  void setSelection(const QVariant& value);
  QVariant selection() const { return selection_; }
  // The binding's write.
  void setWriter(Writer writer) { write_ = std::move(writer); }
  // A source text looked up in the interface language; none: the chosen title names it.
  void setAccessibilityLabel(const QString& key);
  void setRestoresSettingsFocusOnDismiss(bool restores) { restoresFocus_ = restores; }
  // What brings the settings window forward after a list closes (the app sets it once).
  static void setSettingsFocusRestorer(std::function<void()> restorer);

  int selectedIndex() const;
  QString resolvedTitle(const SettingsDropdownOption& option) const;
  QString resolvedSelectedTitle() const;
  QString resolvedAccessibilityLabel() const;

  bool isPresented() const { return layer_ != nullptr; }
  void present();
  void dismiss();
  // Chooses an option as its row does.
  void select(int index);
  // The open list's panel (tests, accessibility).
  QWidget* listPanel() const { return panel_; }

  QSize sizeHint() const override;

Q_SIGNALS:
  void presentedChanged(bool presented);

protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void buildList();
  void dismiss(bool restoreFocus);

  QList<SettingsDropdownOption> options_;
  QVariant selection_;
  Writer write_;
  int width_;
  int maxVisibleRows_;
  QString accessibilityLabel_;
  bool restoresFocus_ = true;
  QPointer<SettingsWindowLayer> layer_;
  QPointer<QWidget> panel_;
};

// Draws an option's badge (22 pt, symbol 12 pt, radius 6).
void paintSettingsDropdownIcon(class QPainter& painter, const QRectF& rect,
                               const SettingsDropdownIcon& icon, bool disabled, bool dark);

} // namespace olvu
