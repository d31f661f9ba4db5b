/*
 * Drives PreviewCacheFolder over real files: pruning by age and total size, private modes and the
 * backup tag, refusal of an unfit folder found in place, the copy limit and the naming of copies.
 * The fixture gives a test a temporary folder and a cache path inside it where nothing exists yet,
 * and place() puts files there with a chosen size and age. The current time is passed in as kNow,
 * so ages are exact and no test waits for a clock. The two plain tests call static rules with
 * made-up values and touch no files.
 */
#include "preview/preview_cache_folder.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace olvu {
namespace {

// Whole seconds in UTC, so a file time set from it compares equal when read back.
const QDateTime kNow(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);

class PreviewCacheFolderTest : public ::testing::Test {
protected:
  test::TempDir temp;
  // Uses temp's path, so it must stay declared after it. The name matters too: prune leaves a
  // folder called anything else alone.
  PreviewCacheFolder folder{temp.file(QLatin1String(PreviewCacheFolder::kFolderName))};

  // A sparse file of `size` bytes whose last use was `age` before kNow.
  QString place(const QString& name, qint64 size, std::chrono::seconds age) {
    const QString path = folder.filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_TRUE(file.resize(size));
    file.close();
    const QDateTime at = kNow.addSecs(-qint64(age.count()));
    // ReadWrite keeps the size just set; opening with WriteOnly alone would truncate the file to
    // nothing.
    EXPECT_TRUE(file.open(QIODevice::ReadWrite));
    EXPECT_TRUE(file.setFileTime(at, QFileDevice::FileModificationTime));
    return path;
  }
  bool exists(const QString& name) const { return QFileInfo::exists(folder.filePath(name)); }
};

// The permission bits without the file type, to compare with values like 0700. stat follows a
// link, and a path that does not exist gives 0 from the zeroed struct.
mode_t modeOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

TEST_F(PreviewCacheFolderTest, PruningKeepsTheAgeAndSizeLimitsExactly) {
  using std::chrono::seconds;
  constexpr qint64 kLimit = PreviewCacheFolder::kMaxTotalBytes;
  struct Case {
    const char* what;
    std::vector<std::tuple<const char*, qint64, seconds>> files; // name, size, age
    std::vector<const char*> gone;
  };
  // Both limits are inclusive; three days are 3 * 86'400 = 259'200 seconds. One byte over: 11 +
  // (kLimit - 10) is kLimit + 1, so "old" goes and kLimit - 10 bytes remain. With a, b and c the
  // sum is about kLimit + 5; dropping a, the oldest, leaves about half the limit, so b has to
  // stay.
  const std::vector<Case> cases = {
      {"exactly three days unused stays", {{"a", 1, seconds(259'200)}}, {}},
      {"a second older goes", {{"a", 1, seconds(259'201)}}, {"a"}},
      {"exactly the size limit stays",
       {{"old", kLimit - 10, seconds(100)}, {"new", 10, seconds(1)}},
       {}},
      {"one byte over removes the least recently used",
       {{"old", 11, seconds(100)}, {"new", kLimit - 10, seconds(1)}},
       {"old"}},
      {"removal goes on until the rest fits",
       {{"a", kLimit / 2, seconds(30)}, {"b", kLimit / 2, seconds(20)}, {"c", 5, seconds(10)}},
       {"a"}},
      {"hidden files are never counted or removed",
       {{".hidden", kLimit + 1, seconds(999'999)}, {"x", 1, seconds(1)}},
       {}},
      {"the backup tag is never counted or removed",
       {{"CACHEDIR.TAG", kLimit + 1, seconds(999'999)}, {"x", 1, seconds(1)}},
       {}},
      {"files inside subfolders are never removed", {{"sub/old", 1, seconds(999'999)}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty folder. prepare() must create it: place() would make it with
    // the umask's mode, and prune leaves a folder open to others alone.
    QDir(folder.path()).removeRecursively();
    ASSERT_TRUE(folder.prepare());
    for (const auto& [name, size, age] : c.files)
      place(QString::fromLatin1(name), size, age);
    folder.prune(kNow);
    for (const auto& [name, size, age] : c.files) {
      // qstrcmp compares the text; == on two const char* would compare addresses.
      const bool expectGone = std::find_if(c.gone.begin(), c.gone.end(), [&](const char* g) {
                                return qstrcmp(g, name) == 0;
                              }) != c.gone.end();
      EXPECT_EQ(exists(QString::fromLatin1(name)), !expectGone) << name;
    }
  }
  // The subfolder comes from the last case, so that row has to stay last.
  EXPECT_TRUE(QFileInfo(folder.path() + QStringLiteral("/sub")).isDir());
}

TEST_F(PreviewCacheFolderTest, PruningNeverLeavesItsOwnFolder) {
  // The cache path is a link to a folder of the user's: nothing there is touched.
  test::TempDir elsewhere;
  const QString precious = elsewhere.write(QStringLiteral("old.txt"), "keep");
  QFile file(precious);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // A year is far past the three days, so the file would be removed if prune followed the link.
  ASSERT_TRUE(file.setFileTime(kNow.addYears(-1), QFileDevice::FileModificationTime));
  file.close();
  ASSERT_TRUE(QFile::link(elsewhere.path(), folder.path()));
  folder.prune(kNow);
  EXPECT_TRUE(QFileInfo::exists(precious));

  // A folder of another name is not ours to prune either.
  const PreviewCacheFolder other(elsewhere.path());
  other.prune(kNow);
  EXPECT_TRUE(QFileInfo::exists(precious));
}

TEST_F(PreviewCacheFolderTest, FilesArePrivateAndTheFolderIsTaggedForBackupTools) {
  // No prepare() comes before this: writeFile has to make the folder itself.
  const auto text = folder.writeFile(QStringLiteral("A.txt"), "hello", kNow);
  ASSERT_TRUE(text);
  const QString source = temp.write(QStringLiteral("report.pdf"), "%PDF-1.4 bytes");
  const auto copy = folder.copyFile(source, QStringLiteral("file-ab.pdf"), kNow);
  ASSERT_TRUE(copy);
  EXPECT_EQ(modeOf(folder.path()), 0700u);
  EXPECT_EQ(modeOf(*text), 0600u);
  EXPECT_EQ(modeOf(*copy), 0600u);
  QFile copied(*copy);
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), QByteArray("%PDF-1.4 bytes"));
  // The copy carries the time passed in, not the source's own, so its age for pruning counts from
  // this use.
  EXPECT_EQ(QFileInfo(*copy).lastModified().toUTC(), kNow);
  // The tag marks the folder itself: its parent may be the system's temporary folder.
  QFile tag(folder.filePath(QStringLiteral("CACHEDIR.TAG")));
  ASSERT_TRUE(tag.open(QIODevice::ReadOnly));
  EXPECT_TRUE(tag.readAll().startsWith("Signature: 8a477f597d28d172789f06886806bc55"));
  EXPECT_FALSE(QFileInfo::exists(temp.file(QStringLiteral("CACHEDIR.TAG"))));
  // Only the files themselves and the tag are in the folder: no temporary was left behind.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

// The folder may sit where every user can write (the system's temporary folder), so one found
// in place is used only when it is already this user's private folder: never made private
// after the fact, never followed through a link. A refused folder gets nothing written,
// offers nothing it holds and is not pruned.
TEST_F(PreviewCacheFolderTest, AFolderFoundInPlaceIsUsedOnlyWhenItIsTheUsersPrivateOne) {
  test::TempDir elsewhere;
  // Mode 0700, so that the link row is refused for being a link and not for the mode of the folder
  // it names.
  ASSERT_TRUE(QFile::setPermissions(
      elsewhere.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
  struct Case {
    const char* what;
    std::function<void(const QString& path)> make; // none: nothing is there
    bool used;
  };
  const auto folderOfMode = [](mode_t mode) {
    return [mode](const QString& path) {
      // mkdir's mode is cut by the umask (under 022, 0777 becomes 0755), so chmod sets the exact
      // bits afterwards.
      ASSERT_EQ(::mkdir(QFile::encodeName(path).constData(), 0700), 0);
      ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
    };
  };
  const std::vector<Case> cases = {
      {"nothing there: made private", {}, true},
      {"the user's private folder", folderOfMode(0700), true},
      {"open to everyone", folderOfMode(0777), false},
      {"readable by others", folderOfMode(0755), false},
      {"others may enter", folderOfMode(0701), false},
      {"the group may write", folderOfMode(0730), false},
      {"a link to a private folder",
       [&](const QString& path) { ASSERT_TRUE(QFile::link(elsewhere.path(), path)); }, false},
      {"a file", [](const QString& path) { ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly)); },
       false},
  };
  const QString planted = QStringLiteral("file-ab.pdf");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir parent;
    const PreviewCacheFolder found(parent.file(QLatin1String(PreviewCacheFolder::kFolderName)));
    if (c.make) c.make(found.path());
    // A year-old file put there first (through the link, into the folder it names).
    const bool isFolder = QFileInfo(found.path()).isDir();
    if (isFolder) {
      QFile file(found.filePath(planted));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("planted");
      // Closed before the time is set: buffered bytes written out later would renew it.
      file.close();
      ASSERT_TRUE(file.open(QIODevice::ReadWrite));
      ASSERT_TRUE(file.setFileTime(kNow.addYears(-1), QFileDevice::FileModificationTime));
    }
    // Taken before prepare(), to show that a refused folder is not quietly given another mode.
    const mode_t modeBefore = modeOf(found.path());

    EXPECT_EQ(found.prepare(), c.used);
    EXPECT_EQ(found.isPrivate(), c.used);
    EXPECT_EQ(found.writeFile(QStringLiteral("A.txt"), "hello", kNow).has_value(), c.used);
    EXPECT_EQ(QFileInfo::exists(found.filePath(QStringLiteral("CACHEDIR.TAG"))), c.used);
    EXPECT_FALSE(QFileInfo::exists(parent.file(QStringLiteral("CACHEDIR.TAG"))));
    if (!c.used) {
      EXPECT_EQ(modeOf(found.path()), modeBefore) << "left as it was found";
      EXPECT_FALSE(found.hasRegularFile(planted));
      found.prune(kNow);
      // The planted file is a year old, so it outlives this prune only because the folder is
      // refused. In the row with a plain file nothing was planted, and nothing can exist below it.
      EXPECT_EQ(QFileInfo::exists(found.filePath(planted)), isFolder);
    }
    // Nothing was written through the link.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              QFileInfo(found.path()).isSymLink() ? QStringList{planted} : QStringList{});
    // Unlike parent, elsewhere is shared by the rows, so it is emptied for the next one.
    QFile::remove(elsewhere.file(planted));
  }
}

// Mode and owner are passed as numbers, so foreign owners can be tried without changing a real
// file's owner. The owner's own bits do not decide (0500 passes), a single bit for the group or
// others is enough to refuse (0710, 0702), and a folder of root's is refused like another user's.
TEST(PreviewCacheFolderRule, OnlyAFolderOfTheUsersOwnWithNoAccessForOthersIsPrivate) {
  struct Case {
    mode_t mode;
    uid_t owner;
    bool isPrivate;
  };
  constexpr uid_t kUser = 1000;
  for (const Case& c : {Case{S_IFDIR | 0700, kUser, true}, Case{S_IFDIR | 0500, kUser, true},
                        Case{S_IFDIR | 0700, 1001, false}, Case{S_IFDIR | 0700, 0, false},
                        Case{S_IFDIR | 0710, kUser, false}, Case{S_IFDIR | 0702, kUser, false},
                        Case{S_IFDIR | 01777, kUser, false}, Case{S_IFLNK | 0700, kUser, false},
                        Case{S_IFREG | 0600, kUser, false}}) {
    EXPECT_EQ(PreviewCacheFolder::isPrivateFolder(c.mode, c.owner, kUser), c.isPrivate)
        << std::oct << c.mode << " owner " << std::dec << c.owner;
  }
}

TEST_F(PreviewCacheFolderTest, OnlyRegularFilesUpToTheLimitAreCopied) {
  // Nobody writes to this pipe, so a blocking open for reading would hang the test instead of
  // refusing the file.
  const QString fifo = temp.file(QStringLiteral("pipe.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString big = temp.file(QStringLiteral("big.bin"));
  const QString atLimit = temp.file(QStringLiteral("limit.bin"));
  // resize makes sparse files, so these sizes take next to no disk. The 65 MiB one must be over
  // the limit; the other sits exactly on it and is still copied.
  for (const auto& [path, size] : {std::pair{big, 65 * qint64(1 << 20)},
                                   std::pair{atLimit, PreviewCacheFolder::kMaxCopyBytes}}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
  }
  ASSERT_TRUE(folder.prepare());
  const QString inside = folder.filePath(QStringLiteral("file-1.txt"));
  ASSERT_TRUE(folder.writeFile(QStringLiteral("file-1.txt"), "x", kNow));

  struct Case {
    QString source;
    bool copied;
  };
  for (const Case& c :
       {Case{fifo, false}, Case{big, false}, Case{temp.path(), false}, Case{inside, false},
        Case{temp.file(QStringLiteral("missing")), false}, Case{atLimit, true}}) {
    SCOPED_TRACE(c.source.toStdString());
    // The two must agree, so that a yes from shouldCopy is not followed by a refusal from
    // copyFile.
    EXPECT_EQ(folder.shouldCopy(c.source), c.copied);
    EXPECT_EQ(folder.copyFile(c.source, QStringLiteral("file-2.bin"), kNow).has_value(), c.copied);
  }
}

TEST(PreviewCacheFolderNames, ForeignNamesNeverShapeOurs) {
  struct Case {
    QString hash;
    QString path;
    std::optional<QString> name;
  };
  const QString hash = QStringLiteral("0123456789abcdef0123456789abcdef");
  // A plain extension such as .pdf is kept, while one with a letter outside ASCII is dropped. In
  // the third path the last dot is followed by a slash, which must not reach the name. The hash
  // becomes part of the name, so one holding "../", or an empty one, gives no name at all.
  for (const Case& c : {
           Case{hash, QStringLiteral("/a/report.pdf"), "file-" + hash + ".pdf"},
           Case{hash, QStringLiteral("/a/Makefile"), "file-" + hash},
           Case{hash, QStringLiteral("/a/x.p/../../etc"), "file-" + hash},
           Case{hash, QStringLiteral("/a/x.t\u00e9xt"), "file-" + hash},
           Case{QStringLiteral("../../x"), QStringLiteral("/a/b.txt"), std::nullopt},
           Case{QString(), QStringLiteral("/a/b.txt"), std::nullopt},
       }) {
    EXPECT_EQ(PreviewCacheFolder::fileCopyName(c.hash, c.path), c.name) << c.path.toStdString();
  }
}

} // namespace
} // namespace olvu
