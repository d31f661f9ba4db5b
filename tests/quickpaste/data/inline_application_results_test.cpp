/*
 * Checks how typed text is turned into a ranked list of applications, and how the inline results
 * object keeps a selection and launches it. Ranking compares the query with the name and its
 * pinyin, where a lower rank is better and ties go by name. The results object reaches the outside
 * through a set of services, replaced here by lambdas that record their calls in Launches.
 * Selections of applications and of files are kept apart, and each falls back to a usable first
 * result.
 */
#include "quickpaste/data/inline_application_ranking.h"
#include "quickpaste/data/quick_paste_inline_results.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Fills the normalized name and the pinyin token as well, since ranking reads prepared fields.
// With an empty name both come from the bundle id, which is how "nameless" can be found.
InstalledApplicationRecord app(const QString& bundleId, const QString& name) {
  InstalledApplicationRecord record;
  record.bundleId = bundleId;
  record.appName = name;
  record.appPath = "/usr/share/applications/" + bundleId + ".desktop";
  record.normalizedDisplayName =
      InstalledApplicationRecord::normalizedDisplayNameFor(name.isEmpty() ? bundleId : name);
  record.cachedPinyinToken = PinyinToken::of(name.isEmpty() ? bundleId : name);
  return record;
}

QStringList ids(const QList<InstalledApplicationRecord>& records) {
  QStringList out;
  for (const auto& record : records)
    out.append(record.bundleId);
  return out;
}

TEST(InlineApplicationRanking, RanksByTheTableThenByName) {
  const QList<InstalledApplicationRecord> apps = {
      app("notes-pro", "Notes Pro"), app("notes", "Notes"), app("app10", "App 10"),
      app("app2", "App 2"),          app("wechat", "微信"), app("weather", "天气"),
      app("nameless", ""),           app("abcd", "Abcd"),   app("cafe", "Café Menu"),
  };
  struct Case {
    QString query;
    QStringList expected;
  };
  const Case cases[] = {
      // The exact name first, then names that start with the query.
      {"notes", {"notes", "notes-pro"}},
      // Ties by the file manager's order: 2 before 10.
      {"app ", {"app2", "app10"}},
      // Diacritics and case ignored.
      {"CAFE", {"cafe"}},
      // Pinyin: full prefix (3) before initials prefix (4) before full contains (5).
      {"wei", {"wechat"}},
      {"tq", {"weather"}},
      {"xin", {"wechat"}},
      {"q", {"weather"}}, // only the initials contain it
      // Wildcards: anywhere in the name, one character per "*"; the full-width one alike.
      {"a*c", {"abcd"}},
      {QStringLiteral("a\uFF0Ac"), {"abcd"}},
      // An empty name takes part through its bundle id.
      {"namel*ss", {"nameless"}},
      {"   ", {}},
      {"zzz", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ids(rankedInlineApplications(apps, c.query, 8)), c.expected) << c.query.toStdString();
  }
  // More than three of these names contain an "a", so the size shows the limit at work.
  EXPECT_EQ(ids(rankedInlineApplications(apps, "a", 3)).size(), 3);
}

TEST(InlineApplicationRanking, WildcardsRankOnlyTwoFiveOrSix) {
  const auto query = InlineApplicationQuery::make("w*i");
  ASSERT_TRUE(query);
  // The name itself fits the pattern: w, one character, i.
  EXPECT_EQ(query->rank(app("wxi", "wxi")), 2);
  EXPECT_EQ(query->rank(app("wechat", "微信")), 5); // "wei xin"
  // The initials "wx" fit this pattern too, but the full pinyin is tried with the better rank, so
  // the answer is 5.
  const auto initials = InlineApplicationQuery::make("w*");
  EXPECT_EQ(initials->rank(app("wechat", "微信")), 5);
  EXPECT_EQ(InlineApplicationQuery::make("notes")->rank(app("notes", "Notes")), 0);
}

TEST(InlineApplicationRanking, MovesTheSelectionWithWrapAround) {
  const QStringList three = {"a", "b", "c"};
  struct Case {
    std::optional<QString> selected;
    int step;
    std::optional<QString> expected;
  };
  // A selection that is absent or no longer listed counts as the first entry: one step forward
  // gives "b", one step back wraps to "c". Steps longer than the list wrap as well: from "a", -4
  // lands on index -4 + 6 = 2, which is "c".
  const Case cases[] = {
      {std::nullopt, 1, "b"}, {std::nullopt, -1, "c"}, {"c", 1, "a"},
      {"gone", 1, "b"},       {"a", -4, "c"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(movedInlineSelection(three, c.selected, c.step), c.expected);
  EXPECT_EQ(movedInlineSelection({}, QString("a"), 1), std::nullopt);
}

// What the services were asked to do. The lambdas hold a reference to it, so it must be declared
// before the results object and outlive it.
struct Launches {
  QList<QStringList> applications;
  QList<QUrl> files;
  int preloads = 0;
  int cancels = 0;
};

QuickPasteInlineResults::Services services(Launches& launches,
                                           QList<InstalledApplicationRecord> apps) {
  QuickPasteInlineResults::Services s;
  // Holds its own copy of the list, because the parameter is gone by the time the results object
  // asks.
  s.installedApplications = [apps] { return apps; };
  s.launchApplication = [&launches](const QUrl& url, const QString& id, const QString& name) {
    launches.applications.append({url.toLocalFile(), id, name});
  };
  s.openFileSearchURL = [&launches](const QUrl& url) {
    launches.files.append(url);
    return true;
  };
  s.preloadIcons = [&launches](qsizetype) { ++launches.preloads; };
  s.cancelIconPreload = [&launches] { ++launches.cancels; };
  return s;
}

TEST(QuickPasteInlineResults, KeepsTheSelectionOnlyForTheSameQuery) {
  Launches launches;
  QuickPasteInlineResults results(
      services(launches, {app("notes", "Notes"), app("notebook", "Notebook"), app("vim", "")}));
  // The blanks around the query are dropped. Both names start with "no", so the order is by name.
  EXPECT_EQ(ids(results.updateApplicationResults(" no ", 8)), (QStringList{"notebook", "notes"}));
  EXPECT_EQ(results.applicationQuery(), "no");
  // Nothing has been selected yet, so the selection resolves to the first result.
  EXPECT_EQ(results.resolvedApplicationSelection()->bundleId, "notebook");
  EXPECT_TRUE(results.moveApplicationSelection(1));
  EXPECT_EQ(results.selectedApplicationBundleID(), "notes");
  results.updateApplicationResults("no", 8);
  EXPECT_EQ(results.selectedApplicationBundleID(), "notes");
  // "notes" is still among the results for "not", but a changed query drops the selection all the
  // same.
  results.updateApplicationResults("not", 8);
  EXPECT_EQ(results.selectedApplicationBundleID(), std::nullopt);
  EXPECT_EQ(launches.preloads, 3);

  // With no selection left, the launch takes the first result, notebook.
  EXPECT_TRUE(results.launchApplicationSelection());
  EXPECT_EQ(launches.applications.last(),
            (QStringList{"/usr/share/applications/notebook.desktop", "notebook", "Notebook"}));

  // A blank query clears the results and cancels the icon preload instead of starting a fourth
  // one.
  EXPECT_TRUE(results.updateApplicationResults(" \n", 8).isEmpty());
  EXPECT_TRUE(results.applicationResults().isEmpty());
  EXPECT_EQ(launches.cancels, 1);
  EXPECT_FALSE(results.launchApplicationSelection());
  EXPECT_FALSE(results.moveApplicationSelection(1));
}

TEST(QuickPasteInlineResults, OpensTheSelectedFileOrTheFirstWithAURL) {
  Launches launches;
  QuickPasteInlineResults results(services(launches, {}));
  EXPECT_FALSE(results.launchFileSelection());
  results.fileResultIDs.set({"one", "two", "three"});
  results.fileResultURLsByID.set(
      {{"two", QUrl::fromLocalFile("/tmp/two")}, {"three", QUrl::fromLocalFile("/tmp/three")}});
  // "one" has no URL, so the launch moves on to "two", the first that has one. The selection
  // itself stays on "one", which is why a move by 2 below reaches "three".
  results.selectedFileResultID.set(QString("one"));
  EXPECT_TRUE(results.launchFileSelection());
  EXPECT_EQ(launches.files.last(), QUrl::fromLocalFile("/tmp/two"));
  EXPECT_TRUE(results.moveFileSelection(2));
  EXPECT_TRUE(results.launchFileSelection());
  EXPECT_EQ(launches.files.last(), QUrl::fromLocalFile("/tmp/three"));
  results.fileResultURLsByID.set({});
  EXPECT_FALSE(results.launchFileSelection());
}

} // namespace
} // namespace olvu
