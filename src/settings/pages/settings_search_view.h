#pragma once

#include "settings/pages/settings_general_environment.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace olvu {

// The search page of the settings window: the search modes' order, file content and OCR
// search with their limits (shown only while the option is on), and the screenshot
// translation's target language. It holds no setting: every control reads and writes through
// its binding. Built again in the new language when the interface language changes. GUI
// thread.
class SettingsSearchView final : public QWidget {
  Q_OBJECT
public:
  // `languageChanged`: none, built once.
  SettingsSearchView(SettingsSearchBindings bindings, PublishedSignal* languageChanged,
                     QWidget* parent = nullptr);
  ~SettingsSearchView() override;

  // The page's column (rebuilt on every language change).
  QWidget* content() const { return content_; }

private:
  void rebuild();
  QWidget* makePage();

  SettingsSearchBindings bindings_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
};

} // namespace olvu
