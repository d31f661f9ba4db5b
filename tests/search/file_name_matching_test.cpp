/*
 * Follows a typed query through name search: it is split into folded patterns, these are matched
 * against names, and the hits are graded and ordered. The matcher, grader and sorter are fed the
 * output of fileNameSearchPatterns, so an error in building patterns shows up in their tests too.
 * The last two tests cover the JSON form of the stored folder list and the raw strings of the
 * search modes.
 */
#include "search/file_name_pattern.h"
#include "search/file_name_ranking.h"
#include "search/file_search_types.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Q = FileNameMatchQuality;

// Adds the regular expression after a "|" when there is one, so a row shows whether a word counts
// as a wildcard: "report" stays bare, "rep*rt" gives "rep*rt|rep.rt".
QStringList values(const QList<FileNameSearchPattern>& patterns) {
  QStringList out;
  for (const auto& p : patterns)
    out << (p.regexPattern ? p.normalizedValue + "|" + *p.regexPattern : p.normalizedValue);
  return out;
}

TEST(FileNamePatterns, WordsFoldAndWildcardsBecomeExpressions) {
  // A single star stands for exactly one character, a run of stars for at least as many as it has:
  // "a***b" becomes "a.{2,}.b", two or more and then one more. The bracket in "[*" is escaped to
  // stand for itself, and a repeated word stays in the list twice.
  struct Case {
    QString query;
    QStringList expected; // value|regex
  } cases[] = {
      {"Report   2024", {"report", "2024"}},
      {QString::fromUtf8("\xef\xbc\x8a"), {"*|."}},
      {QString::fromUtf8("résumé RESUME"), {"resume", "resume"}},
      {QString::fromUtf8("\xef\xbc\xa1"), {QString::fromUtf8("\xef\xbd\x81")}}, // width kept
      {"a***b", {"a***b|a.{2,}.b"}},
      {"rep*rt", {"rep*rt|rep.rt"}},
      {"[*", {"[*|\\[."}},
      {"--", {"--"}},
      {"   ", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values(fileNameSearchPatterns(c.query)), c.expected) << c.query.toStdString();
  }
}

TEST(FileNamePatterns, NameMatchesThroughEveryForm) {
  // Names also match through pinyin and initials: 文件资料 is found by "wenjian" and by "wjzl". The
  // star in "rep*rt" takes one character, so "repoort" needs "rep**rt". Words may come in any
  // order, but the letters of an initials query may not, so "bq" misses Quarterly-Budget. A
  // full-width query does not match an ASCII name.
  struct Case {
    QString name;
    QString query;
    bool matches;
  } cases[] = {
      {QString::fromUtf8("文件资料.pdf"), QString::fromUtf8("文件"), true},
      {QString::fromUtf8("文件资料.pdf"), "wenjian", true},
      {QString::fromUtf8("文件资料.pdf"), "wjzl", true},
      {QString::fromUtf8("文件资料.pdf"), "wen jian", true},
      {QString::fromUtf8("文件夹"), "wj*", true},
      {"report.txt", "rep*rt", true},
      {"repoort.txt", "rep*rt", false},
      {"repoort.txt", "rep**rt", true},
      {"a[1].txt", "[", true},
      {"a--b", "--", true},
      {QString::fromUtf8("Résumé.doc"), "resume", true},
      {"Report 2024.pdf", "2024 report", true},
      {"Report.pdf", "report 2025", false},
      // ASCII names through their compact and initials forms.
      {"Quarterly-Budget_Plan.txt", "QBPT", true},
      {"Quarterly-Budget.txt", "quarterlybudget", true},
      {"Quarterly-Budget.txt", "qb*", true},
      {"Quarterly-Budget.txt", "bq", false},
      {"report.txt", QString::fromUtf8("ｒｅｐｏｒｔ"), false},
  };
  for (const Case& c : cases) {
    const CompiledFileNamePatterns patterns(fileNameSearchPatterns(c.query));
    EXPECT_EQ(patterns.matchesName(c.name), c.matches)
        << c.name.toStdString() << " / " << c.query.toStdString();
  }
}

TEST(FileNameRanking, GradesFollowTheTable) {
  // The number is the position of the hit: "Report" starts at 7 in MonthlyReport, and "jian" at 3
  // in the pinyin "wenjian". The wildcard "p*an" carries 0 although it matches "repian" from 2. A
  // word that does not match gets the default grade.
  struct Case {
    QString name;
    QString word;
    FileNameMatchGrade grade;
  } cases[] = {
      {"report", "report", {Q::exactName, 0}},
      {"Report.PDF", "report", {Q::exactBaseName, 0}},
      {"report-2024.txt", "report", {Q::namePrefix, 0}},
      {"MonthlyReport.docx", "report", {Q::wordBoundary, 7}},
      {"my_report.txt", "report", {Q::wordBoundary, 3}},
      {"myreport.txt", "report", {Q::nameSubstring, 2}},
      {QString::fromUtf8("文件.txt"), "wj", {Q::pinyinPrefix, 0}},
      {QString::fromUtf8("文件.txt"), "jian", {Q::pinyinSubstring, 3}},
      {QString::fromUtf8("文件.txt"), "xyz", {}},
      {"report.txt", "rep*rt", {Q::wildcardMatch, 0}},
      {QString::fromUtf8("热片.txt"), "p*an", {Q::pinyinSubstring, 0}},
  };
  for (const Case& c : cases) {
    const auto patterns = fileNameSearchPatterns(c.word);
    // The check below grades patterns[0] alone, so a row's word must not split into several.
    ASSERT_EQ(patterns.size(), 1);
    EXPECT_EQ(fileNameMatchQuality(c.name, patterns[0]), c.grade) << c.name.toStdString();
  }
}

// Builds a hit by hand without creating a file, so the order in the tests below has to come from
// the path, date and folder flag given here.
FileSearchResultItem hit(const QString& path, bool folder = false,
                         std::optional<QDateTime> date = std::nullopt) {
  const QString name = path.section('/', -1);
  return {path, QUrl::fromLocalFile(path), name, path, std::nullopt, std::nullopt, date, folder};
}

QStringList paths(const QList<FileSearchResultItem>& hits) {
  QStringList out;
  for (const auto& h : hits)
    out << h.path;
  return out;
}

TEST(FileNameRanking, OrderRules) {
  const QDateTime older(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  const QDateTime newer = older.addDays(1);
  // Every row lists its hits in reverse of the expected order, so an unsorted result fails. In the
  // first row /x/abcd matches "abcd" exactly but "bc" only as a substring, and that worst grade
  // puts it behind "abcd bcx", where "bc" starts a word. In the last row "r*port" matches the
  // pinyin "report" of 热port, which ranks above a wildcard hit on the name itself.
  struct Case {
    const char* label;
    QString query;
    QList<FileSearchResultItem> hits;
    QStringList expected;
  } cases[] = {
      {"worst grade before total",
       "abcd bc",
       {hit("/x/abcd"), hit("/x/abcd bcx")},
       {"/x/abcd bcx", "/x/abcd"}},
      {"shallower first",
       "report",
       {hit("/a/b/report"), hit("/a/report")},
       {"/a/report", "/a/b/report"}},
      {"folder first",
       "report",
       {hit("/a/report"), hit("/b/report", true)},
       {"/b/report", "/a/report"}},
      {"newer first",
       "report",
       {hit("/a/report", false, older), hit("/b/report", false, newer)},
       {"/b/report", "/a/report"}},
      {"numbers by value", "file", {hit("/a/file10"), hit("/a/file2")}, {"/a/file2", "/a/file10"}},
      {"pinyin wildcard before direct wildcard",
       "r*port",
       {hit("/a/report.txt"), hit(QString::fromUtf8("/a/热port"))},
       {QString::fromUtf8("/a/热port"), "/a/report.txt"}},
  };
  for (const Case& c : cases) {
    const CompiledFileNamePatterns patterns(fileNameSearchPatterns(c.query));
    EXPECT_EQ(paths(sortedFileNameResults(c.hits, patterns, 200)), c.expected) << c.label;
  }
}

// The split is stable: b and d move ahead of a and c without either pair being reordered, so an
// earlier ranking survives inside each group.
TEST(FileNameRanking, FoldersFirstKeepsEachGroupsOrder) {
  const QList<FileSearchResultItem> hits{hit("/a"), hit("/b", true), hit("/c"), hit("/d", true)};
  EXPECT_EQ(paths(foldersFirst(hits)), (QStringList{"/b", "/d", "/a", "/c"}));
}

TEST(FileSearchTypes, BookmarkListCoding) {
  const SearchableDirectoryBookmark entry{QUuid::createUuid(), "/home/a/Docs", "\x01\x02",
                                          QDateTime(QDate(2026, 1, 2), QTime(3, 4), Qt::UTC)};
  const QByteArray json = encodeSearchableDirectoryBookmarks({entry});
  const QJsonObject object = QJsonDocument::fromJson(json).array().at(0).toObject();
  // QJsonObject returns its keys sorted, so this pins the set of names and not the order in which
  // they are written.
  EXPECT_EQ(object.keys(), (QStringList{"addedAt", "bookmarkData", "displayPath", "id"}));
  EXPECT_EQ(object.value("id").toString(), entry.id.toString(QUuid::WithoutBraces).toUpper());
  EXPECT_EQ(decodeSearchableDirectoryBookmarks(json), QList{entry});

  // A bad entry makes the list undecodable instead of being skipped: a missing addedAt, an ID that
  // is no UUID, a number as displayPath. The last text is an object where an array is needed.
  const char* broken[] = {
      R"([{"id":"B44A8A29-3A0D-4A9B-A25D-66DB6E1F98A4","displayPath":"/a","bookmarkData":"AA=="}])",
      R"([{"id":"not-a-uuid","displayPath":"/a","bookmarkData":"AA==","addedAt":1}])",
      R"([{"id":"B44A8A29-3A0D-4A9B-A25D-66DB6E1F98A4","displayPath":1,"bookmarkData":"AA==","addedAt":1}])",
      R"({"id":"x"})",
  };
  for (const char* text : broken) {
    EXPECT_FALSE(decodeSearchableDirectoryBookmarks(text)) << text;
  }
}

// Raw strings are matched with their case, and an unknown or empty one gives no value rather than
// a default mode.
TEST(FileSearchTypes, RawValues) {
  EXPECT_EQ(fileSearchModeFromRaw("fullText"), FileSearchMode::fullText);
  EXPECT_FALSE(fileSearchModeFromRaw("FullText"));
  EXPECT_FALSE(fileSearchModeFromRaw(""));
  EXPECT_EQ(fileSearchScopeModeFromRaw("accessibleDirectories"),
            FileSearchScopeMode::accessibleDirectories);
  EXPECT_EQ(fileSearchScopeModeFromRaw("fullDiskAccess"), FileSearchScopeMode::fullDiskAccess);
  EXPECT_FALSE(fileSearchScopeModeFromRaw("other"));
}

} // namespace
} // namespace olvu
