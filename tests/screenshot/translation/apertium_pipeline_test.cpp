/*
 * Tests how text is sent through Apertium's chain of programs, from parsing a mode file to the
 * life of the running processes. A mode line becomes a list of program stages, each text segment
 * becomes one escaped block, and NUL bytes mark where a block ends. Small shell scripts stand in
 * for the real stages and write their process ids to a file, which shows whether a chain was
 * reused or started again. Time-outs and idle shutdown run on a manual clock, while starts and
 * exits of processes are real and have to be waited for.
 */
#include "screenshot/translation/apertium_mode.h"
#include "screenshot/translation/null_flush_pipeline.h"
#include "screenshot/translation/offline_translator.h"
#include "screenshot/translation/screenshot_translation_host.h"

#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace olvu {
namespace {

using Kind = TranslationError::Kind;

// The mode line is split without a shell. Quotes keep a path with a space, or the | inside the sed
// script, in one argument. Each program gets -z as its first argument, but sed, which has it
// already, does not get it twice. $1 turns into -n and $2 drops out.
TEST(ApertiumModeTest, AModesStagesRunNullFlushedAndNeverThroughAShell) {
  const auto stages = ApertiumMode::nullFlushStages(
      "lt-proc '/d/spa-eng.automorf.bin' | apertium-tagger -g $2 '/d/spa eng.prob' | "
      "apertium-pretransfer | lt-proc $1 \"/d/autogen.bin\" | sed -z -u 's/a|b/c/'\n");
  ASSERT_TRUE(stages);
  EXPECT_EQ(*stages, (QList<PipelineStage>{{"lt-proc", {"-z", "/d/spa-eng.automorf.bin"}},
                                           {"apertium-tagger", {"-z", "-g", "/d/spa eng.prob"}},
                                           {"apertium-pretransfer", {"-z"}},
                                           {"lt-proc", {"-z", "-n", "/d/autogen.bin"}},
                                           {"sed", {"-z", "-u", "s/a|b/c/"}}}));
  // Whatever would need a shell gives no stages at all instead of a partial list: a second
  // command, a substitution, a redirection, a variable or a background job. An open quote, an
  // empty line and an unknown parameter such as $3 are refused as well.
  for (const char* refused : {"lt-proc a.bin; rm -rf /tmp/x", "lt-proc $(cat x)", "lt-proc a > out",
                              "lt-proc 'open", "lt-proc a || b", "", "lt-proc `x`", "A=1 lt-proc",
                              "lt-proc \"$HOME\"", "lt-proc $3", "lt-proc a &"})
    EXPECT_EQ(ApertiumMode::nullFlushStages(QString::fromUtf8(refused)), std::nullopt) << refused;
}

TEST(ApertiumModeTest, ASegmentTravelsAsOneEscapedBlockAndComesBackAsItsText) {
  // The explicit length of 20 keeps the NUL inside the string. Newline, carriage return and NUL
  // each turn into one space, so c\r\0d comes out with two spaces between c and d. No NUL can then
  // split the block early.
  EXPECT_EQ(ApertiumMode::block(QString::fromUtf8("El gato [x] a/b\nc\r\0d", 20)),
            QByteArray("El gato \\[x\\] a\\/b c  d.[][\n]"));
  // The second text holds the characters that are special in the stream format; the last is empty
  // and must also survive the round trip.
  for (const QString& text :
       {QStringLiteral("Hola mundo. El gato."), QStringLiteral("\\ [ ] ^ $ / @ < > { } * # ~"),
        QStringLiteral("¿Qué día es hoy?"), QString()})
    EXPECT_EQ(ApertiumMode::text(ApertiumMode::block(text)), text) << text.toStdString();
  // What the chain answers: the stop it was given back, the blank opened.
  EXPECT_EQ(ApertiumMode::text("The cat..[][\n]"), QStringLiteral("The cat."));
  // With a single stop before the blank, that stop counts as the one block() added and is removed.
  // With two, as above, the sentence keeps its own.
  EXPECT_EQ(ApertiumMode::text("Hello World.[][\n]"), QStringLiteral("Hello World"));
  // Bare brackets are dropped and their content kept, while escaped ones come back as real
  // brackets.
  EXPECT_EQ(ApertiumMode::text("a[ b ]c \\[d\\]"), QStringLiteral("a b c [d]"));
}

// An exited process keeps its /proc entry until its parent has collected it, so a false result
// means it is both ended and reaped.
bool alive(qint64 pid) {
  return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

// An Apertium pair whose mode file runs the given stage scripts (bash, each told its stage
// folder as $D): a translator over it on a manual clock.
struct FakePair {
  QTemporaryDir dir;
  ManualClock clock;
  WorkerPool pool{{.name = QStringLiteral("translate"), .maxThreads = 1}};
  // Declared last and so destroyed first, while the clock, the pool and the folder with the
  // scripts still exist.
  std::unique_ptr<OfflineTranslator> translator;

  explicit FakePair(const QStringList& stageScripts) {
    QString mode;
    for (qsizetype i = 0; i < stageScripts.size(); ++i) {
      const QString path = dir.filePath(QStringLiteral("stage%1.sh").arg(i));
      QFile script(path);
      EXPECT_TRUE(script.open(QIODevice::WriteOnly));
      script.write("#!/bin/bash\nD='" + dir.path().toUtf8() + "'\n" + stageScripts[i].toUtf8() +
                   "\n");
      // The script must be closed before it is run: closing writes out the buffer, and Linux
      // refuses to execute a file that is open for writing.
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      // Two scripts give '…/stage0.sh' $1 | '…/stage1.sh' $2, so the parser for real mode files is
      // used here too. The scripts ignore the flags they get.
      mode += (i ? " | '" : "'") + path + (i ? "' $2" : "' $1");
    }
    QDir(dir.path()).mkdir("modes");
    // The name has to match the mode chosen for es to en, which is spa-eng.
    QFile modeFile(dir.filePath("modes/spa-eng.mode"));
    EXPECT_TRUE(modeFile.open(QIODevice::WriteOnly));
    modeFile.write(mode.toUtf8());
    modeFile.close();
    translator = std::make_unique<OfflineTranslator>(
        pool, OfflineTranslator::Paths{.apertiumModesDirectory = dir.filePath("modes")}, clock);
  }

  // One batch through a fresh session, as the translate button runs it.
  TranslationBatchResult translate(const QStringList& texts) {
    auto made = translator->session(QStringLiteral("es"), QStringLiteral("en"));
    EXPECT_TRUE(made.session);
    // EXPECT does not leave the function, so a missing session needs its own return before it is
    // used below.
    if (!made.session) return {};
    std::optional<TranslationBatchResult> out;
    made.session->prepare([&](std::optional<TranslationError> error) {
      // A failed preparation is stored as a batch result, so the wait below ends and callers have
      // one place to look for errors.
      if (error) return void(out = TranslationBatchResult{{}, error});
      QList<TranslationSegment> segments;
      for (qsizetype i = 0; i < texts.size(); ++i)
        segments.append({QString::number(i), texts[i]});
      made.session->translate(segments, [&](TranslationBatchResult r) { out = r; });
    });
    EXPECT_TRUE(test::waitUntil([&] { return out.has_value(); }, std::chrono::seconds(20)));
    return out.value_or(TranslationBatchResult{{}, TranslationError{Kind::failed, "no answer"}});
  }
  QStringList started() const {
    QFile file(dir.filePath("started"));
    // Before the first stage has written its id there is no file; the empty list lets callers poll
    // for a start.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
};

// Answers each block with its process id and the block; notes the id when it starts.
const QString kTag =
    QStringLiteral("echo $$ >> \"$D/started\"\n"
                   "while IFS= read -r -d '' b; do printf '%s|%s\\0' $$ \"$b\"; done");
// A second stage that changes the text on its way.
const QString kCat = QStringLiteral("exec sed -u -z s/gato/cat/g");

QStringList texts(const TranslationBatchResult& r) {
  QStringList out;
  // Cuts the process id that kTag puts in front: 4711|cat for segment 0 becomes 0=cat. Everything
  // after the first | is kept.
  for (const auto& response : r.responses)
    out << response.clientIdentifier + u'=' + response.targetText.section(u'|', 1);
  return out;
}

TEST(ApertiumPipelineTest, SegmentsGoThroughOneResidentChainFramedByNul) {
  FakePair pair({kTag, kCat});
  const TranslationBatchResult first =
      pair.translate({"El gato [negro] a/b", "Hola\ngato", "¿gato?", ""});
  ASSERT_FALSE(first.error) << first.error->detail.toStdString();
  // The brackets and the slash are back unescaped, the newline has become a space, and the empty
  // segment has an answer of its own, so later answers cannot shift to the wrong segment.
  EXPECT_EQ(texts(first), (QStringList{"0=El cat [negro] a/b", "1=Hola cat", "2=¿cat?", "3="}));
  const TranslationBatchResult second = pair.translate({"gato gato"});
  EXPECT_EQ(texts(second), QStringList{"0=cat cat"});
  // The same processes answered both batches.
  EXPECT_EQ(pair.started().size(), 1);
  ASSERT_FALSE(second.responses.isEmpty());
  // The id in the second answer is the one noted at the first start, so the answer came from that
  // very process.
  EXPECT_EQ(second.responses[0].targetText.section(u'|', 0, 0), pair.started().value(0));
}

TEST(ApertiumPipelineTest, AChainWithAnEndedStageIsStartedAgain) {
  // Answers one block, then ends: the next batch needs a new chain.
  FakePair once({"echo $$ >> \"$D/started\"\n"
                 "IFS= read -r -d '' b && printf '%s|%s\\0' $$ \"$b\"",
                 kCat});
  EXPECT_EQ(texts(once.translate({"gato"})), QStringList{"0=cat"});
  EXPECT_EQ(texts(once.translate({"gato uno"})), QStringList{"0=cat uno"});
  // One line per start of the first stage: each batch needed a chain of its own.
  EXPECT_EQ(once.started().size(), 2);
  // Ends before its first answer: the batch goes once more through a fresh chain.
  FakePair diesFirst({"if [ ! -e \"$D/died\" ]; then : > \"$D/died\"; exit 3; fi\n" + kTag, kCat});
  EXPECT_EQ(texts(diesFirst.translate({"gato"})), QStringList{"0=cat"});
  // Always ends: a failure, not a wait nor a loop of restarts.
  FakePair dies({"exit 3", kCat});
  const TranslationBatchResult failed = dies.translate({"gato"});
  ASSERT_TRUE(failed.error);
  EXPECT_EQ(failed.error->kind, Kind::failed);
  EXPECT_TRUE(failed.error->detail.contains("ended with")) << failed.error->detail.toStdString();
}

TEST(ApertiumPipelineTest, AStageThatCannotStartFailsTheJobAtOnce) {
  ManualClock clock;
  // The chain is used directly here, without a translator. The second stage could start by itself,
  // so the failure has to come from the first.
  NullFlushPipeline chain({{"/nonexistent/stage", {}}, {"sed", {"-u", "-z", "s/a/b/"}}}, clock, {});
  std::optional<NullFlushPipeline::Answers> answers;
  chain.submit({"a"}, [&](NullFlushPipeline::Answers a) { answers = a; });
  // Without the clock moving: not a time-out.
  ASSERT_TRUE(test::waitUntil([&] { return answers.has_value(); }));
  EXPECT_EQ(answers->outcome, NullFlushPipeline::Outcome::failed);
  // The detail begins with the program's path, which tells the reader which stage was at fault.
  EXPECT_TRUE(answers->detail.startsWith("/nonexistent/stage")) << answers->detail.toStdString();
  EXPECT_FALSE(chain.isRunning());
}

TEST(ApertiumPipelineTest, AChainThatDoesNotAnswerTimesOutAndIsTakenDown) {
  // Takes every block and answers none.
  FakePair stuck({"echo $$ >> \"$D/started\"\nexec cat > /dev/null", kCat});
  // The host shares the pair's clock, so its own time limit and the chain's answer time-out
  // advance together.
  ScreenshotTranslationTaskHost host(*stuck.translator, nullptr, stuck.clock);
  QStringList failures;
  host.onFailure = [&](const QUuid&, const QString& message) { failures << message; };
  ScreenshotTranslationRequest request{QUuid::createUuid(), {}, QStringLiteral("es"), "en"};
  request.regions.append({QUuid::createUuid(), QStringLiteral("gato"), {0, 0, 10, 10}, 10});
  host.setRequest(request);
  ASSERT_TRUE(test::waitUntil([&] { return !stuck.started().isEmpty(); }));
  // The script replaces itself with cat through exec, which keeps the process id, so the noted id
  // stays valid for the whole life of the stage.
  const qint64 pid = stuck.started().value(0).toLongLong();
  EXPECT_TRUE(alive(pid));
  // Stops one millisecond short of the limit and then crosses it, which pins the time-out to its
  // exact value.
  stuck.clock.advance(OfflineTranslator::apertiumAnswerTimeout - std::chrono::milliseconds(1));
  EXPECT_TRUE(failures.isEmpty());
  stuck.clock.advance(std::chrono::milliseconds(1));
  // Said as a time-out, before the run's own limit.
  EXPECT_EQ(failures,
            QStringList{AppLocalization::currentString(QStringLiteral("翻译超时，请重试"))});
  // The failure is reported as the clock moves, but the process ends in real time, hence the wait.
  EXPECT_TRUE(test::waitUntil([&] { return !alive(pid); }));
}

TEST(ApertiumPipelineTest, TheChainStartsAheadOfItsUseAndEndsWhenIdle) {
  FakePair pair({kTag, kCat});
  // A translation into English is coming: the Spanish chain starts now.
  pair.translator->warmUp(QStringLiteral("en"));
  ASSERT_TRUE(test::waitUntil([&] { return pair.started().size() == 1; }));
  const qint64 warmed = pair.started().value(0).toLongLong();
  pair.translator->warmUp(QStringLiteral("zh-Hans")); // no Apertium pair into it
  EXPECT_EQ(texts(pair.translate({"gato"})), QStringList{"0=cat"});
  // Still one start: the translation used the warmed chain, and warming up for zh-Hans added none.
  EXPECT_EQ(pair.started().size(), 1);
  pair.clock.advance(OfflineTranslator::apertiumIdleShutdown - std::chrono::milliseconds(1));
  EXPECT_TRUE(alive(warmed));
  pair.clock.advance(std::chrono::milliseconds(1));
  EXPECT_TRUE(test::waitUntil([&] { return !alive(warmed); }));
  // Started ahead and never used: it ends too.
  pair.translator->warmUp(QStringLiteral("en"));
  // The second line in the file comes from a new chain, as the first has been shut down.
  ASSERT_TRUE(test::waitUntil([&] { return pair.started().size() == 2; }));
  const qint64 unused = pair.started().value(1).toLongLong();
  pair.clock.advance(OfflineTranslator::apertiumIdleShutdown);
  EXPECT_TRUE(test::waitUntil([&] { return !alive(unused); }));
}

} // namespace
} // namespace olvu
