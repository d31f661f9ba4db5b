#include "foundation/private_file.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace olvu {
namespace {

QByteArray contents(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Both writers replace the file whole, owner-only, and leave no temporary file behind; a
// write that cannot happen keeps the old file and says so.
TEST(PrivateFileTest, ReplacesTheFileWholeOwnerOnlyOrLeavesItAsItWas) {
  test::TempDir dir;
  const QString path = dir.write("marker.json", "old bytes, longer than the new ones");
  QFile::setPermissions(path,
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  for (const bool flushed : {true, false}) {
    SCOPED_TRACE(flushed ? "flushed" : "unflushed");
    const QByteArray bytes = flushed ? QByteArray("{\"a\":1}") : QByteArray("{\"b\":2}");
    EXPECT_TRUE(flushed ? writePrivateFile(path, bytes) : writePrivateFileUnflushed(path, bytes));
    EXPECT_EQ(contents(path), bytes);
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"marker.json"});
  }
  QString error;
  EXPECT_FALSE(writePrivateFileUnflushed(dir.file("missing/marker.json"), "x", &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(dir.file("missing")));
  // A folder standing where the file should be: the rename fails and nothing is left over.
  QDir(dir.path()).mkdir("taken");
  EXPECT_FALSE(writePrivateFileUnflushed(dir.file("taken"), "x"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"marker.json"});
}

} // namespace
} // namespace olvu
