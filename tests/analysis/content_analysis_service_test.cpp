#include "analysis/content_analysis_service.h"

#include "foundation/worker_pool.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::waitUntil;

// Wraps the real detectors and highlighter, noting the threads they ran on.
struct Recorder {
  // The wrapped detectors and the highlighter write from worker threads, so each write to the
  // lists and the counter takes this lock.
  QMutex mutex;
  QList<QThread*> detectionThreads;
  QList<QThread*> highlightThreads;
  int sensitiveCalls = 0;

  void note(QList<QThread*>& threads) {
    QMutexLocker lock(&mutex);
    threads.append(QThread::currentThread());
  }
};

class ContentAnalysisServiceTest : public ::testing::Test {
protected:
  ContentAnalysisService::Detectors recordingDetectors() {
    // Both lambdas copy this set, so they stay usable after the function has returned.
    const auto standard = ContentAnalysisService::standardDetectors();
    return {[this, standard](const QString& text, ClipboardContentType type) {
              recorder.note(recorder.detectionThreads);
              return standard.language(text, type);
            },
            [this, standard](const QString& text) {
              // note() takes the mutex itself and gives it back, so it has to come before the lock
              // below: QMutex is not recursive, and the other order would deadlock.
              recorder.note(recorder.detectionThreads);
              QMutexLocker lock(&recorder.mutex);
              ++recorder.sensitiveCalls;
              return standard.sensitive(text);
            }};
  }
  ContentAnalysisService::Highlighter recordingHighlighter() {
    return [this](const QString& text, const QString& languageKey) {
      recorder.note(recorder.highlightThreads);
      // The language key is appended to the text so that a test can see which language the service
      // passed on. The single range covers the original text without that suffix.
      QTextLayout::FormatRange all{0, int(text.size()), {}};
      return HighlightedCode{text + "/" + languageKey, {all}};
    };
  }

  Recorder recorder;
  // Declared after recorder and so destroyed before it, as the jobs on this pool write to
  // recorder.
  WorkerPool pool{{QStringLiteral("analysis-test"), 2, std::nullopt}};
};

TEST_F(ContentAnalysisServiceTest, DetectsOnWorkersAndAnswersOnTheGuiThread) {
  ContentAnalysisService service(recordingHighlighter(), recordingDetectors(), pool, 8);
  QList<QThread*> signalThreads;
  QObject::connect(
      &service, &ContentAnalysisService::analysisChanged, &service,
      [&](const ContentAnalysisKey&) { signalThreads.append(QThread::currentThread()); });

  const QString code = "fn main() {\n    println!(\"hi\");\n}";
  const ContentAnalysis first = service.analysis(code, ClipboardContentType::Text, false);
  EXPECT_TRUE(first.pending);
  // Every poll is another request for the same text. Highlighting needs the detected language, so
  // once it is there both steps are done.
  ASSERT_TRUE(waitUntil([&] {
    return service.analysis(code, ClipboardContentType::Text, false).highlightedCode.has_value();
  }));

  const ContentAnalysis done = service.analysis(code, ClipboardContentType::Text, false);
  EXPECT_FALSE(done.pending);
  EXPECT_FALSE(done.highlightPending);
  ASSERT_TRUE(done.language.has_value());
  EXPECT_EQ(done.language->id, "rust");
  EXPECT_EQ(done.highlightedCode->text, code + "/rust");
  // With masking off the spans are never looked for.
  EXPECT_EQ(recorder.sensitiveCalls, 0);

  QThread* gui = QCoreApplication::instance()->thread();
  ASSERT_FALSE(recorder.detectionThreads.isEmpty());
  for (QThread* thread : recorder.detectionThreads)
    EXPECT_NE(thread, gui);
  // The polls above asked many times, yet the text was highlighted once: they all share one entry.
  ASSERT_EQ(recorder.highlightThreads.size(), 1);
  EXPECT_NE(recorder.highlightThreads.front(), gui);
  ASSERT_EQ(signalThreads.size(), 2); // detection, then highlighting
  for (QThread* thread : signalThreads)
    EXPECT_EQ(thread, gui);
}

TEST_F(ContentAnalysisServiceTest, MaskedTextIsNeverHandedOutInClearBeforeItsSpansAreKnown) {
  ContentAnalysisService service(recordingHighlighter(), recordingDetectors(), pool, 8);
  const QString text = "db:\npassword=hunter22\n";
  const ContentAnalysis pending = service.analysis(text, ClipboardContentType::Code, true);
  EXPECT_TRUE(pending.pending);
  // No value means there is nothing to show yet, which differs from an empty text.
  EXPECT_FALSE(pending.displayText(text, {}).has_value());

  ASSERT_TRUE(
      waitUntil([&] { return !service.analysis(text, ClipboardContentType::Code, true).pending; }));
  const ContentAnalysis done = service.analysis(text, ClipboardContentType::Code, true);
  ASSERT_EQ(done.sensitiveMatches.size(), 1);
  // "db:\n" has 4 characters and "password=" has 9, so the secret starts at 13; "hunter22" is 8
  // long and becomes eight blocks. Passing {13, 8} as revealed in the next check gives the clear
  // text back.
  EXPECT_EQ(done.displayText(text, {}), "db:\npassword=" + QString(8, QChar(u'\u2588')) + "\n");
  EXPECT_EQ(done.displayText(text, {{13, 8}}), text);
  // A highlighting would show the span in clear.
  EXPECT_FALSE(done.highlightPending);
  EXPECT_FALSE(done.highlightedCode.has_value());

  // Cached: asking again runs nothing; the same text without masking is another entry.
  service.analysis(text, ClipboardContentType::Code, true);
  EXPECT_EQ(recorder.sensitiveCalls, 1);
  const ContentAnalysis unmasked = service.analysis(text, ClipboardContentType::Code, false);
  EXPECT_TRUE(unmasked.pending);
  EXPECT_EQ(unmasked.displayText(text, {}), text);
}

TEST_F(ContentAnalysisServiceTest, ForgetsTheLeastRecentlyUsed) {
  // With room for two entries the third text has to push one out. No highlighter is given, as only
  // detection matters here.
  ContentAnalysisService service({}, recordingDetectors(), pool, 2);
  const auto analysed = [&](const QString& text) {
    service.analysis(text, ClipboardContentType::Text, true);
    return waitUntil(
        [&] { return !service.analysis(text, ClipboardContentType::Text, true).pending; });
  };
  ASSERT_TRUE(analysed("one"));
  ASSERT_TRUE(analysed("two"));
  ASSERT_TRUE(analysed("one")); // "two" is now the least recently used
  ASSERT_TRUE(analysed("three"));
  // "one" has to be asked for first: a request for "two" makes a new entry, which could push "one"
  // out before it is checked.
  EXPECT_FALSE(service.analysis("one", ClipboardContentType::Text, true).pending);
  EXPECT_TRUE(service.analysis("two", ClipboardContentType::Text, true).pending);
  // The last request started a new job; it has to end before the service and the recorder go away.
  pool.waitForIdle();
}

} // namespace
} // namespace olvu
