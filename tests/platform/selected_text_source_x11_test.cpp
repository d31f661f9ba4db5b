// The PRIMARY selection read as the selected text of another client, off the GUI thread.
#include "platform/linux/x11_selected_text_source.h"
#include "platform/x11_clipboard_owner_fixture.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using std::chrono::milliseconds;
using Reading = std::optional<SelectedTextReading>;

class SelectedTextSourceX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    qRegisterMetaType<Reading>();
    QObject::connect(&source, &SelectedTextSource::readingArrived,
                     [this](const Reading& reading) { answers.append(reading); });
    owner.setClientFacts(4242, "OlvuSelectionOwner");
    // The source's thread watches the selection once it has started: the answer to a first
    // request comes after that.
    source.requestReading();
    ASSERT_TRUE(waitForAnswers(1));
    answers.clear();
  }
  bool waitForAnswers(qsizetype count, milliseconds within = milliseconds(5000)) {
    return test::waitUntil([&] { return answers.size() >= count; }, within);
  }

  X11SelectedTextSource source{milliseconds(300)};
  test::X11TestClipboardOwner owner{"PRIMARY"};
  QList<Reading> answers;
};

TEST_F(SelectedTextSourceX11Test, ReadsTheTextAndTheOwnerAndNeverTheTextOfASecret) {
  ASSERT_TRUE(source.isTrusted());
  source.setWatching(true);
  QSignalSpy owners(&source, &SelectedTextSource::ownerChanged);
  ASSERT_TRUE(owner.copyText("chosen words"));
  ASSERT_TRUE(test::waitUntil([&] { return owners.count() >= 1; }));
  source.requestReading();
  ASSERT_TRUE(waitForAnswers(1));
  ASSERT_TRUE(answers[0]);
  EXPECT_EQ(answers[0]->text, "chosen words");
  EXPECT_FALSE(answers[0]->markedSecret);
  ASSERT_TRUE(answers[0]->owner);
  EXPECT_EQ(answers[0]->owner->processId, 4242);

  // A secret offer: its text target would hang, but it is never asked for.
  owner.holdAnswers("UTF8_STRING");
  ASSERT_TRUE(owner.copy({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}}));
  source.requestReading();
  ASSERT_TRUE(waitForAnswers(2));
  ASSERT_TRUE(answers[1]);
  EXPECT_TRUE(answers[1]->markedSecret);
  EXPECT_TRUE(answers[1]->text.isEmpty());
  EXPECT_EQ(owner.heldRequests(), 0);
}

// An owner that never answers costs one short time-out on the source's thread: the GUI
// thread goes on, a newer request cuts the hung read short, and only its answer arrives.
TEST_F(SelectedTextSourceX11Test, HungOwnerTimesOutAndOnlyTheNewestAnswerArrives) {
  owner.holdAnswers("UTF8_STRING");
  ASSERT_TRUE(owner.copyText("never sent"));
  QElapsedTimer elapsed;
  elapsed.start();
  source.requestReading();
  EXPECT_LT(elapsed.elapsed(), 50);
  EXPECT_TRUE(source.isReading());
  ASSERT_TRUE(waitForAnswers(1, milliseconds(3000)));
  EXPECT_FALSE(answers[0]);
  EXPECT_GE(elapsed.elapsed(), 250);

  for (int i = 0; i < 3; ++i)
    source.requestReading();
  ASSERT_TRUE(waitForAnswers(2, milliseconds(3000)));
  test::waitUntil([] { return false; }, milliseconds(700));
  EXPECT_EQ(answers.size(), 2);
  EXPECT_FALSE(source.isReading());
}

// One selection carries one time in every reading of it, however its owner's change notice
// and the read cross and whatever the owner answers in time: a new selection is told from the
// old one by it.
TEST_F(SelectedTextSourceX11Test, EveryReadingOfOneSelectionCarriesTheTimeItWasTaken) {
  const QByteArray otherTime("\x39\x30\x00\x00", 4); // 12345
  const struct {
    const char* name;
    bool crossed; // the selection changes while the read waits for the owner's name
    QList<test::X11TestClipboardOwner::Entry> offer;
  } rows[] = {
      // Its TIMESTAMP (an owner that took the selection at "now") says another time, answered
      // for the first read and too late for the second.
      {"the owner's own time", false, {{"UTF8_STRING", "stamped"}, {"TIMESTAMP", otherTime}}},
      {"the notice crosses the read", true, {{"UTF8_STRING", "crossed"}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    answers.clear();
    if (row.crossed) {
      // The server holds the read's question for the owner's name until the owner took the
      // selection: the notice comes ahead of the answer.
      owner.grabServer();
      source.requestReading();
      QThread::msleep(300);
      ASSERT_TRUE(owner.copy(row.offer));
      owner.ungrabServer();
    } else {
      ASSERT_TRUE(owner.copy(row.offer));
      source.requestReading();
    }
    ASSERT_TRUE(waitForAnswers(1));
    owner.holdAnswers("TIMESTAMP"); // from now on
    source.requestReading();
    ASSERT_TRUE(waitForAnswers(2));
    ASSERT_TRUE(answers[0] && answers[1]);
    EXPECT_EQ(answers[0]->text, answers[1]->text);
    EXPECT_NE(answers[1]->takenAt, 0u);
    EXPECT_EQ(answers[0]->takenAt, answers[1]->takenAt);
    owner.answerHeld();
  }
}

} // namespace
} // namespace olvu
