/*
 * Builds the option lists for the search page's dropdowns. The type stored in each option matters,
 * because the page converts it back when writing a choice: sizes and page counts are qint64,
 * languages are the enum cast to int.
 */
#include "settings/pages/settings_search_options.h"

#include "foundation/app_interface_language.h"
#include "foundation/app_localization.h"

namespace olvu {
namespace {

// Titles each value with its number and the unit, so 5 and "MB" give "5 MB", while the stored
// value stays the bare 5.
QList<SettingsDropdownOption> sizes(std::initializer_list<qint64> values, const char* unit) {
  QList<SettingsDropdownOption> options;
  for (qint64 v : values)
    options.append({QVariant::fromValue(v),
                    QString::number(v) + QLatin1Char(' ') + QString::fromUtf8(unit), std::nullopt,
                    false, true});
  return options;
}

} // namespace

QList<SettingsDropdownOption> indexedFileSizeDropdownOptions() {
  return sizes({5, 10, 20, 50}, "MB");
}

QList<SettingsDropdownOption> ocrImageSizeDropdownOptions() {
  return sizes({5, 10, 20}, "MB");
}

QList<SettingsDropdownOption> ocrPDFPageDropdownOptions() {
  // Titled when the list is built.
  QList<SettingsDropdownOption> options;
  const std::pair<qint64, const char*> pages[] = {
      {5, "5 页"}, {10, "10 页"}, {15, "15 页"}, {20, "20 页"}};
  for (const auto& [count, title] : pages)
    options.append({QVariant::fromValue(count),
                    AppLocalization::currentString(QString::fromUtf8(title)), std::nullopt, false,
                    false});
  return options;
}

QList<SettingsDropdownOption> translationTargetLanguageDropdownOptions() {
  QList<SettingsDropdownOption> options;
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    // FollowSystem names no language of its own to translate into, so it gets no option.
    if (language == AppInterfaceLanguage::FollowSystem) continue;
    options.append(
        {QVariant::fromValue(int(language)), settingsLabel(language), std::nullopt, false, false});
  }
  return options;
}

} // namespace olvu
