#pragma once

#include "foundation/app_interface_language.h"

namespace olvu {

class AppModel;

// The switches of the languages the running app speaks: the interface language (stored,
// published, the kept texts made again, the panels rebuilt) and the language screenshot
// translation translates into. Lookups read the model (`AppModel::localizedString`). GUI
// thread, for the life of the model.
class InterfaceLanguage {
public:
  explicit InterfaceLanguage(AppModel& model) : model_(model) {}

  // The same language again changes nothing.
  void setPreference(AppInterfaceLanguage language);
  // "followSystem" and the language already set change nothing; stored in user defaults,
  // then published.
  void setScreenshotTranslationTarget(AppInterfaceLanguage language);
  // The panels are built again, in the interface language now set.
  void reloadPanels();

private:
  AppModel& model_;
};

} // namespace olvu
