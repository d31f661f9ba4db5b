/*
 * Checks how the translation host takes a request through its reports, from preparing to a result
 * or a failure, and which engine serves a language pair. A fake translator hands out sessions that
 * keep the host's callbacks, so a test decides when preparation and translation end and what they
 * answer. Each report is added to a log, and the tests compare the whole log, which catches extra
 * or misplaced reports as well as lost ones. Time moves only on a manual clock. The last test uses
 * the installed engines instead of the fake.
 */
#include "screenshot/translation/screenshot_translation_host.h"

#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "screenshot/translation/offline_translator.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace olvu {
namespace {

// Failures are reported in the interface language.
QString failure(const char* key) {
  // Builds the same text that Reports logs for a failure, so a whole log can be compared in any
  // interface language.
  return QStringLiteral("failure ") + AppLocalization::currentString(QString::fromUtf8(key));
}

using Kind = TranslationError::Kind;

// Answers when the test says so.
struct FakeSession final : TranslationSession {
  // Empty until the host has called prepare() or translate(); a test may call them only after
  // that.
  std::function<void(std::optional<TranslationError>)> prepared;
  std::function<void(TranslationBatchResult)> translated;
  QList<TranslationSegment> segments;
  int translateCalls = 0;
  bool cancelled = false;
  void prepare(std::function<void(std::optional<TranslationError>)> done) override {
    prepared = std::move(done);
  }
  void translate(QList<TranslationSegment> s,
                 std::function<void(TranslationBatchResult)> done) override {
    ++translateCalls;
    // Kept so that a test can answer with the ids the host made up for its segments.
    segments = std::move(s);
    translated = std::move(done);
  }
  void cancel() override { cancelled = true; }
};

struct FakeTranslator final : Translator {
  // Points into a session that the caller of session() owns, so it is of use only as long as the
  // host keeps that session.
  FakeSession* last = nullptr;
  int sessions = 0;
  bool isAvailable() const override { return true; }
  SessionOrError session(const std::optional<QString>&, const QString& target) override {
    // Counted before the language check, so a refused pair counts as an attempt too.
    ++sessions;
    if (target == "de") return {nullptr, {Kind::unsupportedLanguagePairing, {}}};
    auto s = std::make_unique<FakeSession>();
    last = s.get();
    return {std::move(s), {}};
  }
};

struct Reports {
  QStringList log;
  QList<ScreenshotTranslatedTextRegion> result;
  // The handlers keep a pointer to this object, so it must stay in place and exist whenever the
  // host reports.
  void attach(ScreenshotTranslationTaskHost& host) {
    host.onPreparingLanguageResources = [this](const QUuid&) { log << "preparing"; };
    host.onTranslating = [this](const QUuid&) { log << "translating"; };
    host.onPolishing = [this](const QUuid&) { log << "polishing"; };
    host.onResult = [this](const QUuid&, const QList<ScreenshotTranslatedTextRegion>& r) {
      log << "result";
      result = r;
    };
    host.onFailure = [this](const QUuid&, const QString& m) { log << "failure " + m; };
  }
};

// Several rounds, because handling one event may queue another.
void settle() {
  for (int i = 0; i < 3; ++i)
    QCoreApplication::processEvents();
}

// Every call makes new ids, so two requests with the same texts are still different requests to
// the host. Region i holds the text uno i and lies at y = 20 * i.
ScreenshotTranslationRequest request(int regionCount, QString target = "en") {
  ScreenshotTranslationRequest r{QUuid::createUuid(), {}, QStringLiteral("es"), target};
  for (int i = 0; i < regionCount; ++i)
    r.regions.append(
        {QUuid::createUuid(), QStringLiteral("uno %1").arg(i), {0, 20.0 * i, 50, 16}, 16});
  return r;
}

// A host over the fake translator on a manual clock, its reports recorded.
struct HostRun {
  ManualClock clock;
  FakeTranslator translator;
  // The clock and the translator are declared above because the host is built from them.
  ScreenshotTranslationTaskHost host{translator, nullptr, clock};
  Reports reports;
  HostRun() { reports.attach(host); }
  // Sets the request and lets its engine finish preparing.
  void startPrepared(const ScreenshotTranslationRequest& r) {
    host.setRequest(r);
    settle();
    // A failed ASSERT leaves only this helper; the test that called it goes on.
    ASSERT_TRUE(translator.last && translator.last->prepared);
    // The host asks for the translation within this call, so its segments can be read as soon as
    // the helper returns.
    translator.last->prepared(std::nullopt);
  }
};

TEST(ScreenshotTranslationHostTest, ABatchMapsBackByIdAndKeepsBlankTranslations) {
  HostRun run;
  auto& [clock, translator, host, reports] = run;
  const auto r = request(3);
  run.startPrepared(r);
  ASSERT_EQ(translator.last->segments.size(), 3);
  // Out of order, one blank, one with an unreadable id and one missing.
  translator.last->translated({{{translator.last->segments[1].clientIdentifier, "  \n "},
                                {"not-an-id", "x"},
                                {translator.last->segments[0].clientIdentifier, " one "},
                                {translator.last->segments[0].clientIdentifier, "again"}},
                               std::nullopt});
  // The unreadable id and the missing answer do not make the batch fail.
  EXPECT_EQ(reports.log, (QStringList{"preparing", "translating", "polishing", "result"}));
  ASSERT_EQ(reports.result.size(), 3);
  // The first answer for an id wins, so the later again is ignored, and the spaces around one are
  // trimmed.
  EXPECT_EQ(reports.result[0].translatedText, "one");
  // A translation of blanks only is passed on untouched, not trimmed and not replaced by the
  // source text.
  EXPECT_EQ(reports.result[1].translatedText, "  \n ");
  // The third region got no answer and keeps its source text, under its own id.
  EXPECT_EQ(reports.result[2].translatedText, "uno 2");
  EXPECT_EQ(reports.result[2].id, r.regions[2].id);
  EXPECT_EQ(translator.last->translateCalls, 1);

  // The same request again starts nothing.
  host.setRequest(r);
  settle();
  // The request has the id of the one just finished, so no second session is opened.
  EXPECT_EQ(translator.sessions, 1);
}

TEST(ScreenshotTranslationHostTest, NoRegionsUnsupportedPairsAndNothingToTranslate) {
  HostRun run;
  auto& [clock, translator, host, reports] = run;
  run.startPrepared(request(0));
  EXPECT_EQ(reports.log, (QStringList{"preparing", "translating", "polishing", "result"}));
  // With no regions the engine is prepared but never asked to translate, and the run still ends
  // with an empty result.
  EXPECT_EQ(translator.last->translateCalls, 0);
  EXPECT_TRUE(reports.result.isEmpty());

  reports.log.clear();
  host.setRequest(request(1, "de"));
  settle();
  // The fake refuses de when asked for a session, so the failure follows preparing directly and
  // translating is never reported.
  EXPECT_EQ(reports.log, (QStringList{"preparing", failure("当前语言暂不支持翻译")}));

  reports.log.clear();
  run.startPrepared(request(2));
  translator.last->translated({{}, TranslationError{Kind::nothingToTranslate, {}}});
  // Nothing to translate counts as success: the regions come back with their source texts, and
  // polishing is skipped.
  EXPECT_EQ(reports.log, (QStringList{"preparing", "translating", "result"}));
  EXPECT_EQ(reports.result[1].translatedText, "uno 1");
}

TEST(ScreenshotTranslationHostTest, TheTimeoutReportsAt45SecondsAndTheRunGoesOn) {
  // One second on either side of the limit, with a fresh host each time so that no timer carries
  // over.
  for (int seconds : {44, 46}) {
    SCOPED_TRACE(seconds);
    HostRun run;
    auto& [clock, translator, host, reports] = run;
    run.startPrepared(request(1));
    clock.advance(std::chrono::seconds(seconds));
    translator.last->translated({{}, std::nullopt});
    // In the 44 second case this brings the clock to 54, past the limit. No failure may appear
    // then, as the finished run must have dropped its time-out.
    clock.advance(std::chrono::seconds(10));
    // At 46 seconds the failure is logged as the clock passes 45, yet the late answer is still
    // taken and reported as a result. An answer without responses leaves the region its source
    // text.
    const QStringList expected =
        seconds == 44 ? QStringList{"preparing", "translating", "polishing", "result"}
                      : QStringList{"preparing", "translating", failure("翻译超时，请重试"),
                                    "polishing", "result"};
    EXPECT_EQ(reports.log, expected);
  }
}

TEST(ScreenshotTranslationHostTest, ClearingTheRequestStopsTheEngine) {
  HostRun run;
  auto& [clock, translator, host, reports] = run;
  run.startPrepared(request(1));
  FakeSession* session = translator.last;
  host.setRequest(std::nullopt);
  EXPECT_TRUE(session->cancelled);
  EXPECT_FALSE(host.activeRequestID());
  // Goes past the 45 second limit, so a time-out left over from the cleared request would show up
  // in the log.
  clock.advance(std::chrono::seconds(60));
  settle();
  EXPECT_EQ(reports.log, (QStringList{"preparing", "translating"}));
}

TEST(OfflineTranslatorTest, EnginesByPair) {
  using Engine = OfflineTranslator::Engine;
  EXPECT_EQ(OfflineTranslator::engineFor("zh-Hant", "zh-Hans"),
            (Engine{Engine::Kind::opencc, "t2s.json"}));
  EXPECT_EQ(OfflineTranslator::engineFor("zh-Hans", "zh-Hant"),
            (Engine{Engine::Kind::opencc, "s2t.json"}));
  EXPECT_EQ(OfflineTranslator::engineFor("es", "en"), (Engine{Engine::Kind::apertium, "spa-eng"}));
  EXPECT_EQ(OfflineTranslator::engineFor("es", "fr"), (Engine{Engine::Kind::apertium, "es-fr"}));
  // Support depends on the direction: es to en has an engine, en to es has none.
  for (const auto& [s, t] : {std::pair{"en", "zh-Hans"}, std::pair{"ja", "en"},
                             std::pair{"de", "zh-Hant"}, std::pair{"en", "es"}})
    EXPECT_EQ(OfflineTranslator::engineFor(s, t), std::nullopt) << s << " " << t;
  WorkerPool pool({.name = "translate", .maxThreads = 1});
  OfflineTranslator missing(
      pool, {.openccDataDirectory = "/nonexistent", .apertiumModesDirectory = "/nonexistent"});
  // With neither folder present there is no engine to offer, so the translator reports itself
  // unavailable.
  EXPECT_FALSE(missing.isAvailable());
}

// The installed engines themselves.
TEST(OfflineTranslatorTest, RealEnginesTranslate) {
  // The host's clock never moves here, so its 45 second limit cannot interfere; the real 30 second
  // wait below is the only bound.
  ManualClock clock;
  WorkerPool pool({.name = "translate", .maxThreads = 1});
  OfflineTranslator translator(pool);
  ASSERT_TRUE(translator.isAvailable());
  ScreenshotTranslationTaskHost host(translator, nullptr, clock);
  Reports reports;
  reports.attach(host);
  const auto run = [&](QStringList texts, QString source, QString target) {
    ScreenshotTranslationRequest r{QUuid::createUuid(), {}, source, target};
    for (const QString& t : texts)
      r.regions.append({QUuid::createUuid(), t, {0, 0, 10, 10}, 10});
    // Cleared before the request is set, or the end of the previous run would satisfy the wait at
    // once.
    reports.log.clear();
    reports.result.clear();
    host.setRequest(r);
    EXPECT_TRUE(test::waitUntil(
        [&] {
          // Waits for a last entry that is a result or a failure. The test for p covers both
          // preparing and polishing; translating has to be named by itself.
          return !reports.log.isEmpty() && !reports.log.back().startsWith("p") &&
                 reports.log.back() != "translating";
        },
        std::chrono::seconds(30)));
  };
  run({QStringLiteral("繁體中文")}, "zh-Hant", "zh-Hans");
  ASSERT_EQ(reports.result.size(), 1);
  EXPECT_EQ(reports.result[0].translatedText, QStringLiteral("繁体中文"));
  run({QStringLiteral("Hola mundo. El gato está en la casa."), QStringLiteral("El perro")}, "es",
      "en");
  // The two texts come back as separate regions in the order of the request, even though the first
  // holds two sentences.
  ASSERT_EQ(reports.result.size(), 2);
  EXPECT_EQ(reports.result[0].translatedText,
            QStringLiteral("Hello World. The cat is in the house."));
  EXPECT_EQ(reports.result[1].translatedText, QStringLiteral("The dog"));
  run({QStringLiteral("Hello world")}, "en", "zh-Hans");
  // No engine covers English to Chinese, so even with everything installed the run ends with the
  // message for an unsupported language.
  EXPECT_EQ(reports.log.back(), failure("当前语言暂不支持翻译"));
}

} // namespace
} // namespace olvu
