/*
 * Checks zip archives by writing them to real files in a temporary folder and reading them back. A
 * writer is created for a target path, takes entries and puts the archive in place at commit; a
 * reader then opens that path and finds entries by name or index. These steps can fail, so each is
 * asserted before the next one uses its result. The failure tests begin with a complete archive or
 * an existing file, and check what is refused and what stays as it was.
 */
#include "foundation/zip/zip_library.h"
#include "foundation/zip/zip_reader.h"
#include "foundation/zip/zip_writer.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

using Compression = ZipWriter::Compression;
using Existing = ZipWriter::Existing;

// A file that cannot be opened reads as empty, so the caller cannot tell it from an empty file.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A producer handing out `bytes` in pieces of `piece` bytes.
ZipWriter::Producer pieces(QByteArray bytes, qsizetype piece) {
  // Shared ownership keeps the bytes alive for the views handed out, and lets the producer be
  // copied without copying them.
  auto owned = std::make_shared<QByteArray>(std::move(bytes));
  qsizetype at = 0;
  return [owned, piece, at]() mutable -> std::expected<QByteArrayView, Error> {
    // Past the end the minimum is 0 and the view is empty. For 250'000 bytes in pieces of 7777
    // there are 32 full views, then one of 1136, then empty ones.
    const QByteArrayView view =
        QByteArrayView(*owned).sliced(at, std::min(piece, owned->size() - at));
    at += view.size();
    return view;
  };
}

// Hidden entries are listed too, so a leftover whose name starts with a dot would show.
QStringList filesIn(const QString& dir) {
  return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// libzip opens at the first archive read or written (a suite of its own, so that it starts in
// a process that has touched no archive yet).
TEST(ZipLibraryLoading, OpensAtTheFirstArchive) {
  if (ZipLibrary::isOpen()) GTEST_SKIP() << "this process has libzip open already";
  test::TempDir dir;
  const QString target = dir.file("first.zip");
  auto writer = ZipWriter::create(target, Existing::Refuse);
  // Creating the writer is enough to open the library; no entry has been added yet.
  EXPECT_TRUE(ZipLibrary::isOpen());
  ASSERT_TRUE(writer);
  ASSERT_TRUE((*writer)->addBytes("a.txt", "first", Compression::Deflate));
  ASSERT_TRUE((*writer)->commit());
  auto reader = ZipReader::open(target);
  ASSERT_TRUE(reader);
  ASSERT_EQ((*reader)->entries().size(), 1u);
}

TEST(ZipArchive, WrittenEntriesReadBackWithTheirFacts) {
  test::TempDir dir;
  const QByteArray text = QByteArray("olvu ").repeated(50'000);
  const QString source = dir.write("source.bin", text.left(1000));
  const QString target = dir.file("out.zip");
  // A zero umask takes no permission bits away, so the 0600 expected below has to come from the
  // writer. The umask belongs to the whole process and is put back after the commit.
  const mode_t previous = ::umask(0);
  {
    auto writer = ZipWriter::create(target, Existing::Refuse);
    ASSERT_TRUE(writer);
    ASSERT_TRUE((*writer)->addDirectory("top"));
    ASSERT_TRUE((*writer)->addBytes("top/stored.bin", text, Compression::Store));
    ASSERT_TRUE((*writer)->addBytes("top/empty.bin", {}, Compression::Deflate));
    ASSERT_TRUE((*writer)->addFile("top/file.bin", source, Compression::Deflate));
    ASSERT_TRUE((*writer)->addStream("top/streamed.bin", pieces(text, 7777), Compression::Deflate));
    // Unlike the stream before it, this one states its total size in advance.
    ASSERT_TRUE((*writer)->addStream("top/sized.bin", pieces(text, 4096), Compression::Deflate,
                                     text.size()));
    ASSERT_TRUE((*writer)->commit());
  }
  ::umask(previous);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "private whatever the umask";
  EXPECT_EQ(filesIn(dir.path()), QStringList({"out.zip", "source.bin"})) << "no staging left";

  auto reader = ZipReader::open(target);
  ASSERT_TRUE(reader);
  struct Case {
    QString name;
    QByteArray bytes;
    // The zip format's method number: 0 is stored, 8 is deflate. -1 leaves the method unchecked,
    // here for the entry without bytes.
    int method;
  };
  const QList<Case> cases = {{"top/stored.bin", text, 0},
                             {"top/empty.bin", {}, -1},
                             {"top/file.bin", text.left(1000), 8},
                             {"top/streamed.bin", text, 8},
                             {"top/sized.bin", text, 8}};
  // Five files and the directory, which was added first and is therefore entry 0.
  ASSERT_EQ((*reader)->entries().size(), 6u);
  EXPECT_TRUE((*reader)->entries()[0].isDirectory());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const auto index = (*reader)->indexOf(c.name);
    ASSERT_TRUE(index);
    const ZipEntry& entry = (*reader)->entries()[static_cast<size_t>(*index)];
    EXPECT_EQ(entry.size, c.bytes.size());
    if (c.method >= 0) {
      EXPECT_EQ(entry.method, c.method);
    }
    ASSERT_TRUE(entry.unixMode);
    EXPECT_TRUE(S_ISREG(*entry.unixMode));
    EXPECT_FALSE(entry.isSymlink());
    const auto read = (*reader)->readEntry(*index, {});
    ASSERT_TRUE(read) << read.error().description.toStdString();
    EXPECT_EQ(*read, c.bytes);
  }
}

TEST(ZipArchive, TheTargetChangesOnlyWhenACompleteArchiveIsCommitted) {
  test::TempDir dir;
  struct Case {
    const char* label;
    Existing existing;
    bool producerFails;
    // Whether a new archive stands at the target afterwards; if not, the old bytes must still be
    // there.
    bool replaced;
  };
  const QList<Case> cases = {
      {"replace, complete", Existing::Replace, false, true},
      {"replace, producer fails", Existing::Replace, true, false},
      {"refuse an existing file", Existing::Refuse, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QString target = dir.write("old.zip", "old bytes");
    auto writer = ZipWriter::create(target, c.existing);
    if (c.existing == Existing::Refuse) {
      // The refusal comes from create, before any entry is taken, so this case has nothing to
      // commit.
      ASSERT_FALSE(writer);
      EXPECT_EQ(writer.error().code, EEXIST);
    } else {
      ASSERT_TRUE(writer);
      ASSERT_TRUE((*writer)->addBytes("a.txt", "aaa", Compression::Deflate));
      ZipWriter::Producer failing = []() -> std::expected<QByteArrayView, Error> {
        return std::unexpected(Error::posix(ENOSPC, "producer"));
      };
      if (c.producerFails) {
        // Adding the stream has to succeed although its producer fails: the error is expected from
        // commit.
        ASSERT_TRUE((*writer)->addStream("b.txt", failing, Compression::Store));
      }
      const auto committed = (*writer)->commit();
      EXPECT_EQ(committed.has_value(), c.replaced);
      if (!committed) {
        EXPECT_EQ(committed.error().code, ENOSPC) << "the producer's own error";
      }
    }
    EXPECT_EQ(readAll(target) == "old bytes", !c.replaced);
    EXPECT_EQ(filesIn(dir.path()), QStringList({"old.zip"})) << "no staging left";
  }
}

TEST(ZipArchive, AnEmptyArchiveIsAValidZip) {
  test::TempDir dir;
  const QString target = dir.file("empty.zip");
  auto writer = ZipWriter::create(target, Existing::Refuse);
  ASSERT_TRUE(writer && (*writer)->commit());
  auto reader = ZipReader::open(target);
  ASSERT_TRUE(reader);
  EXPECT_TRUE((*reader)->entries().empty());
}

// Offsets of the fields of the first local header and the first central directory header.
struct Headers {
  qsizetype local = -1;
  qsizetype central = -1;
};
// Finds each header by the first occurrence of its four-byte signature, or gives -1. The search
// looks at all bytes, so it suits a small archive whose packed data does not contain a signature.
Headers headersOf(const QByteArray& zip) {
  return {zip.indexOf(QByteArray("PK\x03\x04", 4)), zip.indexOf(QByteArray("PK\x01\x02", 4))};
}
// Overwrites four bytes, lowest first: 1000 is 0x3E8 and becomes E8 03 00 00. The array must reach
// at least to at + 3.
void putLe32(QByteArray& bytes, qsizetype at, quint32 value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
}

TEST(ZipArchive, ReadsAreHeldToTheDirectoryAndTheLimits) {
  test::TempDir dir;
  // Zeros pack very tightly: these 65'536 bytes exceed the cap of 1000 and the floor of 1024 set
  // below, and are far more than 10 times their packed size.
  const QByteArray zeros(64 * 1024, '\0');
  const QString good = dir.file("good.zip");
  {
    auto writer = ZipWriter::create(good, Existing::Refuse);
    ASSERT_TRUE(writer && (*writer)->addBytes("z.bin", zeros, Compression::Deflate) &&
                (*writer)->commit());
  }
  const QByteArray original = readAll(good);
  const Headers h = headersOf(original);
  ASSERT_GE(h.local, 0);
  ASSERT_GE(h.central, 0);

  struct Case {
    const char* label;
    std::function<void(QByteArray&)> damage;
    ZipReadLimits limits;
  };
  ZipReadLimits small;
  small.maxBytes = 1000;
  ZipReadLimits ratio;
  ratio.ratioFloorBytes = 1024;
  ratio.maxRatio = 10;
  const QList<Case> cases = {
      {"declared size smaller than what inflates",
       [&](QByteArray& z) {
         // The uncompressed size stands at offset 22 of the local header and 24 of the central
         // one. Both are changed alike, so the two headers agree and only the inflated data
         // contradicts them.
         putLe32(z, h.local + 22, 1000);
         putLe32(z, h.central + 24, 1000);
       },
       {}},
      {"declared size larger than what inflates",
       [&](QByteArray& z) {
         putLe32(z, h.local + 22, 70'000);
         putLe32(z, h.central + 24, 70'000);
       },
       {}},
      {"CRC unlike the data",
       [&](QByteArray& z) {
         // The checksum stands at offsets 14 and 16. The sizes stay right, so only a checksum
         // computed over the data can reveal the change.
         putLe32(z, h.local + 14, 0x12345678);
         putLe32(z, h.central + 16, 0x12345678);
       },
       {}},
      {"entry over the byte cap", [](QByteArray&) {}, small},
      {"entry over the ratio cap", [](QByteArray&) {}, ratio},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case damages a fresh copy, so changes do not add up from one case to the next.
    QByteArray bytes = original;
    c.damage(bytes);
    const QString path = dir.write("damaged.zip", bytes);
    auto reader = ZipReader::open(path);
    if (!reader) continue; // refused at the directory: as good
    EXPECT_FALSE((*reader)->readEntry(0, c.limits));
  }
  auto reader = ZipReader::open(good);
  ASSERT_TRUE(reader);
  // A failed read falls back to an empty array, which differs from the zeros and fails the check.
  EXPECT_EQ((*reader)->readEntry(0, {}).value_or(QByteArray()), zeros) << "the undamaged one reads";
}

TEST(ZipArchive, ForeignAndCutFilesAreRefusedWithLibzipsText) {
  test::TempDir dir;
  const QString good = dir.file("good.zip");
  {
    auto writer = ZipWriter::create(good, Existing::Refuse);
    ASSERT_TRUE(writer && (*writer)->addBytes("a", "abc", Compression::Deflate) &&
                (*writer)->commit());
  }
  struct Case {
    const char* label;
    QByteArray bytes;
  };
  // The central directory lies at the end of a zip, so the first half has a valid local header but
  // no directory to open it by.
  const QList<Case> cases = {{"not a zip", "hello, this is plain text"},
                             {"cut in half", readAll(good).left(readAll(good).size() / 2)},
                             {"empty file", {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto reader = ZipReader::open(dir.write("bad.zip", c.bytes));
    ASSERT_FALSE(reader);
    EXPECT_FALSE(reader.error().description.isEmpty());
    // The kind of refusal is told, so callers can say it in their own words.
    EXPECT_EQ(ZipReader::openRefusal(reader.error()), ZipReader::OpenRefusal::NotAnArchive);
  }
  EXPECT_FALSE(ZipReader::open(dir.path())) << "a folder is no archive";
}

} // namespace
} // namespace olvu
