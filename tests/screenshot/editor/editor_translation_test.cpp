/*
 * Drives the editor's translation from crop to result with a fake translator, a fake recognition
 * and a manual clock. A run starts the engine, reads the crop on the worker pool, then hands the
 * text to a translation session whose answer the test holds back. Holding it lets a test dismiss
 * or time out the run first and deliver the answer afterwards. The phase is the observable
 * outcome: tests wait for it, or for the held answer, before they check anything else.
 */
#include "screenshot/editor/editor_translation.h"

#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using Kind = ScreenshotTranslationPhase::Kind;

// Answers every batch with "EN:" before each text, when the test lets it.
struct HeldTranslator final : Translator {
  struct Session final : TranslationSession {
    HeldTranslator& owner;
    explicit Session(HeldTranslator& o) : owner(o) {}
    // Reports success at once, so a run goes straight on to translate.
    void prepare(std::function<void(std::optional<TranslationError>)> done) override {
      done(std::nullopt);
    }
    void translate(QList<TranslationSegment> segments,
                   std::function<void(TranslationBatchResult)> done) override {
      // Segments and callback are captured by value and kept in the translator, not the session,
      // so the answer can still be delivered after the session has gone.
      owner.pending = [segments, done] {
        TranslationBatchResult r;
        for (const auto& s : segments)
          r.responses.append({s.clientIdentifier, "EN:" + s.sourceText});
        done(r);
      };
    }
    // Does nothing on purpose: the held answer stays callable, as from an engine that replies
    // after being cancelled.
    void cancel() override {}
  };
  std::function<void()> pending;
  QStringList warmed; // targets an engine was started for
  bool isAvailable() const override { return true; }
  void warmUp(const QString& target) override { warmed << target; }
  SessionOrError session(const std::optional<QString>&, const QString&) override {
    return {std::make_unique<Session>(*this), {}};
  }
};

struct Fixture {
  ManualClock clock;
  HeldTranslator translator;
  OCRRegionReading recognised;
  QString askedTarget;      // the target the recognition was told
  QStringList warmedAtRead; // engines started by the time the crop was read
  QString target = QStringLiteral("en");
  // Made in the constructor body, because it needs the pool, which is declared after it.
  std::unique_ptr<EditorTranslation> translation;
  // Last, so it waits for a recognition still running before what that reads goes.
  WorkerPool pool{{.name = QStringLiteral("editor-translation")}};
  Fixture() {
    translation = std::make_unique<EditorTranslation>(
        EditorTranslationServices{.translator = &translator,
                                  .recognize =
                                      [this](const QImage&, const QString& asked) {
                                        askedTarget = asked;
                                        // Copies the list as it stands during recognition. An
                                        // engine started later would be missing from the copy.
                                        warmedAtRead = translator.warmed;
                                        return recognised;
                                      },
                                  .targetLanguage = [this] { return target; }},
        pool, clock);
  }
  void recognise(const QString& text, QRectF rect = {10, 10, 180, 20}) {
    // One text block in a 200 x 100 crop. The final false says that recognition finished within
    // its time.
    recognised = {OCRRegionExtractionResult{text, {{text, rect, 20}}, {200, 100}}, false};
  }
  void begin() {
    translation->begin(
        [] {
          QImage image(200, 100, QImage::Format_RGB32);
          image.fill(Qt::white);
          return image;
        },
        {200, 100});
  }
  // Waits rather than checking once, because recognition runs on the pool. Returns false if the
  // phase never gets there.
  bool settledIn(Kind kind) {
    return test::waitUntil([&] { return translation->phase().kind == kind; });
  }
};

// These runs all end without the translator. The block at x 300 lies outside the 200-wide crop and
// so counts as no text, and Spanish into Spanish is a result that shows the original.
TEST(EditorTranslationTest, RecognitionOutcomes) {
  struct Case {
    const char* name;
    QString text;
    QRectF rect;
    QString target;
    Kind kind;
    QString message;
    bool timedOut = false;
  };
  const QString spanish = QStringLiteral("El gato está en la casa y el perro duerme en el jardín.");
  for (const Case& c : {
           Case{"one character",
                "字",
                {10, 10, 20, 20},
                "en",
                Kind::failed,
                "无法识别原文语言，请框选更完整的文字"},
           Case{"block outside the crop",
                spanish,
                {300, 10, 50, 20},
                "en",
                Kind::failed,
                "未识别到可翻译文字"},
           Case{"already the target", spanish, {10, 10, 180, 20}, "es", Kind::result, ""},
           // Cut off by its time limit: a time-out, never "no text".
           Case{"recognition out of time", "", {}, "en", Kind::failed, "OCR识别超时，请重试", true},
       }) {
    SCOPED_TRACE(c.name);
    Fixture f;
    // A time-out has no reading at all, only the flag, which is how it differs from a crop without
    // text.
    if (c.timedOut)
      f.recognised = {std::nullopt, true};
    else
      f.recognise(c.text, c.rect);
    f.target = c.target;
    f.begin();
    ASSERT_TRUE(f.settledIn(c.kind));
    // Messages are shown in the interface language.
    EXPECT_EQ(f.translation->phase().message, AppLocalization::currentString(c.message));
    // Neither a request nor a held answer may exist, which shows that the run ended before any
    // text was sent.
    EXPECT_FALSE(f.translation->request());
    EXPECT_FALSE(f.translator.pending);
    EXPECT_EQ(f.askedTarget, c.target);
    if (c.kind == Kind::result) {
      EXPECT_EQ(f.translation->phase().regions.front().translatedText, spanish);
    }
  }
}

// An engine slow to start is started by the button, while the crop is read, not after.
TEST(EditorTranslationTest, TheEngineIntoTheTargetStartsWhileTheCropIsRead) {
  Fixture f;
  f.target = QStringLiteral("fr");
  f.recognise(QStringLiteral("El gato está en la casa y el perro duerme en el jardín."));
  f.begin();
  // A held answer means that recognition has finished, so warmedAtRead can be read. Were the
  // engine started after the reading, that list would be empty.
  ASSERT_TRUE(test::waitUntil([&] { return bool(f.translator.pending); }));
  EXPECT_EQ(f.warmedAtRead, QStringList{"fr"});
}

TEST(EditorTranslationTest, AResultAfterEscOrAfterTheTimeoutIsIgnored) {
  const QString spanish = QStringLiteral("El gato está en la casa y el perro duerme en el jardín.");
  {
    Fixture f;
    f.recognise(spanish);
    f.begin();
    ASSERT_TRUE(test::waitUntil([&] { return bool(f.translator.pending); }));
    EXPECT_EQ(f.translation->phase().kind, Kind::translating);
    f.translation->dismiss();
    // Delivers the answer after the dismissal. The phase must stay idle, or a closed translation
    // would reappear.
    f.translator.pending();
    EXPECT_EQ(f.translation->phase().kind, Kind::idle);
  }
  {
    Fixture f;
    f.recognise(spanish);
    f.begin();
    ASSERT_TRUE(test::waitUntil([&] { return bool(f.translator.pending); }));
    // Moves the manual clock past the time limit. The failure is expected at once, with no waiting
    // in real time.
    f.clock.advance(std::chrono::seconds(46));
    EXPECT_EQ(f.translation->phase(), ScreenshotTranslationPhase::failed(
                                          AppLocalization::currentString("翻译超时，请重试")));
    f.translator.pending();
    EXPECT_EQ(f.translation->phase().kind, Kind::failed);
    // From a failure the button starts again.
    f.begin();
    // The phase changes before begin returns, so no wait is needed. The fixture may go while this
    // second recognition still runs, which is why the pool is destroyed first.
    EXPECT_EQ(f.translation->phase().kind, Kind::recognizing);
  }
  {
    Fixture f;
    f.recognise(spanish);
    f.begin();
    ASSERT_TRUE(test::waitUntil([&] { return bool(f.translator.pending); }));
    // The control case: with no dismissal or time-out before it, the same answer is taken and ends
    // in a result.
    f.translator.pending();
    ASSERT_EQ(f.translation->phase().kind, Kind::result);
    EXPECT_EQ(f.translation->phase().regions.front().translatedText, "EN:" + spanish);
  }
}

} // namespace
} // namespace olvu
