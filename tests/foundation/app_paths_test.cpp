/*
 * Checks the folders derived from the XDG variables: the application support folder, and the
 * runtime folder, which the app and the launcher must work out alike. The fixture points
 * XDG_DATA_HOME at a temporary folder. The environment belongs to the whole process, so values are
 * saved before a test changes them and written back after.
 */
#include "foundation/app_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace olvu {
namespace {

class AppPathsTest : public ::testing::Test {
protected:
  void SetUp() override {
    saved_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", dir_.path().toUtf8());
  }
  void TearDown() override { qputenv("XDG_DATA_HOME", saved_); }
  QTemporaryDir dir_;
  QByteArray saved_;
};

TEST_F(AppPathsTest, ApplicationSupportIsNamedByBundleAndPrivate) {
  const QString support = AppPaths::applicationSupport();
  EXPECT_EQ(support, dir_.path() + "/com.brinmoor.olvu");
  const QFileInfo info(support);
  ASSERT_TRUE(info.isDir());
  EXPECT_EQ(info.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

TEST_F(AppPathsTest, RelativeXdgValueIsIgnored) {
  // Replaces the value from SetUp; a relative path must give way to .local/share.
  qputenv("XDG_DATA_HOME", "relative/path");
  EXPECT_TRUE(AppPaths::applicationSupport().endsWith("/.local/share/com.brinmoor.olvu"));
}

// The launcher looks for the running instance's socket without Qt: it must name the folder the
// app makes, for every way the variables may be set, or a second launch would start a second
// app.
TEST_F(AppPathsTest, LauncherFindsTheRuntimeFolderTheAppMakes) {
  const QByteArray names[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
  QList<QByteArray> saved;
  for (const QByteArray& name : names)
    saved << qgetenv(name.constData());
  const QString root = dir_.path();
  QDir(root).mkpath("run/user");
  QDir(root).mkpath("home");
  // Exists but is no folder, so checking that the path exists wouldn't be enough.
  QFile(root + "/a-file").open(QIODevice::WriteOnly);
  // Doubled slashes and a trailing "./" are tidied away. A runtime value that is relative, absent
  // or not a folder gives way to the cache folder plus /runtime, and a relative cache value gives
  // way to .cache under HOME.
  const struct {
    QString runtime; // empty: unset
    QString cacheHome;
    QString expected; // under `root`
  } cases[] = {
      {root + "/run/user", "", "/run/user/com.brinmoor.olvu"},
      {root + "/run//user/./", "", "/run/user/com.brinmoor.olvu"},
      {"run/user", "", "/home/.cache/com.brinmoor.olvu/runtime"},
      {root + "/run/absent", root + "/cache/", "/cache/com.brinmoor.olvu/runtime"},
      {root + "/a-file", "", "/home/.cache/com.brinmoor.olvu/runtime"},
      {"", "relative/cache", "/home/.cache/com.brinmoor.olvu/runtime"},
  };
  for (const auto& c : cases) {
    const auto set = [](const char* name, const QString& value) {
      if (value.isEmpty())
        qunsetenv(name);
      else
        qputenv(name, value.toUtf8());
    };
    set("XDG_RUNTIME_DIR", c.runtime);
    set("XDG_CACHE_HOME", c.cacheHome);
    set("HOME", root + "/home/");
    // The app's answer is held against the expected path, then the launcher's against the app's,
    // so a failure shows which side strayed.
    const QString app = AppPaths::runtime();
    EXPECT_EQ(app, root + c.expected) << c.runtime.toStdString();
    EXPECT_EQ(instance::runtimeFolder(), app.toStdString()) << c.runtime.toStdString();
  }
  for (int i = 0; i < 3; ++i)
    qputenv(names[i].constData(), saved[i]);
}

} // namespace
} // namespace olvu
