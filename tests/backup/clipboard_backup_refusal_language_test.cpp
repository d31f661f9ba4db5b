/*
 * Writes small faulty archives, tries to import each in English and then in French, and checks
 * that the error text holds the expected phrase and no leftovers from another language. Most cases
 * use a manifest template that differs in the archive kind or a payload path, so that one fault
 * causes the refusal. The interface language is a shared preference, which a guard object sets for
 * one attempt and clears afterwards. A single store serves all cases, as none of the imports is
 * expected to succeed.
 */
#include "backup/backup_archive_fixture.h"

#include "foundation/app_localization.h"
#include "foundation/preferences.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A manifest of one text item whose content lies at `contentPath`.
QByteArray oneItemManifest(const QString& contentPath, const QString& kind,
                           const QString& richPath = {}) {
  // Without a rich text path the whole key is left out, since an empty path would be a different
  // case. The fragment brings its own trailing comma, so the JSON stays valid either way.
  const QString rich = richPath.isEmpty()
                           ? QString()
                           : QStringLiteral(R"("richTextPayloadPath": "%1",)").arg(richPath);
  return QStringLiteral(R"({"schemaVersion": 2, "archiveKind": "%1", "exportedAt": 1.5e12,
    "itemCount": 1, "items": [{"sourceID": "S1", "contentTypeRaw": "text", "plainText": "x",
    "timestamp": 1700000000000, "isFavorite": false, "isFormatted": false, "contentHash": "",
    "fileTextExtractionStatusRaw": "notNeeded", "ocrStatusRaw": "notNeeded", %2
    "contentPayloadPath": "%3"}]})")
      .arg(kind, rich, contentPath)
      .toUtf8();
}

// Sets the language for a scope. The destructor removes the preference instead of restoring an
// earlier value, and copying is barred because a dying copy would clear the setting too soon.
struct InterfaceLanguage {
  explicit InterfaceLanguage(AppInterfaceLanguage language) {
    AppLocalization::saveInterfaceLanguagePreference(language, Preferences::standard());
  }
  ~InterfaceLanguage() { Preferences::standard().remove(AppLocalization::kInterfaceLanguageKey); }
  InterfaceLanguage(const InterfaceLanguage&) = delete;
  InterfaceLanguage& operator=(const InterfaceLanguage&) = delete;
};

// Every refusal of an archive's contents reads in the interface language: no Chinese source
// text and no parser's English inside a French sentence.
TEST(ClipboardBackupRefusalLanguage, EveryRefusalReadsInTheInterfaceLanguage) {
  const QString history = QStringLiteral("clipboard-history");
  const struct {
    const char* label;
    QList<QPair<QString, QByteArray>> entries;
    const char* english;
    const char* french;
  } cases[] = {
      {"no manifest",
       {{"notes.txt", "x"}},
       "No manifest.json was found in the backup.",
       "manifest.json"},
      {"another archive kind",
       {{"manifest.json", oneItemManifest("a.bin", QStringLiteral("photos"))}, {"a.bin", "x"}},
       "This file is not a clipboard history backup.",
       "n'est pas une sauvegarde"},
      {"missing content",
       {{"manifest.json", oneItemManifest("gone.bin", history)}},
       "The backup is missing content data: S1",
       "Il manque des données de contenu"},
      {"missing rich text",
       {{"manifest.json", oneItemManifest("a.bin", history, "gone-rich.bin")}, {"a.bin", "x"}},
       "The backup is missing attachment data: gone-rich.bin",
       "gone-rich.bin"},
      {"broken manifest",
       {{"manifest.json", "{\"schemaVersion\": 2, \"items\": [{\"a\" 1}]}"}},
       "The backup manifest cannot be read: malformed at byte",
       "mal formé à l'octet"},
  };
  const QRegularExpression han(QStringLiteral("\\p{Han}"));
  test::ClipboardStoreFixture store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    test::TempDir dir;
    const QString archive = test::writeZip(dir, "refused.olvu", c.entries);
    for (const auto& [language, expected] : {std::pair{AppInterfaceLanguage::English, c.english},
                                             std::pair{AppInterfaceLanguage::French, c.french}}) {
      // Must outlive both the import and the call to localizedDescription, so that the chosen
      // language holds whenever the text is put together.
      const InterfaceLanguage shown(language);
      auto imported = test::importBackup(store, archive);
      ASSERT_FALSE(imported);
      const QString text = imported.error().localizedDescription();
      EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << text.toStdString();
      EXPECT_FALSE(text.contains(han)) << text.toStdString();
      // The search is case-sensitive: the English phrases with "missing" in lower case pass, while
      // a message starting with "Missing" fails.
      EXPECT_FALSE(text.contains(QStringLiteral("Missing"))) << text.toStdString();
    }
  }
}

} // namespace
} // namespace olvu
