#pragma once

#include "settings/pages/settings_general_environment.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace olvu {

// The shortcuts page of the settings window: the global entries and the panel's keys, a row
// each, with each group's restore-all. It holds no setting: every row reads and writes
// through its binding. Built again in the new language when the interface language changes.
// GUI thread.
class SettingsShortcutsView final : public QWidget {
  Q_OBJECT
public:
  // `clock`: the hover hints' (none: no hints); `languageChanged`: none, built once.
  SettingsShortcutsView(SettingsShortcutBindings bindings, Clock* clock,
                        PublishedSignal* languageChanged, QWidget* parent = nullptr);
  ~SettingsShortcutsView() override;

  // The page's column (rebuilt on every language change).
  QWidget* content() const { return content_; }

private:
  void rebuild();
  QWidget* makePage();

  SettingsShortcutBindings bindings_;
  Clock* clock_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace olvu
