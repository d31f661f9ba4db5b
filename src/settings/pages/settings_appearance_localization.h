#pragma once

#include "foundation/app_interface_language.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The appearance page's own translations of three labels ("配色方式", "染色强度" and its
// caption), used when the interface language's string table has none.
namespace SettingsAppearanceLocalizationFallback {

// The built-in translation of `text` in the language `preference` stands for (following the
// system: the first of `systemLanguages` that is traditional Chinese, Chinese, Japanese,
// French, German or English, else English); none for any other text.
std::optional<QString> string(const QString& text, AppInterfaceLanguage preference,
                              const QStringList& systemLanguages);

} // namespace SettingsAppearanceLocalizationFallback

// A label of the appearance page: the string table's entry, else the built-in translation,
// else the source text.
QString appearanceLocalizedString(const QString& text, AppInterfaceLanguage preference);

} // namespace olvu
