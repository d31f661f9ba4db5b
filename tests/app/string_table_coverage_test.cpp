// Every user-visible text is written in the code as its simplified-Chinese source, which is
// also its key in the string tables. This reads every string literal of src/ that holds Han
// characters (adjacent literals joined, comments skipped) and requires the zh-Hans table to
// hold each, and every other table to hold every key of it.
#include "foundation/app_interface_language.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace olvu {
namespace {

QString unescaped(const QString& literal) {
  QString out;
  for (qsizetype i = 0; i < literal.size(); ++i) {
    if (literal[i] != u'\\' || i + 1 == literal.size()) {
      out += literal[i];
      continue;
    }
    const QChar next = literal[++i];
    out += next == u'n' ? QChar(u'\n') : next == u't' ? QChar(u'\t') : next;
  }
  return out;
}

// The string literals of a C++ source, adjacent ones joined; comments and character
// literals skipped.
QStringList stringLiterals(const QString& text) {
  QStringList out;
  qsizetype lastEnd = -1;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n;) {
    if (text.mid(i, 2) == QLatin1String("//")) {
      const qsizetype end = text.indexOf(u'\n', i);
      i = end < 0 ? n : end;
    } else if (text.mid(i, 2) == QLatin1String("/*")) {
      const qsizetype end = text.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? n : end + 2;
    } else if (text[i] == u'\'') {
      qsizetype j = i + 1;
      while (j < n && text[j] != u'\'')
        j += text[j] == u'\\' ? 2 : 1;
      i = j + 1;
    } else if (text[i] == u'"') {
      QString literal;
      qsizetype j = i + 1;
      if (i > 0 && text[i - 1] == u'R') {
        const qsizetype open = text.indexOf(u'(', i);
        const QString close = u')' + text.mid(i + 1, open - i - 1) + u'"';
        const qsizetype end = text.indexOf(close, open);
        literal = text.mid(open + 1, end - open - 1);
        j = end + close.size();
      } else {
        while (j < n && text[j] != u'"')
          j += text[j] == u'\\' ? 2 : 1;
        literal = unescaped(text.mid(i + 1, j - i - 1));
        ++j;
      }
      if (lastEnd >= 0 && !out.isEmpty() && text.mid(lastEnd, i - lastEnd).trimmed().isEmpty())
        out.last() += literal;
      else
        out << literal;
      lastEnd = j;
      i = j;
    } else {
      ++i;
    }
  }
  return out;
}

QJsonObject table(const QString& language) {
  QFile file(QStringLiteral(":/strings/%1.json").arg(language));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object();
}

TEST(StringTableCoverageTest, LiteralsAreSplitAndJoinedAsTheCompilerDoes) {
  const QString source = QStringLiteral("// \"注释\"\nf(QStringLiteral(\"甲\" \"乙\"), '\"', "
                                        "R\"(丙\"丁)\"); /* \"戊\" */ g(\"a\\\"b\");");
  EXPECT_EQ(stringLiterals(source), (QStringList{"甲乙", "丙\"丁", "a\"b"}));
}

// The texts the code looks up: every string literal of src/ that holds Han characters, except
// in the files that carry a translation table of their own (their other columns are
// translations, never keys).
QStringList sourceTexts() {
  static const QRegularExpression han(QStringLiteral("[\\x{3400}-\\x{9FFF}]"));
  static const QStringList ownTables = {QStringLiteral("settings_appearance_localization.cpp")};
  QSet<QString> keys;
  QDirIterator files(QStringLiteral(OLVU_SOURCE_DIR "/src"), {"*.h", "*.cpp"}, QDir::Files,
                     QDirIterator::Subdirectories);
  while (files.hasNext()) {
    QFile file(files.next());
    if (ownTables.contains(QFileInfo(file).fileName())) continue;
    if (!file.open(QIODevice::ReadOnly)) continue;
    for (const QString& literal : stringLiterals(QString::fromUtf8(file.readAll())))
      if (literal.contains(han)) keys.insert(literal);
  }
  QStringList sorted(keys.begin(), keys.end());
  sorted.sort();
  return sorted;
}

// One key a line, its line breaks written as \n, so the list reads as the table's keys.
std::string keyList(const QStringList& keys) {
  std::string out;
  for (const QString& key : keys)
    out += "  " + QString(key).replace(QStringLiteral("\n"), QStringLiteral("\\n")).toStdString() +
           '\n';
  return out;
}

// A text missing from a table reaches the user untranslated (the simplified-Chinese source),
// so every text the code looks up, and every key of the source table, is in every table, and
// no table holds a key the source table lacks.
TEST(StringTableCoverageTest, EveryLookedUpTextIsInEveryTable) {
  const QStringList texts = sourceTexts();
  ASSERT_FALSE(texts.isEmpty());
  const QJsonObject source = table(QStringLiteral("zh-Hans"));
  QStringList missing;
  for (const QString& key : texts)
    if (!source.contains(key)) missing << key;
  EXPECT_TRUE(missing.isEmpty()) << "missing from zh-Hans.json:\n" << keyList(missing);

  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    const QString code = toRaw(language);
    if (language == AppInterfaceLanguage::FollowSystem || code == QLatin1String("zh-Hans"))
      continue;
    const QJsonObject translated = table(code);
    QStringList gaps;
    for (auto it = source.begin(); it != source.end(); ++it)
      if (!translated.contains(it.key())) gaps << it.key();
    gaps.sort();
    EXPECT_TRUE(gaps.isEmpty()) << code.toStdString() << ".json lacks " << gaps.size() << " of "
                                << source.size() << " texts:\n"
                                << keyList(gaps);
    // A key only a translation holds is a text built at run time that the source table
    // forgot: the tables hold one set of keys.
    QStringList extra;
    for (auto it = translated.begin(); it != translated.end(); ++it)
      if (!source.contains(it.key())) extra << it.key();
    extra.sort();
    EXPECT_TRUE(extra.isEmpty()) << "zh-Hans.json lacks what " << code.toStdString()
                                 << ".json holds:\n"
                                 << keyList(extra);
  }
}

// A translation that drops, adds or changes a placeholder fills the wrong argument or none:
// every table's entry holds the same placeholders as its key, in any order (a translation
// may number them to reorder them).
TEST(StringTableCoverageTest, EveryTranslationKeepsTheKeysPlaceholders) {
  static const QRegularExpression placeholder(
      QStringLiteral("%(?:\\d+\\$)?((?:\\.\\d+)?(?:ll|l)?[@dfsu])"));
  const auto placeholders = [](const QString& text) {
    QStringList found;
    for (auto it = placeholder.globalMatch(text); it.hasNext();)
      found << it.next().captured(1);
    found.sort();
    return found;
  };
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    if (language == AppInterfaceLanguage::FollowSystem) continue;
    const QString code = toRaw(language);
    const QJsonObject translated = table(code);
    EXPECT_FALSE(translated.isEmpty()) << code.toStdString();
    for (auto it = translated.begin(); it != translated.end(); ++it)
      EXPECT_EQ(placeholders(it.value().toString()), placeholders(it.key()))
          << code.toStdString() << ": " << it.key().toStdString();
  }
}

// This is a Linux desktop: no text names the Mac's file browser; its file manager is meant.
TEST(StringTableCoverageTest, NoTextNamesTheMacsFileBrowser) {
  for (AppInterfaceLanguage language : kAllAppInterfaceLanguages) {
    if (language == AppInterfaceLanguage::FollowSystem) continue;
    const QJsonObject translated = table(toRaw(language));
    for (auto it = translated.begin(); it != translated.end(); ++it)
      EXPECT_FALSE(it.value().toString().contains(QLatin1String("Finder")))
          << toRaw(language).toStdString() << ": " << it.key().toStdString();
  }
}

// The interface typeface is a CJK one: it draws curly quotes and apostrophes full width and
// the ellipsis as centred dots, so in a Latin-script text "l’interface" reads "l’  interface".
// Those tables use straight quotes and three full stops.
TEST(StringTableCoverageTest, LatinTablesUseNoMarksTheTypefaceDrawsFullWidth) {
  for (AppInterfaceLanguage language : {AppInterfaceLanguage::English, AppInterfaceLanguage::French,
                                        AppInterfaceLanguage::German}) {
    const QJsonObject translated = table(toRaw(language));
    ASSERT_FALSE(translated.isEmpty());
    for (auto it = translated.begin(); it != translated.end(); ++it)
      EXPECT_FALSE(it.value().toString().contains(QRegularExpression(QStringLiteral("[‘’“”„…]"))))
          << toRaw(language).toStdString() << ": " << it.value().toString().toStdString();
  }
}

} // namespace
} // namespace olvu
