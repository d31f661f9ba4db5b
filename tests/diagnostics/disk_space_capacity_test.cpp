#include "diagnostics/disk_space_monitor.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/mount.h>

namespace olvu {
namespace {

// The monitor measures the volume of the folder it is given (the stores' folder), not the
// home folder's: a small file system mounted on that folder is what it sees fill and empty.
TEST(DiskSpaceCapacityTest, MeasuresTheVolumeOfTheStoresFolder) {
  test::TempDir dir;
  const QString folder = dir.file("OlvuStores");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QByteArray path = QFile::encodeName(folder);
  if (::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=4m,mode=0700") != 0)
    GTEST_SKIP() << "mounting a tmpfs needs root";
  struct Unmount {
    QByteArray path;
    ~Unmount() { ::umount2(path.constData(), MNT_DETACH); }
  } unmount{path};
  constexpr qint64 kSize = 4 * 1024 * 1024;

  EXPECT_EQ(DiskSpaceMonitor::availableCapacity(folder).value_or(-1), kSize);
  QFile filler(folder + "/filler");
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(64 * 1024, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
  filler.close();
  EXPECT_EQ(DiskSpaceMonitor::availableCapacity(folder).value_or(-1), 0);
  ASSERT_TRUE(QFile::remove(folder + "/filler"));
  EXPECT_EQ(DiskSpaceMonitor::availableCapacity(folder).value_or(-1), kSize);
}

} // namespace
} // namespace olvu
