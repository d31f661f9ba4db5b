#include "foundation/persistence/persistence_fixture.h"
#include "foundation/persistence/predicate.h"

#include <gtest/gtest.h>

namespace olvu::test {
namespace {
using namespace olvu::persistence;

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
  };
  for (const Case& c : cases) {
    QString sql;
    QVariantList binds;
    ASSERT_TRUE(c.predicate.compile(noteEntity(), sql, binds)) << c.name;
    EXPECT_EQ(sql, c.sql) << c.name;
    EXPECT_EQ(binds, c.binds) << c.name;
  }
}

TEST(PredicateTest, UnknownAttributeIsAnError) {
  QString sql;
  QVariantList binds;
  auto compiled = (key("title; DROP") == 1).compile(noteEntity(), sql, binds);
  ASSERT_FALSE(compiled);
  EXPECT_EQ(compiled.error().code, 1);
}

} // namespace
} // namespace olvu::test
