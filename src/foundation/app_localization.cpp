/*
 * Finds translations by turning a language code into a list of table names, taking the first table
 * that exists and looking the key up in it. Tables come from the Qt resources and stay in a
 * mutex-guarded cache as shared read-only objects, so a lookup can go on after the lock is
 * released. The stored language is read from the preferences at each call, and the screenshot
 * translation target falls back through it to the system's language.
 */
#include "foundation/app_localization.h"

#include "foundation/preferences.h"
#include "foundation/printf_format.h"

#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QObject>

#include <memory>
#include <optional>

namespace olvu::AppLocalization {
namespace {

using Table = QHash<QString, QString>;

// String tables are immutable resources: each is parsed once, on first use.
QMutex g_tablesMutex;
QHash<QString, std::shared_ptr<const Table>> g_tables; // null entry: no such table

std::shared_ptr<const Table> tableNamed(const QString& name) {
  // Held while the file is parsed as well, so two threads asking for the same new table cannot
  // both load it.
  QMutexLocker lock(&g_tablesMutex);
  const auto found = g_tables.constFind(name);
  if (found != g_tables.constEnd()) return *found;
  std::shared_ptr<const Table> table;
  QFile file(QStringLiteral(":/strings/%1.json").arg(name));
  // A name with a slash is never opened; like a missing file it leaves the table null, and the
  // null is cached so that the file is not tried again.
  if (!name.contains(QLatin1Char('/')) && file.open(QIODevice::ReadOnly)) {
    auto entries = std::make_shared<Table>();
    // Malformed JSON yields an empty object and so an empty table, not a null one: the search
    // through the candidates stops there and keys come back untranslated.
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
      if (it.value().isString()) entries->insert(it.key(), it.value().toString());
    }
    table = std::move(entries);
  }
  g_tables.insert(name, table);
  return table;
}

std::shared_ptr<const Table> tableFor(const QString& code) {
  for (const QString& candidate : bundleLanguageCandidates(code)) {
    // Only the existence of a table matters: a key missing from it is not sought in later
    // candidates.
    if (auto table = tableNamed(candidate)) return table;
  }
  return nullptr;
}

QString lookup(const QString& key, const QString& code) {
  const std::shared_ptr<const Table> table = tableFor(code);
  if (!table) return key;
  return table->value(key, key);
}

std::optional<AppInterfaceLanguage> storedChoice(const Preferences& preferences, const char* key) {
  const std::optional<QString> raw = preferences.string(QString::fromLatin1(key));
  if (!raw) return std::nullopt;
  const std::optional<AppInterfaceLanguage> language = appInterfaceLanguageFromRaw(*raw);
  // FollowSystem counts as no choice, which lets the caller move on to its next source.
  if (!language || *language == AppInterfaceLanguage::FollowSystem) return std::nullopt;
  return language;
}

} // namespace

QStringList bundleLanguageCandidates(const QString& code) {
  QStringList candidates{code};
  const QString dashed = QString(code).replace(QLatin1Char('_'), QLatin1Char('-'));
  const QString n = dashed.toLower();
  if (isTraditionalChineseTag(n)) {
    candidates << QStringLiteral("zh-Hant") << QStringLiteral("zh_TW") << QStringLiteral("zh_HK")
               << QStringLiteral("zh");
  } else if (n.startsWith(QLatin1String("zh"))) {
    candidates << QStringLiteral("zh-Hans") << QStringLiteral("zh_CN") << QStringLiteral("zh");
  } else {
    // Other languages fall back to the part before the first separator: "de_AT" gives de_AT, de,
    // en.
    const QStringList pieces = dashed.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty() && pieces.first() != code) candidates << pieces.first();
  }
  if (!n.startsWith(QLatin1String("en"))) candidates << QStringLiteral("en");
  // Drops repeats but keeps the first position, as for "zh-Hant", which is both the code and its
  // own first fallback.
  candidates.removeDuplicates();
  return candidates;
}

QString string(const QString& key, AppInterfaceLanguage languagePreference) {
  return lookup(key, resolvedLanguageCode(languagePreference));
}

QString string(const QString& key, const QLocale& locale) {
  return lookup(key, locale.name());
}

QString formattedString(const QString& key, AppInterfaceLanguage languagePreference,
                        const QVariantList& arguments) {
  // Resolved once, so the text and the number formatting use the same language even if the system
  // list changes meanwhile.
  const QString code = resolvedLanguageCode(languagePreference);
  return formatPrintfStyle(lookup(key, code), arguments, QLocale(code));
}

AppInterfaceLanguage storedInterfaceLanguage(const Preferences& preferences) {
  const std::optional<QString> raw = preferences.string(QString::fromLatin1(kInterfaceLanguageKey));
  if (!raw) return AppInterfaceLanguage::FollowSystem;
  return appInterfaceLanguageFromRaw(*raw).value_or(AppInterfaceLanguage::FollowSystem);
}

QString currentString(const QString& key) {
  return string(key, storedInterfaceLanguage(Preferences::standard()));
}

void setCurrentWindowTitle(QObject& window, const QString& key) {
  window.setProperty(kWindowTitleSourceProperty, key);
  window.setProperty("windowTitle", currentString(key));
}

QString currentFormattedString(const QString& key, const QVariantList& arguments) {
  return formattedString(key, storedInterfaceLanguage(Preferences::standard()), arguments);
}

void saveInterfaceLanguagePreference(AppInterfaceLanguage language, Preferences& preferences) {
  preferences.set(QString::fromLatin1(kInterfaceLanguageKey), toRaw(language));
}

AppInterfaceLanguage loadScreenshotTranslationTargetLanguage(const Preferences& preferences) {
  if (auto target = storedChoice(preferences, kScreenshotTranslationTargetLanguageKey))
    return *target;
  if (auto interface = storedChoice(preferences, kInterfaceLanguageKey)) return *interface;
  // The system's code is itself a raw value, such as "ja", so it maps back to a concrete language.
  return appInterfaceLanguageFromRaw(resolvedLanguageCode(AppInterfaceLanguage::FollowSystem))
      .value_or(AppInterfaceLanguage::English);
}

void saveScreenshotTranslationTargetLanguage(AppInterfaceLanguage language,
                                             Preferences& preferences) {
  preferences.set(QString::fromLatin1(kScreenshotTranslationTargetLanguageKey), toRaw(language));
}

QString screenshotTranslationTargetLanguageIdentifier(const Preferences& preferences) {
  return resolvedLanguageCode(loadScreenshotTranslationTargetLanguage(preferences));
}

} // namespace olvu::AppLocalization
