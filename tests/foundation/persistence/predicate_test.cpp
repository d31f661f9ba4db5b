/*
 * Checks how predicates built from key expressions turn into SQL, by comparing the exact text and
 * values. Queries get placeholders with a separate list of binds, while index conditions get the
 * values written into the text. One test runs a predicate against a real store, and the last makes
 * sure that an attribute the entity doesn't have is refused.
 */
#include "foundation/persistence/persistence_fixture.h"
#include "foundation/persistence/predicate.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace olvu::persistence;

// One predicate with its expected SQL; the binds matter just to the query test, as an index
// condition has none.
struct Case {
  const char* name;
  Predicate predicate;
  QString sql;
  QVariantList binds;
};

TEST(PredicateTest, CompilesToBoundParameters) {
  const QDateTime date = QDateTime::fromSecsSinceEpoch(978307200 + 10, Qt::UTC);
  const QUuid uuid("{6ba7b810-9dad-11d1-80b4-00c04fd430c8}");
  const QString hostile = "x'); DROP TABLE ZNOTE; --";
  // Not equal compiles to IS NOT because in SQL a plain != against NULL yields NULL, which would
  // drop rows where the value is absent. The date lies 10 seconds after the start of 2001, hence
  // the bind 10.0.
  const Case cases[] = {
      {"all", Predicate(), "1", {}},
      {"text equality keeps outside text out of SQL",
       key("title") == hostile,
       "t.ZTITLE = ?",
       {hostile}},
      {"date as seconds since 2001", key("createdAt") >= date, "t.ZCREATEDAT >= ?", {10.0}},
      {"uuid as upper-case text",
       key("id") == uuid,
       "t.ZID = ?",
       {"6BA7B810-9DAD-11D1-80B4-00C04FD430C8"}},
      {"bool as integer", key("flag") == true, "t.ZFLAG = ?", {1ll}},
      {"absent value is a null test", key("deletedAt") == QVariant(), "t.ZDELETEDAT IS NULL", {}},
      {"not equal includes absent", key("title") != "a", "t.ZTITLE IS NOT ?", {"a"}},
      {"and / or / not",
       (key("flag") == false || key("count") < 3) && !key("deletedAt").notNull(),
       "((t.ZFLAG = ? OR t.ZCOUNT < ?) AND NOT (t.ZDELETEDAT IS NOT NULL))",
       {0ll, 3ll}},
      {"in list", key("count").in({1, 2}), "t.ZCOUNT IN (?, ?)", {1ll, 2ll}},
      {"empty in list matches nothing", key("count").in({}), "0", {}},
      {"contains", key("title").contains("%_"), "instr(t.ZTITLE, ?) > 0", {"%_"}},
      {"contains ignoring case",
       key("title").containsIgnoringCase("Ab"),
       "instr(lower(t.ZTITLE), lower(?)) > 0",
       {"Ab"}},
  };
  for (const Case& c : cases) {
    QString sql;
    QVariantList binds;
    ASSERT_TRUE(c.predicate.compile(noteEntity(), sql, binds)) << c.name;
    EXPECT_EQ(sql, c.sql) << c.name;
    EXPECT_EQ(binds, c.binds) << c.name;
  }
}

TEST(PredicateTest, IndexConditionWritesLiteralsAndBareColumns) {
  // SQLite allows no bound parameters in the WHERE clause of a partial index, so values must be
  // literals here and a quote inside a text has to be doubled.
  const Case cases[] = {
      {"quote doubled", key("title") == "it's", "ZTITLE = 'it''s'", {}},
      {"bool and null",
       key("flag") == true && key("deletedAt").isNull(),
       "(ZFLAG = 1 AND ZDELETEDAT IS NULL)",
       {}},
      {"or and in",
       key("count").in({1, 2}) || key("score") > 0.5,
       "(ZCOUNT IN (1, 2) OR ZSCORE > 0.5)",
       {}},
  };
  for (const Case& c : cases) {
    auto sql = c.predicate.indexCondition(noteEntity());
    ASSERT_TRUE(sql) << c.name;
    EXPECT_EQ(*sql, c.sql) << c.name;
  }
}

TEST(PredicateTest, ContainsIgnoringCaseMatchesRowsOfEitherCase) {
  TempDir dir;
  auto container = openTestContainer(dir.path());
  auto& context = *container->mainContext().value();
  // The first two titles contain the searched text in differing case. The third stops before the
  // hyphen and the fourth shares nothing with it, so the count is 2.
  for (const char* title : {"A1B2-c3d4", "a1b2-C3D4", "a1b2", "zzzz"}) {
    Note note;
    note.title = QString::fromLatin1(title);
    context.insert(note);
  }
  ASSERT_TRUE(context.save());
  auto count =
      context.fetchCount(FetchDescriptor<Note>(key("title").containsIgnoringCase("B2-C3")));
  ASSERT_TRUE(count);
  EXPECT_EQ(*count, 2);
}

TEST(PredicateTest, UnknownAttributeIsAnError) {
  QString sql;
  QVariantList binds;
  // A column name can't be bound like a value, so a key that matches no attribute must fail to
  // compile and never reach the SQL text.
  auto compiled = (key("title; DROP") == 1).compile(noteEntity(), sql, binds);
  ASSERT_FALSE(compiled);
  EXPECT_EQ(compiled.error().code, 1);
}

} // namespace
} // namespace olvu::test
