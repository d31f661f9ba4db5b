#pragma once

#include "foundation/app_interface_language.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QObject;

namespace olvu {

class Preferences;

// Lookup of user-visible texts. Keys are the simplified-Chinese source texts; each language
// has a string table ":/strings/<language>.json" (a JSON object key -> translation). A key a
// table lacks comes back unchanged. Safe to call from any thread.
namespace AppLocalization {

inline constexpr const char* kInterfaceLanguageKey = "olvu.interface.language";
inline constexpr const char* kScreenshotTranslationTargetLanguageKey =
    "olvu.screenshot.translation.targetLanguage";

// Table names to try for a language code or locale name, most specific first
// ("zh_TW" -> zh_TW, zh-Hant, zh_HK, zh, en).
QStringList bundleLanguageCandidates(const QString& code);

QString string(const QString& key, AppInterfaceLanguage languagePreference);
QString string(const QString& key, const QLocale& locale);
QString formattedString(const QString& key, AppInterfaceLanguage languagePreference,
                        const QVariantList& arguments);

// The stored interface language (read at every call; missing or unrecognised: FollowSystem).
AppInterfaceLanguage storedInterfaceLanguage(const Preferences& preferences);
// Lookups in the language stored in the standard preferences.
QString currentString(const QString& key);
QString currentFormattedString(const QString& key, const QVariantList& arguments);

// A window whose title is a text of the tables keeps its source under this property, so a
// switch of the interface language can retitle every open window.
inline constexpr char kWindowTitleSourceProperty[] = "olvuWindowTitleSource";
// Sets the window's title (its "windowTitle" property) in the stored language and keeps the
// source for later switches.
void setCurrentWindowTitle(QObject& window, const QString& key);

void saveInterfaceLanguagePreference(AppInterfaceLanguage language, Preferences& preferences);

// The target language of screenshot translation: the stored target, else the stored interface
// language, else the system's; never FollowSystem.
AppInterfaceLanguage loadScreenshotTranslationTargetLanguage(const Preferences& preferences);
void saveScreenshotTranslationTargetLanguage(AppInterfaceLanguage language,
                                             Preferences& preferences);
QString screenshotTranslationTargetLanguageIdentifier(const Preferences& preferences);

} // namespace AppLocalization
} // namespace olvu
