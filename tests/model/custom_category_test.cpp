/*
 * Checks the text form of a category id list, the rules for category names and the storing of
 * blacklist entries. Id lists are parsed into UUIDs and written back, so each case compares raw
 * text with its normal form. Names pass through trimming and a length limit, both when stored and
 * when two are compared. A blacklist entry, by contrast, keeps its values unchanged.
 */
#include "model/blacklist_app.h"
#include "model/custom_category_id_list.h"
#include "model/quick_paste_custom_category.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

namespace IDList = QuickPasteCustomCategoryIDList;

// Written in upper case because that is the normal form, and chosen so that kA sorts before kB.
const QString kA = "0A000000-0000-0000-0000-000000000000";
const QString kB = "0B000000-0000-0000-0000-000000000000";

struct IdListCase {
  const char* name;
  std::optional<QString> raw;
  std::optional<QString> normal;
};

TEST(CustomCategoryIDListTest, ReadsAndWritesNormalForm) {
  // Pieces are split at commas but not trimmed, so a blank before a UUID loses that piece. Braces
  // lose it as well, although QUuid itself can parse them. A list with no valid piece becomes
  // absent, never an empty string.
  const IdListCase cases[] = {
      {"absent", std::nullopt, std::nullopt},
      {"empty", "", std::nullopt},
      {"onlyCommas", ",,,", std::nullopt},
      {"sameUuidTwoCases", kA.toLower() + "," + kA, kA},
      {"descendingBecomesAscending", kB + "," + kA, kA + "," + kB},
      {"blankAroundPieceIsDropped", " " + kA + "," + kB, kB},
      {"bracesAreDropped", "{" + kA + "}", std::nullopt},
      {"emptyPiecesSkipped", "," + kB + ",," + kA + ",", kA + "," + kB},
  };
  for (const IdListCase& c : cases) {
    EXPECT_EQ(IDList::rawValue(IDList::ids(c.raw)), c.normal) << c.name;
  }
}

TEST(CustomCategoryIDListTest, NormalizedDropsRepeatsAndSorts) {
  const QUuid a = QUuid::fromString(kA), b = QUuid::fromString(kB);
  EXPECT_EQ(IDList::normalized({b, a, b, a}), (QList<QUuid>{a, b}));
  EXPECT_EQ(IDList::rawValue({}), std::nullopt);
}

TEST(CustomCategoryTest, InitialiserStoresNormalName) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Blanks are trimmed first, then ten characters are kept. An "e" with its combining accent
  // counts as one, so nine digits still fit after it.
  const std::pair<QString, QString> names[] = {
      {"abcdefghijKL", "abcdefghij"},
      {" \n 工作 \t", "工作"},
      {"   ", ""},
      {QString::fromUtf8("e\xCC\x81") + "123456789xyz",
       QString::fromUtf8("e\xCC\x81") + "123456789"},
  };
  for (const auto& [given, stored] : names) {
    const QuickPasteCustomCategory category(QUuid::createUuid(), given, 0, now, now);
    EXPECT_EQ(category.name, stored);
  }
  // Without a sync date the update time, 60 seconds on, is used. A sync date wins once set, even
  // though it is older here.
  QuickPasteCustomCategory category(QUuid::createUuid(), "x", 0, now, now.addSecs(60));
  EXPECT_EQ(category.resolvedSyncLastModifiedAt(), now.addSecs(60));
  category.syncLastModifiedAt = now;
  EXPECT_EQ(category.resolvedSyncLastModifiedAt(), now);
}

TEST(CustomCategoryTest, NamePolicyFoldsCaseAndAccentsNotWidth) {
  // Both names are cut to ten characters before comparison, so the two that differ only after
  // "0123456789" count as the same.
  const struct {
    QString a, b;
    bool same;
  } cases[] = {
      {"  Work \n", "Work", true},
      {"WORK", "work", true},
      {QString::fromUtf8("Café"), "cafe", true},
      {QString::fromUtf8("Ｗｏｒｋ"), "Work", false},
      {"0123456789-one", "0123456789-two", true},
      {"Work", "Works", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QuickPasteCustomCategoryNamePolicy::matches(c.a, c.b, "en_US"), c.same)
        << c.a.toStdString() << " / " << c.b.toStdString();
  }
}

TEST(BlacklistAppTest, StoresValuesAsGiven) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(5, Qt::UTC);
  const BlacklistApp app(" org.example.App ", "", when);
  EXPECT_EQ(app.bundleId, " org.example.App ");
  EXPECT_EQ(app.appName, "");
  EXPECT_EQ(app.addedDate, when);
}

} // namespace
} // namespace olvu
