/*
 * Checks that a regular file within the size limit is read whole, and that other paths give no
 * value instead of blocking or reading without end.
 */
#include "foundation/regular_file.h"

#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

TEST(RegularFile, ReadsOnlyBoundedRegularFiles) {
  test::TempDir dir;
  const QString plain = dir.write("plain.txt", "hello");
  const QString fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString linkToPlain = dir.file("link");
  ASSERT_TRUE(QFile::link(plain, linkToPlain));
  const QString linkToDevice = dir.file("zero");
  ASSERT_TRUE(QFile::link("/dev/zero", linkToDevice));

  struct Case {
    const char* label;
    QString path;
    qint64 limit;
    std::optional<QByteArray> expected;
  };
  // The limit is inclusive: five bytes pass at 5, and at 4 nothing comes back instead of the first
  // four bytes. Links are judged by their target. The proc entry gets a limit of 1 MiB, far above
  // its size, so its length is not what refuses it.
  const QList<Case> cases = {
      {"regular file", plain, 100, QByteArray("hello")},
      {"exactly at the limit", plain, 5, QByteArray("hello")},
      {"over the limit", plain, 4, std::nullopt},
      {"symlink to a regular file", linkToPlain, 100, QByteArray("hello")},
      {"fifo without writer (must not block)", fifo, 100, std::nullopt},
      {"symlink to a device", linkToDevice, 100, std::nullopt},
      {"directory", dir.path(), 100, std::nullopt},
      {"proc entry", "/proc/self/status", 1 << 20, std::nullopt},
      {"missing", dir.file("missing"), 100, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(readRegularFile(c.path, c.limit), c.expected);
  }
}

} // namespace
} // namespace olvu
