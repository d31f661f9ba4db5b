// Qt's own dialogs speak the interface language: its catalogue is installed, and replaced or
// removed when the language changes.
#include "foundation/qt_own_translations.h"

#include "support/wait_until.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <gtest/gtest.h>

namespace olvu {
namespace {

TEST(QtOwnTranslationsTest, NamesQtsCatalogueOfEachLanguage) {
  // The script decides between the two Chinese catalogues. English has none, since Qt's source
  // texts are already English.
  const std::pair<const char*, const char*> cases[] = {
      {"zh-Hans", "qtbase_zh_CN"}, {"zh-Hant", "qtbase_zh_TW"}, {"ja", "qtbase_ja"},
      {"fr", "qtbase_fr"},         {"de", "qtbase_de"},         {"en", ""},
  };
  for (const auto& [code, catalogue] : cases)
    EXPECT_EQ(QtOwnTranslations::catalogueFor(code), catalogue) << code;
}

TEST(QtOwnTranslationsTest, TheFileDialogsTextsFollowTheInterfaceLanguage) {
  const auto lookIn = [] { return QCoreApplication::translate("QFileDialog", "Look in:"); };
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  // Without a catalogue translate() returns the source text; a translated text here would make the
  // later rows meaningless.
  ASSERT_EQ(lookIn(), "Look in:");
  QtOwnTranslations translations;
  const auto installed = [&](const QString& catalogue) {
    // Polls for up to ten seconds, so the texts are looked up once the catalogue is in place, not
    // right after apply().
    return test::waitUntil([&] { return translations.installedCatalogue() == catalogue; },
                           std::chrono::seconds(10));
  };
  struct Case {
    AppInterfaceLanguage language;
    const char* catalogue;
    const char* lookIn;
  };
  // The order matters: German must replace the Chinese catalogue, and English must remove the
  // German one and bring the source text back.
  const Case cases[] = {
      {AppInterfaceLanguage::Chinese, "qtbase_zh_CN", "查找范围："},
      {AppInterfaceLanguage::German, "qtbase_de", "Suchen in:"},
      {AppInterfaceLanguage::English, "", "Look in:"},
  };
  for (const Case& c : cases) {
    translations.apply(c.language);
    ASSERT_TRUE(installed(c.catalogue))
        << c.catalogue << " in " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString()
        << " (Debian's qt6-translations-l10n)";
    EXPECT_EQ(lookIn(), QString::fromUtf8(c.lookIn)) << c.catalogue;
  }
  // Starts again from no catalogue, and checks a text from another context than the file dialog's.
  translations.apply(AppInterfaceLanguage::French);
  ASSERT_TRUE(installed("qtbase_fr"));
  EXPECT_EQ(cancel(), "Annuler");
}

} // namespace
} // namespace olvu
