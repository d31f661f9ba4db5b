/*
 * Checks that reading the start of a file stops at a cap and tells whether bytes were left, and
 * that paths to other things than regular files are refused.
 */
#include "foundation/regular_file.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace olvu {
namespace {

TEST(RegularFilePrefix, ReadsAtMostTheCapAndSaysWhetherItCut) {
  test::TempDir dir;
  const QString path = dir.write("a.txt", "0123456789");
  const auto cut = readRegularFilePrefix(path, 4);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->bytes, "0123");
  EXPECT_TRUE(cut->truncated);
  // A cap equal to the file's ten bytes is not a cut.
  const auto whole = readRegularFilePrefix(path, 10);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->bytes, "0123456789");
  EXPECT_FALSE(whole->truncated);
}

TEST(RegularFilePrefix, RefusesWhatIsNotARegularFileWithoutBlocking) {
  test::TempDir dir;
  const QString fifo = dir.file("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  // The pipe has no writer, so a plain blocking open would hang here.
  for (const QString& path : {fifo, dir.path(), dir.file("missing"), QStringLiteral("/dev/zero"),
                              QStringLiteral("/proc/self/status")}) {
    EXPECT_FALSE(readRegularFilePrefix(path, 100)) << path.toStdString();
    EXPECT_EQ(openRegularFileForReading(path), -1) << path.toStdString();
  }
}

} // namespace
} // namespace olvu
