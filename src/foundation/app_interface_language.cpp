/*
 * Maps the interface languages to their raw values and labels through one row table, and turns a
 * system preference list into one of the supported codes. An explicit choice resolves to its own
 * raw value; FollowSystem reads the preference list at each call, so nothing derived from it is
 * kept here. A mutex guards the test override of that list.
 */
#include "foundation/app_interface_language.h"

#include <QMutex>

namespace olvu {
namespace {

struct LanguageRow {
  AppInterfaceLanguage language;
  const char* raw;
  const char* label;
};

// The FollowSystem row must stay first, since rowFor() falls back to row 0 for a value without a
// row.
constexpr LanguageRow kRows[] = {
    {AppInterfaceLanguage::FollowSystem, "system", "跟随系统"},
    {AppInterfaceLanguage::Chinese, "zh-Hans", "简体中文"},
    {AppInterfaceLanguage::TraditionalChinese, "zh-Hant", "繁體中文"},
    {AppInterfaceLanguage::English, "en", "English"},
    {AppInterfaceLanguage::Japanese, "ja", "日本語"},
    {AppInterfaceLanguage::French, "fr", "Français"},
    {AppInterfaceLanguage::German, "de", "Deutsch"},
};

const LanguageRow& rowFor(AppInterfaceLanguage language) {
  for (const LanguageRow& row : kRows) {
    if (row.language == language) return row;
  }
  return kRows[0];
}

QMutex g_overrideMutex;
std::optional<QStringList> g_preferredOverride;

} // namespace

bool isTraditionalChineseTag(const QString& tag) {
  // Both separators and any case compare alike: "zh_TW" becomes "zh-tw" and matches, while
  // "zh-Hans-TW" matches no prefix and gives false.
  const QString n = QString(tag).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
  for (const char* prefix : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"}) {
    if (n.startsWith(QLatin1String(prefix))) return true;
  }
  return false;
}

QString toRaw(AppInterfaceLanguage language) {
  return QString::fromUtf8(rowFor(language).raw);
}

std::optional<AppInterfaceLanguage> appInterfaceLanguageFromRaw(const QString& raw) {
  for (const LanguageRow& row : kRows) {
    if (raw == QLatin1String(row.raw)) return row.language;
  }
  return std::nullopt;
}

QString settingsLabel(AppInterfaceLanguage language) {
  return QString::fromUtf8(rowFor(language).label);
}

QStringList systemPreferredLanguages() {
  {
    QMutexLocker lock(&g_overrideMutex);
    // Copied out while the lock is held, so a concurrent replacement cannot change the list being
    // returned.
    if (g_preferredOverride) return *g_preferredOverride;
  }
  return QLocale::system().uiLanguages();
}

void setSystemPreferredLanguagesForTesting(std::optional<QStringList> languages) {
  QMutexLocker lock(&g_overrideMutex);
  g_preferredOverride = std::move(languages);
}

QString languageCodeForPreferredLanguages(const QStringList& preferred) {
  for (const QString& entry : preferred) {
    const QString n = QString(entry).replace(QLatin1Char('_'), QLatin1Char('-')).toLower();
    // Tested before the plain "zh" prefix, which would also match Traditional tags and turn them
    // into Simplified.
    if (isTraditionalChineseTag(n)) return QStringLiteral("zh-Hant");
    if (n.startsWith(QLatin1String("zh"))) return QStringLiteral("zh-Hans");
    // Cantonese readers read Chinese in traditional characters unless the tag says otherwise
    // (Hong Kong and Macau desktops often list "yue-Hant-HK" before anything else).
    if (n == QLatin1String("yue") || n.startsWith(QLatin1String("yue-")))
      return n.contains(QLatin1String("-hans")) ? QStringLiteral("zh-Hans")
                                                : QStringLiteral("zh-Hant");
    // A regional tag counts by its prefix, and an unsupported entry passes to the next: {"ko-KR",
    // "fr_CA"} gives "fr".
    for (const char* code : {"ja", "fr", "de", "en"}) {
      if (n.startsWith(QLatin1String(code))) return QString::fromLatin1(code);
    }
  }
  return QStringLiteral("en");
}

QString resolvedLanguageCode(AppInterfaceLanguage language) {
  if (language == AppInterfaceLanguage::FollowSystem) {
    return languageCodeForPreferredLanguages(systemPreferredLanguages());
  }
  return toRaw(language);
}

QLocale localeFor(AppInterfaceLanguage language) {
  return QLocale(resolvedLanguageCode(language));
}

} // namespace olvu
