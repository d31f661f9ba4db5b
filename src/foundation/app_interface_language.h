#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace olvu {

// The interface language: follow the system's preferred languages or one of six languages.
// Declared in the order of the settings language list.
enum class AppInterfaceLanguage {
  FollowSystem,
  Chinese,
  TraditionalChinese,
  English,
  Japanese,
  French,
  German,
};

inline constexpr std::array<AppInterfaceLanguage, 7> kAllAppInterfaceLanguages{
    AppInterfaceLanguage::FollowSystem,
    AppInterfaceLanguage::Chinese,
    AppInterfaceLanguage::TraditionalChinese,
    AppInterfaceLanguage::English,
    AppInterfaceLanguage::Japanese,
    AppInterfaceLanguage::French,
    AppInterfaceLanguage::German,
};

// "system", "zh-Hans", "zh-Hant", "en", "ja", "fr", "de".
QString toRaw(AppInterfaceLanguage language);
// Exact, case-sensitive match with the raw values; anything else gives no value.
std::optional<AppInterfaceLanguage> appInterfaceLanguageFromRaw(const QString& raw);
// The label in the settings language list ("跟随系统", "简体中文", ... "Deutsch").
QString settingsLabel(AppInterfaceLanguage language);

// The system's preferred languages, most preferred first.
QStringList systemPreferredLanguages();
// Replaces the system list (tests); an empty optional restores the real one.
void setSystemPreferredLanguagesForTesting(std::optional<QStringList> languages);

// True for tags naming Traditional Chinese ("zh-Hant…", "zh_TW", "zh-HK", "zh-MO"), any case.
bool isTraditionalChineseTag(const QString& tag);

// The first supported entry of `preferred` decides ("zh-Hant", "zh-Hans", "ja", "fr", "de" or
// "en"); no match gives "en".
QString languageCodeForPreferredLanguages(const QStringList& preferred);
// The raw value, or for FollowSystem the code derived anew from the system list.
QString resolvedLanguageCode(AppInterfaceLanguage language);
// A locale for the resolved code: numbers and dates inside texts follow it.
QLocale localeFor(AppInterfaceLanguage language);

} // namespace olvu
