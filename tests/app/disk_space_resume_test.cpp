#include "app/app_model_environment.h"
#include "app/settings_row_writer.h"
#include "app_model_fixture.h"
#include "diagnostics/disk_space_monitor.h"
#include "features/history/clipboard_recording.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/mount.h>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

// A small file system mounted on a folder for the test's life (unmounted even when the test
// fails half-way).
struct SmallVolume {
  explicit SmallVolume(const QString& folder) : path(QFile::encodeName(folder)) {
    mounted = ::mount("tmpfs", path.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                      "size=16m,mode=0700") == 0;
  }
  ~SmallVolume() {
    if (mounted) ::umount2(path.constData(), MNT_DETACH);
  }
  // Space comes back: the volume is allowed to grow far past the level where storing resumes.
  bool grow() const { return resize("size=2g"); }
  bool shrink() const { return resize("size=16m"); }
  bool resize(const char* size) const {
    return ::mount("tmpfs", path.constData(), nullptr, MS_REMOUNT | MS_NOSUID | MS_NODEV, size) ==
           0;
  }
  QByteArray path;
  bool mounted = false;
};

// Writes until the volume refuses another byte.
void fill(const QString& file) {
  QFile filler(file);
  ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
  const QByteArray block(64 * 1024, 'x');
  while (filler.write(block) == block.size() && filler.flush()) {
  }
}

// The stores sit on a volume of their own that is full: the app, wired as it runs (no volume
// named), measures that volume (not the home folder's), stops recording, and records again
// within 30 s of space coming back, or at once when a store write goes through meanwhile.
TEST(DiskSpaceResumeTest, AFullStoresVolumeRecordsAgainWithin30sOfSpaceFreed) {
  TempDir mountPoint;
  SmallVolume volume(mountPoint.path());
  if (!volume.mounted) GTEST_SKIP() << "mounting a tmpfs needs root or a mount namespace";

  // The harness makes its folder, and so its stores, on the small volume.
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(mountPoint.path()));
  AppModelHarness h;
  oldTemp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", oldTemp);
  ASSERT_TRUE(h.dir.path().startsWith(mountPoint.path()));
  AppModelEnvironment environment = h.environment();
  environment.diskCapacity = nullptr; // as the app wires it
  h.model = std::make_unique<AppModel>(environment, h.container, SyncProvider::Local, std::nullopt);
  AppModel& model = *h.model;
  h.settle();

  fill(mountPoint.path() + "/filler");
  ASSERT_EQ(DiskSpaceMonitor::availableCapacity(h.dir.path()).value_or(-1), 0);
  model.recording().startDiskSpaceMonitoring();
  EXPECT_TRUE(model.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_FALSE(h.monitor.running);
  h.monitor.capture(1, textSnapshot("copied while the volume is full"));

  ASSERT_TRUE(QFile::remove(mountPoint.path() + "/filler"));
  ASSERT_TRUE(volume.grow());
  h.clock.advance(29s);
  EXPECT_TRUE(model.isClipboardStoragePausedForLowDiskSpace());
  h.clock.advance(1s);
  EXPECT_FALSE(model.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_TRUE(h.monitor.running);
  h.monitor.capture(2, textSnapshot("copied after space came back"));
  h.settle();
  EXPECT_EQ(h.recording.stored, QStringList{"copied after space came back"});

  // Full again; space freed, and a settings change is stored before the next look: that
  // write going through starts recording again at once.
  ASSERT_TRUE(volume.shrink());
  fill(mountPoint.path() + "/filler");
  model.recording().startDiskSpaceMonitoring();
  ASSERT_TRUE(model.isClipboardStoragePausedForLowDiskSpace());
  ASSERT_TRUE(QFile::remove(mountPoint.path() + "/filler"));
  ASSERT_TRUE(volume.grow());
  model.settingsRow().setQuickPasteSoundEnabled(!model.enableQuickPasteSound());
  h.settle();
  EXPECT_FALSE(model.isClipboardStoragePausedForLowDiskSpace());
  EXPECT_TRUE(h.monitor.running);
}

} // namespace
} // namespace olvu::test
