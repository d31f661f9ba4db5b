#pragma once

#include "foundation/app_localization.h"
#include "foundation/preferences.h"

namespace olvu {

// For tests that read the Chinese source texts: the interface shows them as they stand
// while this lives.
struct ChineseInterface {
  ChineseInterface() {
    AppLocalization::saveInterfaceLanguagePreference(AppInterfaceLanguage::Chinese,
                                                     Preferences::standard());
  }
  ~ChineseInterface() { Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey); }
  ChineseInterface(const ChineseInterface&) = delete;
  ChineseInterface& operator=(const ChineseInterface&) = delete;
};

} // namespace olvu
