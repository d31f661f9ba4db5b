#pragma once

#include "screenshot/translation/apertium_mode.h"

#include "foundation/delayed_call.h"
#include "foundation/idle_release.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcessEnvironment>

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <vector>

class QProcess;

namespace olvu {

class Clock;

// A chain of programs kept running between uses, each stage's output piped into the next,
// that answers every NUL-terminated block written to it with one NUL-terminated block, in
// order (stages run in their null-flush mode). Starting the chain costs the stages their data
// loading; a block through a running one costs milliseconds.
// - A stage that ends takes the chain down (once its last stage has given out what it held);
//   the next use starts it again. Blocks sent and not answered go once more through a fresh
//   chain; a job whose blocks kill the chain twice fails.
// - A job that gets no answer for `answerTimeout` fails as timed out and the chain is taken
//   down (a stage that swallowed a block would hold every later job).
// - The chain ends after `idleShutdown` without work, so it holds no memory for long.
// GUI thread (or any one thread with an event loop).
class NullFlushPipeline final : public QObject {
  Q_OBJECT
public:
  struct Options {
    std::chrono::milliseconds answerTimeout{40000};
    std::chrono::milliseconds idleShutdown{60000};
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  };
  enum class Outcome { answered, failed, timedOut };
  struct Answers {
    Outcome outcome = Outcome::failed;
    QList<QByteArray> blocks; // one a block sent, when answered
    QString detail;           // for the log
  };
  using Done = std::function<void(Answers)>;

  NullFlushPipeline(QList<PipelineStage> stages, Clock& clock, Options options,
                    QObject* parent = nullptr);
  ~NullFlushPipeline() override;

  // Starts the chain unless it runs: its stages load their data while other work goes on.
  void start();
  bool isRunning() const { return !processes_.empty(); }
  // The stages' process ids while the chain runs.
  QList<qint64> processIds() const;

  // Sends `blocks` (none may hold a NUL) through the chain; `done` gets their answers on a
  // later turn. Returns a ticket for `cancel`.
  quint64 submit(QList<QByteArray> blocks, Done done);
  // `done` of the ticket is not called any more; blocks already sent are still read off.
  void cancel(quint64 ticket);

private:
  struct Job {
    quint64 ticket = 0;
    QList<QByteArray> blocks;
    QList<QByteArray> answers;
    int sends = 0; // chains the job's blocks were written to
    Done done;
  };
  void startStage(quint64 generation, qsizetype index);
  void send(Job& job);
  void readAnswers();
  void stageEnded(quint64 generation, qsizetype index, const QString& why, bool clean);
  void timedOut();
  void stop();
  void finish(Job job, Answers answers);
  void armTimeout();
  void restartForWaitingJobs();

  QList<PipelineStage> stages_;
  Clock& clock_;
  Options options_;
  std::vector<QProcess*> processes_;
  QByteArray output_;
  std::deque<Job> jobs_;
  std::map<quint64, Done> answeredLater_; // jobs without blocks, answered on the next turn
  quint64 nextTicket_ = 1;
  quint64 generation_ = 0; // of the running chain; reports of an older one are dropped
  bool broken_ = false;    // a stage ended: the chain takes no more blocks
  QString endDetail_;      // why, for the log
  bool endClean_ = true;
  DelayedCall::Handle timeout_;
  IdleRelease idle_;
};

} // namespace olvu
