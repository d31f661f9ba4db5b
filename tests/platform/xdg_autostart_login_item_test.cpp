/*
 * Drives XdgAutostartLoginItem against temporary folders, so the user's real autostart entry is
 * left alone. The first test follows one item from unregistered to enabled and back, reading the
 * written entry in between. The others prepare the folder by hand: an entry switched off by a key,
 * and an autostart folder that cannot be created.
 */
#include "platform/linux/xdg_autostart_login_item.h"

#include "foundation/app_localization.h"
#include "support/temp_dir.h"

#include <QFile>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::TempDir;

TEST(XdgAutostartLoginItemTest, WritesAndRemovesTheAutostartEntry) {
  TempDir dir;
  // The space in the path makes the quotes in the Exec line necessary: unquoted, it would be split
  // into a program and an argument.
  XdgAutostartLoginItem item(dir.path(), QStringLiteral("/opt/My Apps/olvu"));
  const QString entry = dir.file(QStringLiteral("autostart/com.brinmoor.olvu.desktop"));
  EXPECT_EQ(item.entryPath(), entry);
  EXPECT_EQ(item.state(), LoginItemState::NotRegistered);

  ASSERT_TRUE(item.registerItem().has_value());
  EXPECT_EQ(item.state(), LoginItemState::Enabled);
  QFile file(entry);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/My Apps/olvu\"\n")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));

  ASSERT_TRUE(item.unregisterItem().has_value());
  EXPECT_FALSE(QFile::exists(entry));
  EXPECT_EQ(item.state(), LoginItemState::NotRegistered);
  // Removing what is not there is no failure.
  EXPECT_TRUE(item.unregisterItem().has_value());
}

TEST(XdgAutostartLoginItemTest, AnEntrySwitchedOffInTheDesktopIsNoLoginItem) {
  // Either key alone must be enough: the entry exists and has an Exec line, yet state() has to
  // report NotRegistered.
  const char* lines[] = {"Hidden=true", "X-GNOME-Autostart-enabled=false"};
  for (const char* line : lines) {
    // A new folder for each key, so the two entries cannot affect each other.
    TempDir dir;
    dir.write(QStringLiteral("autostart/com.brinmoor.olvu.desktop"),
              QByteArray("[Desktop Entry]\nType=Application\nExec=olvu\n") + line + "\n");
    EXPECT_EQ(XdgAutostartLoginItem(dir.path(), "olvu").state(), LoginItemState::NotRegistered)
        << line;
  }
}

TEST(XdgAutostartLoginItemTest, AFolderThatCannotBeWrittenFailsInTheInterfaceLanguage) {
  TempDir dir;
  // A file where the autostart folder belongs: no user, root included, can write there.
  dir.write(QStringLiteral("autostart"), "not a folder");
  XdgAutostartLoginItem item(dir.path(), QStringLiteral("olvu"));
  const auto result = item.registerItem();
  ASSERT_FALSE(result.has_value());
  // The description goes into "启用失败：%@": the app's own sentence, naming the folder.
  EXPECT_EQ(result.error().description,
            AppLocalization::currentFormattedString(QStringLiteral("无法创建文件夹 %@。"),
                                                    {dir.file(QStringLiteral("autostart"))}));
  EXPECT_EQ(item.state(), LoginItemState::NotRegistered);
}

} // namespace
} // namespace olvu
