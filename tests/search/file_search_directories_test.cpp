/*
 * Covers the folders chosen for file search, which are stored as bookmarks that know a folder by
 * more than its path. A folder is turned into a bookmark, added to a sorted list, repaired after
 * it has moved or vanished, and finally resolved into the scopes a search runs over. The tests
 * rename and delete real folders in a temporary directory, because the bookmarks depend on the
 * file system.
 */
#include "search/directory_bookmark.h"
#include "search/file_search_directories.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::TempDir;

const QDateTime kAddedAt(QDate(2026, 12, 15), QTime(6, 0), Qt::UTC);

class FileSearchDirectoriesTest : public ::testing::Test {
protected:
  // Creates the folder and returns its path in the normalized form that the stored entries use, so
  // the tests can compare strings directly.
  QString folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return normalizedFolderPath(dir.file(name));
  }
  QStringList paths(const QList<SearchableDirectoryScope>& scopes) {
    QStringList out;
    for (const auto& scope : scopes)
      out << scope.displayPath;
    return out;
  }

  TempDir dir;
  QList<SearchableDirectoryBookmark> list;
};

TEST_F(FileSearchDirectoriesTest, BookmarkFollowsARenameOnly) {
  const QString a = folder("a");
  const auto bookmark = makeDirectoryBookmark(a);
  ASSERT_TRUE(bookmark);
  EXPECT_EQ(resolveDirectoryBookmark(*bookmark)->path, a);
  EXPECT_FALSE(resolveDirectoryBookmark(*bookmark)->stale);

  // A rename keeps the folder's device and inode, which let the bookmark find it under its new
  // name in the same parent. The stale flag then marks that the stored path is out of date.
  ASSERT_TRUE(QDir().rename(a, dir.file("renamed")));
  const auto moved = resolveDirectoryBookmark(*bookmark);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->path, normalizedFolderPath(dir.file("renamed")));
  EXPECT_TRUE(moved->stale);

  // Another folder at the old path is not the one bookmarked; moved elsewhere it is lost.
  folder("a");
  // The original now has another parent, and the new folder at the old path has a different
  // identity. Returning that one would point the search at a folder that was not chosen, so there
  // must be no result.
  ASSERT_TRUE(QDir().rename(dir.file("renamed"), dir.file("a/inside")));
  EXPECT_FALSE(resolveDirectoryBookmark(*bookmark));

  // Unusable data gives no result: no bytes at all, a relative path, and text that is not JSON.
  for (const QByteArray& bytes : {QByteArray(),
                                  QByteArray("{\"path\":\"rel\",\"device\":\"1\","
                                             "\"inode\":\"2\"}"),
                                  QByteArray("not json")}) {
    EXPECT_FALSE(resolveDirectoryBookmark(bytes)) << bytes.constData();
  }
  EXPECT_FALSE(makeDirectoryBookmark(dir.write("file.txt", "x")));
}

TEST_F(FileSearchDirectoriesTest, AddingSortsAndRefusesTheSameFolderTwice) {
  const QString b = folder("b 10"), c = folder("B 9");
  QFile::link(b, dir.file("link"));
  // The rows run in order on one list, so each alreadyThere depends on the row that added the
  // folder. A trailing slash and a link both lead to the folder already stored as b.
  struct Case {
    QString path;
    AddFileSearchDirectoryOutcome outcome;
  } cases[] = {
      {b, AddFileSearchDirectoryOutcome::added},
      {b + "/", AddFileSearchDirectoryOutcome::alreadyThere},
      {dir.file("link"), AddFileSearchDirectoryOutcome::alreadyThere},
      {c, AddFileSearchDirectoryOutcome::added},
      {dir.file("missing"), AddFileSearchDirectoryOutcome::notAFolder},
      {dir.write("f.txt", "x"), AddFileSearchDirectoryOutcome::notAFolder},
      {"", AddFileSearchDirectoryOutcome::notAFolder},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(addFileSearchDirectory(list, row.path, kAddedAt), row.outcome)
        << row.path.toStdString();
  }
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0].displayPath, c); // digit runs by value, case ignored
  EXPECT_EQ(list[1].displayPath, b);
  EXPECT_EQ(list[0].addedAt, kAddedAt);
  // The return value tells whether an entry was removed; an unknown ID leaves the list as it is.
  EXPECT_TRUE(removeFileSearchDirectory(list, list[0].id));
  EXPECT_FALSE(removeFileSearchDirectory(list, QUuid::createUuid()));
  EXPECT_EQ(list.size(), 1);
}

TEST_F(FileSearchDirectoriesTest, RepairKeepsWhatNoLongerResolvesAsUnavailable) {
  const QString kept = folder("kept"), moved = folder("moved"), gone = folder("gone");
  // Whatever the order of adding, the list sorts to gone, kept, moved, which gives the indexes
  // used on `before` below.
  for (const QString& path : {kept, moved, gone})
    addFileSearchDirectory(list, path, kAddedAt);
  const auto untouched = repairFileSearchDirectories(list);
  EXPECT_FALSE(untouched.changed);
  EXPECT_TRUE(untouched.unavailable.isEmpty());

  const QList<SearchableDirectoryBookmark> before = list;
  ASSERT_TRUE(QDir().rename(moved, dir.file("a moved")));
  ASSERT_TRUE(QDir(gone).removeRecursively());
  const auto repair = repairFileSearchDirectories(list);
  EXPECT_TRUE(repair.changed);
  // The vanished folder keeps its entry and is named in `unavailable`, so it is not lost while it
  // cannot be reached. Sorted again, the list reads a moved, gone, kept.
  ASSERT_EQ(repair.list.size(), 3);
  EXPECT_EQ(repair.list[0].displayPath, normalizedFolderPath(dir.file("a moved")));
  EXPECT_EQ(repair.list[0].id, before[2].id); // "moved" was last, now first
  EXPECT_EQ(repair.list[0].addedAt, kAddedAt);
  // The repaired entry carries new bookmark data for the new path; the old data would still
  // resolve as stale.
  EXPECT_EQ(resolveDirectoryBookmark(repair.list[0].bookmarkData)->stale, false);
  EXPECT_EQ(repair.unavailable, QSet<QUuid>{before[0].id}); // "gone"
  // An entry that does not resolve gives no scope, so "gone" is left out here although it is still
  // in the list.
  EXPECT_EQ(paths(resolvedStoredFileSearchScopes(repair.list)),
            (QStringList{normalizedFolderPath(dir.file("a moved")), kept}));
}

TEST_F(FileSearchDirectoriesTest, WholeDiskScopeComesFirstOnceWhenAllowed) {
  const QString a = folder("a");
  addFileSearchDirectory(list, a, kAddedAt);
  // The list also holds "/" as an ordinary entry, so a whole-disk scope put in front must take its
  // place and not stand beside it.
  addFileSearchDirectory(list, "/", kAddedAt);
  struct Case {
    FileSearchScopeMode mode;
    bool access;
    QStringList expected;
  } cases[] = {
      {FileSearchScopeMode::fullDiskAccess, true, {"/", a}},
      {FileSearchScopeMode::fullDiskAccess, false, {"/", a}},
      {FileSearchScopeMode::accessibleDirectories, true, {"/", a}},
  };
  for (const Case& c : cases) {
    const auto scopes = resolvedFileSearchScopes(list, c.mode, c.access);
    EXPECT_EQ(paths(scopes), c.expected);
    // The paths are the same in all three rows, so the ID has to tell the built-in whole-disk
    // scope from the stored "/" entry. The built-in one is used when the mode asks for it and
    // access is granted.
    EXPECT_EQ(scopes.front().id == wholeDiskSearchScope().id,
              c.mode == FileSearchScopeMode::fullDiskAccess && c.access);
  }
  // Without access the mode adds no scope of its own, so an empty list leaves nothing to search.
  EXPECT_TRUE(resolvedFileSearchScopes({}, FileSearchScopeMode::fullDiskAccess, false).isEmpty());
}

} // namespace
} // namespace olvu
