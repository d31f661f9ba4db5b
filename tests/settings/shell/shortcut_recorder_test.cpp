/*
 * Drives the shortcut recorder with synthetic key and mouse events. A recording starts with a
 * click or startRecording(), ignores presses that make no usable shortcut, and stops at the first
 * one that does, passing its label to the writer. Escape, another click or cancelRecording() ends
 * it without calling the writer. The label depends on the KeyMappingContext given at construction.
 */
#include "settings/shell/shortcut_recorder_button.h"

#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

struct Press {
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
};

// What one recording stores for a sequence of presses in each context (none: still
// recording, nothing written).
TEST(ShortcutRecorderButton, RecordsGlyphsForTheRowsContext) {
  struct Case {
    KeyMappingContext context;
    QList<Press> presses;
    std::optional<QString> stored;
  };
  const auto ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
  // Global keeps Ctrl as ⌃ and shows Meta as ⌘, while InApp swaps them: Ctrl+C becomes ⌘C and
  // Meta+K becomes ⌃K. A modifier alone or a bare V is passed over, but a bare Space is accepted,
  // so the sequence Shift, V, Space stores just "Space".
  const Case cases[] = {
      {KeyMappingContext::Global, {{Qt::Key_V, ctrlAlt}}, QStringLiteral("⌃⌥V")},
      {KeyMappingContext::Global,
       {{Qt::Key_V, Qt::MetaModifier | Qt::ShiftModifier}},
       QStringLiteral("⌘⇧V")},
      {KeyMappingContext::InApp, {{Qt::Key_C, Qt::ControlModifier}}, QStringLiteral("⌘C")},
      {KeyMappingContext::InApp, {{Qt::Key_K, Qt::MetaModifier}}, QStringLiteral("⌃K")},
      {KeyMappingContext::Global, {{Qt::Key_V, Qt::NoModifier}}, std::nullopt},
      {KeyMappingContext::Global, {{Qt::Key_Control, Qt::ControlModifier}}, std::nullopt},
      {KeyMappingContext::Global,
       {{Qt::Key_Shift, Qt::ShiftModifier}, {Qt::Key_V, Qt::NoModifier}, {Qt::Key_Space, {}}},
       QStringLiteral("Space")},
      {KeyMappingContext::Global, {{Qt::Key_Delete, Qt::AltModifier}}, QStringLiteral("⌥⌦")},
  };
  for (const Case& c : cases) {
    ShortcutRecorderButton recorder(c.context);
    recorder.setTitles(QStringLiteral("点击录制"), QStringLiteral("请按下快捷键"));
    // An existing shortcut is set so that the title check below proves the prompt replaces it
    // during recording.
    recorder.setShortcut(QStringLiteral("⌘⇧V"));
    QStringList written;
    recorder.setWriter([&](const QString& label) { written << label; });
    recorder.show();
    recorder.startRecording();
    for (const Press& press : c.presses)
      QTest::keyClick(&recorder, press.key, press.modifiers);
    if (c.stored) {
      // Comparing the whole list also proves that the writer ran exactly once.
      EXPECT_EQ(written, QStringList{*c.stored});
      EXPECT_FALSE(recorder.isRecording());
    } else {
      EXPECT_TRUE(written.isEmpty());
      EXPECT_TRUE(recorder.isRecording());
      EXPECT_EQ(recorder.displayTitle(), "请按下快捷键");
    }
  }
}

TEST(ShortcutRecorderButton, EscClickAndCancelEndWithoutAChange) {
  ShortcutRecorderButton recorder(KeyMappingContext::Global);
  recorder.setTitles(QStringLiteral("点击录制"), QStringLiteral("请按下快捷键"));
  int starts = 0;
  recorder.setOnStartRecording([&] { ++starts; });
  QStringList written;
  recorder.setWriter([&](const QString& label) { written << label; });
  recorder.show();
  EXPECT_EQ(recorder.displayTitle(), "点击录制");
  QTest::mouseClick(&recorder, Qt::LeftButton);
  EXPECT_TRUE(recorder.isRecording());
  // Escape cancels even with Ctrl held, rather than being recorded as a combination.
  QTest::keyClick(&recorder, Qt::Key_Escape, Qt::ControlModifier);
  EXPECT_FALSE(recorder.isRecording());
  QTest::mouseClick(&recorder, Qt::LeftButton);
  // The second click ends the recording that the first one began.
  QTest::mouseClick(&recorder, Qt::LeftButton);
  EXPECT_FALSE(recorder.isRecording());
  recorder.startRecording();
  // A shortcut set during a recording does not end it and does not reach the writer; it shows once
  // the recording is over, with ⌃⌥X spelled out as Ctrl+Alt+X.
  recorder.setShortcut(QStringLiteral("⌃⌥X"));
  recorder.cancelRecording();
  EXPECT_TRUE(recorder.isRecording()); // ends on the next turn
  QCoreApplication::processEvents();
  EXPECT_FALSE(recorder.isRecording());
  EXPECT_EQ(recorder.displayTitle(), "Ctrl+Alt+X");
  // Two clicks and one startRecording() call began a recording; the click that ended one is not
  // counted.
  EXPECT_EQ(starts, 3);
  EXPECT_TRUE(written.isEmpty());
}

} // namespace
} // namespace olvu
