// The stack panel of the running program takes the keyboard as soon as it opens: with another
// application's window in front, the stack key opens it and the arrows and Return that follow
// go to the stack, never to the window.
#include "olvu_process_fixture.h"

#include "foundation/app_localization.h"
#include "support/paste_target_process.h"
#include "support/x11_clipboard_tools.h"

#include <QJsonArray>
#include <QThread>

namespace olvu {
namespace {

using test::runTool;

class OlvuStackKeyboardTest : public test::OlvuProcessTest {
protected:
  void SetUp() override {
    OlvuProcessTest::SetUp();
    if (!IsSkipped()) seedLaterLaunch();
  }
  // The stack panel's window while it is on the screen.
  static QString stackWindowOf(const QProcess& olvu) {
    const QString ids =
        runTool("xdotool", {"search", "--onlyvisible", "--pid", QString::number(olvu.processId())});
    for (const QString& id : ids.split(u'\n', Qt::SkipEmptyParts)) {
      const QString name = runTool("xdotool", {"getwindowname", id}).trimmed();
      if (isTitled(name, "粘贴栏")) return id;
    }
    return {};
  }
};

TEST_F(OlvuStackKeyboardTest, TheStackKeyOpensItWithTheKeyboardOverAnotherWindow) {
  QProcess olvu;
  test::PasteTargetProcess target;
  ASSERT_TRUE(startBehindTarget(olvu, target));
  // A copy stored first: the app is past its start-up and its keys are held.
  ASSERT_TRUE(copyEachStored({QStringLiteral("stack key card")}));
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    QThread::msleep(300);
    runTool("xdotool", {"key", "ctrl+alt+d"});
    QString stack;
    ASSERT_TRUE(waitFor([&] {
      stack = stackWindowOf(olvu);
      return !stack.isEmpty();
    })) << "the stack did not open";
    // It has the keyboard without a click.
    EXPECT_TRUE(waitFor([&] { return activeWindow() == stack; }))
        << "active " << activeWindow().toStdString() << ", stack " << stack.toStdString();
    runTool("xdotool", {"key", "Down"});
    runTool("xdotool", {"key", "Up"});
    QThread::msleep(300);
    runTool("xdotool", {"key", "ctrl+alt+d"});
    ASSERT_TRUE(waitFor([&] { return stackWindowOf(olvu).isEmpty(); }));
    ASSERT_TRUE(activate(target.window));
  }
  // The arrows went to the stack: the window in front received none of them.
  const QJsonArray keys = target.report().value("keys").toArray();
  for (const QJsonValue& key : keys) {
    EXPECT_NE(key.toString(), QStringLiteral("Down"));
    EXPECT_NE(key.toString(), QStringLiteral("Up"));
  }
  stop(olvu);
}

} // namespace
} // namespace olvu
