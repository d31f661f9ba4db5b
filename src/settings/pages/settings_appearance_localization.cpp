/*
 * Translates a few appearance labels from a built-in table when the app's string table has no
 * entry. appearanceLocalizedString() asks AppLocalization first and then the fallback, which finds
 * the row by source text and the column by language. languageCode() settles the language and
 * column() maps its code to an array index.
 */
#include "settings/pages/settings_appearance_localization.h"

#include "foundation/app_localization.h"

#include <array>

namespace olvu {
namespace {

// The values index Row::texts, so their order must match the texts in each row of kRows.
enum Column { TraditionalChinese, SimplifiedChinese, Japanese, French, German, English };

struct Row {
  const char* source;
  std::array<const char*, 6> texts;
};

const Row kRows[] = {
    {"配色方式",
     {"配色方式", "配色方式", "カラーモード", "Mode couleur", "Farbmodus", "Color Mode"}},
    {"染色强度",
     {"染色強度", "染色强度", "色付けの強さ", "Intensité de la teinte", "Tönungsintensität",
      "Tint Intensity"}},
    {"数值越大，染色越强。",
     {"數值越大，染色越強。", "数值越大，染色越强。", "数値が大きいほど、色付けが強くなります。",
      "Plus la valeur est élevée, plus la teinte est forte.",
      "Je höher der Wert, desto stärker die Tönung.", "Higher values make the tint stronger."}},
};

// Expects lower case and hyphens. It must run before the plain "zh" test, which matches these
// codes too.
bool isTraditional(const QString& code) {
  for (const char* prefix : {"zh-hant", "zh-tw", "zh-hk", "zh-mo"})
    if (code.startsWith(QLatin1String(prefix))) return true;
  return false;
}

// The language code a preference stands for.
QString languageCode(AppInterfaceLanguage preference, const QStringList& systemLanguages) {
  if (preference != AppInterfaceLanguage::FollowSystem) return toRaw(preference);
  // The first supported language wins: with "pt-BR", "zh_TW", "en" the first matches nothing, and
  // the second becomes "zh-tw" and gives "zh-Hant".
  for (const QString& language : systemLanguages) {
    const QString code = language.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
    if (isTraditional(code)) return QStringLiteral("zh-Hant");
    if (code.startsWith(QLatin1String("zh"))) return QStringLiteral("zh-Hans");
    for (const char* other : {"ja", "fr", "de", "en"})
      if (code.startsWith(QLatin1String(other))) return QString::fromLatin1(other);
  }
  return QStringLiteral("en");
}

Column column(const QString& rawCode) {
  // languageCode() can return mixed case, such as "zh-Hant", so the code is lowered before the
  // prefixes are compared.
  const QString code = rawCode.toLower().replace(QLatin1Char('_'), QLatin1Char('-'));
  if (isTraditional(code)) return TraditionalChinese;
  if (code.startsWith(QLatin1String("zh"))) return SimplifiedChinese;
  if (code.startsWith(QLatin1String("ja"))) return Japanese;
  if (code.startsWith(QLatin1String("fr"))) return French;
  if (code.startsWith(QLatin1String("de"))) return German;
  return English;
}

} // namespace

std::optional<QString>
SettingsAppearanceLocalizationFallback::string(const QString& text, AppInterfaceLanguage preference,
                                               const QStringList& systemLanguages) {
  for (const Row& row : kRows) {
    if (text != QString::fromUtf8(row.source)) continue;
    return QString::fromUtf8(row.texts[column(languageCode(preference, systemLanguages))]);
  }
  return std::nullopt;
}

QString appearanceLocalizedString(const QString& text, AppInterfaceLanguage preference) {
  // A lookup that returns the text unchanged is taken as a missing entry. When the fallback has
  // none either, that unchanged text is the result.
  const QString looked = AppLocalization::string(text, preference);
  if (looked != text) return looked;
  return SettingsAppearanceLocalizationFallback::string(text, preference,
                                                        systemPreferredLanguages())
      .value_or(looked);
}

} // namespace olvu
