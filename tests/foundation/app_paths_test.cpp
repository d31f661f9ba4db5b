#include "foundation/app_paths.h"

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
  qputenv("XDG_DATA_HOME", "relative/path");
  EXPECT_TRUE(AppPaths::applicationSupport().endsWith("/.local/share/com.brinmoor.olvu"));
}

} // namespace
} // namespace olvu
