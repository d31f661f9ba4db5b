// The first-launch guide in the real program on the private display with openbox: shown on a
// first launch at its fixed size, walked through with Return, remembered once finished, and
// shown again after being closed early.
#include "olvu_process_fixture.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace olvu::test {
namespace {

class OlvuOnboardingTest : public OlvuProcessTest {
public:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    // The guide follows the desktop's languages, not a stored one.
    extraEnvironment_.insert("LANGUAGE", "zh_CN");
    extraEnvironment_.insert("LANG", "zh_CN.UTF-8");
    extraEnvironment_.insert("LC_ALL", "zh_CN.UTF-8");
  }
  // Olvu's viewable window of this title, told by its name as the window manager reads it.
  // xdotool's own name search will not do: it takes a window that meets any one condition
  // (the pet and the settings window meet the process's), and it does not match this title.
  static QString windowNamed(const QProcess& olvu, const QString& name) {
    const QString out = runTool(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), QString::number(olvu.processId())});
    for (const QString& id : out.split(u'\n', Qt::SkipEmptyParts))
      if (runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id}) == name)
        return id;
    return {};
  }
  std::optional<bool> completedFlag() const {
    QFile file(home_.file("config/com.brinmoor.olvu/com.brinmoor.olvu.json"));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QJsonValue value = QJsonDocument::fromJson(file.readAll())
                                 .object()
                                 .value("olvu.firstLaunchOnboardingCompleted");
    if (value.isUndefined()) return std::nullopt;
    return value.toBool();
  }
};

const QString kGuideTitle = QStringLiteral("欢迎使用 Olvu");
const QString kSettingsTitle = QStringLiteral("偏好设置");

TEST_F(OlvuOnboardingTest, ReturnWalksThroughAndTheFinishedGuideStaysAway) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QString guide;
  ASSERT_TRUE(waitFor([&] { return !(guide = windowNamed(olvu, kGuideTitle)).isEmpty(); }));
  const QRect frame = windowGeometry(guide);
  EXPECT_EQ(frame.size(), QSize(900, 580));
  ASSERT_TRUE(activate(guide.toUInt()));
  for (int i = 0; i < 5; ++i)
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  EXPECT_TRUE(waitFor([&] { return completedFlag() == true; }));
  EXPECT_TRUE(waitFor([&] { return windowNamed(olvu, kGuideTitle).isEmpty(); }));
  EXPECT_TRUE(waitFor([&] { return !windowNamed(olvu, kSettingsTitle).isEmpty(); }));
  quitCleanly(olvu);

  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  QThread::msleep(1500);
  EXPECT_TRUE(windowNamed(again, kGuideTitle).isEmpty());
  quitCleanly(again);
}

TEST_F(OlvuOnboardingTest, AGuideClosedEarlyComesBackNextLaunch) {
  QProcess olvu;
  ASSERT_TRUE(startOlvu(olvu).contains("ready"));
  QString guide;
  ASSERT_TRUE(waitFor([&] { return !(guide = windowNamed(olvu, kGuideTitle)).isEmpty(); }));
  ASSERT_TRUE(activate(guide.toUInt()));
  runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
  // The window manager's close (openbox: Alt+F4), as the title bar's button does.
  runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
  EXPECT_TRUE(waitFor([&] { return windowNamed(olvu, kGuideTitle).isEmpty(); }));
  EXPECT_NE(completedFlag(), true);
  quitCleanly(olvu);

  QProcess again;
  ASSERT_TRUE(startOlvu(again).contains("ready"));
  EXPECT_TRUE(waitFor([&] { return !windowNamed(again, kGuideTitle).isEmpty(); }));
  quitCleanly(again);
}

// The window manager's close pressed as soon as the guide shows, without clicking it first
// (openbox closes the focused window): the guide has the focus, goes and stays away, and the
// first launch is not marked done.
TEST_F(OlvuOnboardingTest, TheDesktopsCloseKeyAtOnceClosesTheGuideForGood) {
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QProcess olvu;
    ASSERT_TRUE(startOlvu(olvu).contains("ready"));
    QString guide;
    ASSERT_TRUE(waitFor([&] { return !(guide = windowNamed(olvu, kGuideTitle)).isEmpty(); }));
    QThread::msleep(300);
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+F4")});
    EXPECT_TRUE(waitFor([&] { return windowNamed(olvu, kGuideTitle).isEmpty(); }));
    QThread::msleep(1500);
    EXPECT_TRUE(windowNamed(olvu, kGuideTitle).isEmpty()) << "the guide came back";
    EXPECT_NE(completedFlag(), true);
    quitCleanly(olvu);
  }
}

} // namespace
} // namespace olvu::test
