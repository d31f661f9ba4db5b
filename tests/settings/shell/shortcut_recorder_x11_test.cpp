// The recorder against a real X server with openbox: while it records, the keyboard is
// grabbed, so a combination Olvu holds for the whole desktop reaches the recorder instead of
// firing; once it stops, the grab is gone and the combination fires again.
#include "model/hot_key_option.h"
#include "platform/linux/x11_global_hot_keys.h"
#include "settings/shell/shortcut_recorder_button.h"
#include "support/wait_until.h"

#include <QProcess>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::waitUntil;

void xdotool(const QStringList& arguments) {
  ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), arguments), 0)
      << arguments.join(' ').toStdString();
}

TEST(ShortcutRecorderX11Test, RecordingTakesGrabbedCombinationsAndTheHotKeyStaysQuiet) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  X11GlobalHotKeys hotKeys;
  int fired = 0;
  bool grabbed = false;
  QObject::connect(&hotKeys, &GlobalHotKeys::pressed, [&](quint32) { ++fired; });
  QObject::connect(&hotKeys, &GlobalHotKeys::grabbed, [&](quint32) { grabbed = true; });
  for (const char* label : {"⌃⌥D", "⌃⌥V"}) {
    const auto option = HotKeyOption::parse(QString::fromUtf8(label));
    ASSERT_TRUE(option);
    hotKeys.registerHotKey(option->label == QStringLiteral("⌃⌥D") ? 1 : 2, option->keyCode,
                           option->modifierFlags());
  }
  ASSERT_TRUE(waitUntil([&] { return grabbed; }));

  QWidget window;
  auto* layout = new QVBoxLayout(&window);
  auto* recorder = new ShortcutRecorderButton(KeyMappingContext::Global, &window);
  recorder->setTitles(QStringLiteral("点击录制"), QStringLiteral("请按下快捷键"));
  recorder->setShortcut(QStringLiteral("⌘⇧V"));
  recorder->setAccessibleName(QStringLiteral("快捷粘贴"));
  QStringList written;
  recorder->setWriter([&](const QString& label) { written << label; });
  layout->addWidget(recorder);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(recorder->displayTitle(), "Super+Shift+V");

  // Without recording, Ctrl+Alt+D fires.
  xdotool({"key", "ctrl+alt+d"});
  ASSERT_TRUE(waitUntil([&] { return fired == 1; }));

  recorder->startRecording();
  ASSERT_TRUE(QTest::qWaitFor([&] { return recorder->holdsKeyboardGrab(); }, 2000));
  EXPECT_EQ(recorder->displayTitle(), "请按下快捷键");
  xdotool({"key", "ctrl"}); // a modifier alone is swallowed
  EXPECT_TRUE(recorder->isRecording());
  xdotool({"key", "ctrl+alt+v"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !written.isEmpty(); }, 5000));
  EXPECT_EQ(written, QStringList{QStringLiteral("⌃⌥V")});
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(recorder->holdsKeyboardGrab());
  EXPECT_EQ(recorder->displayTitle(), "Ctrl+Alt+V");
  QTest::qWait(300);
  EXPECT_EQ(fired, 1) << "a hot key fired while the recorder held the keyboard";

  // Esc cancels a second recording without a write; the hot key fires again after it.
  recorder->startRecording();
  xdotool({"key", "Escape"});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder->isRecording(); }, 5000));
  EXPECT_EQ(written.size(), 1);
  EXPECT_FALSE(recorder->holdsKeyboardGrab());
  QTest::qWait(300);
  xdotool({"key", "ctrl+alt+d"});
  EXPECT_TRUE(waitUntil([&] { return fired == 2; })) << fired;
  hotKeys.unregisterAll();
}

// Hiding the window ends a recording and lets the keyboard go.
TEST(ShortcutRecorderX11Test, HidingReleasesTheGrab) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) GTEST_SKIP() << "needs an X display";
  QWidget window;
  auto* recorder = new ShortcutRecorderButton(KeyMappingContext::InApp, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  recorder->startRecording();
  EXPECT_TRUE(recorder->holdsKeyboardGrab());
  window.hide();
  EXPECT_FALSE(recorder->isRecording());
  EXPECT_FALSE(recorder->holdsKeyboardGrab());
}

} // namespace
} // namespace olvu
