#include "screenshot/translation/null_flush_pipeline.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

namespace olvu {

namespace {

// What a stage said on its error output last, for the log: bounded, a stage may chatter.
constexpr qsizetype kErrorTail = 1024;
const char* const kErrorProperty = "olvuErrorTail";

} // namespace

NullFlushPipeline::NullFlushPipeline(QList<PipelineStage> stages, Clock& clock, Options options,
                                     QObject* parent)
    : QObject(parent), stages_(std::move(stages)), clock_(clock), options_(std::move(options)),
      idle_(
          clock, options_.idleShutdown, [this] { stop(); }, this) {}

NullFlushPipeline::~NullFlushPipeline() {
  jobs_.clear();
  stop();
}

QList<qint64> NullFlushPipeline::processIds() const {
  QList<qint64> ids;
  for (const QProcess* process : processes_)
    ids.append(process->processId());
  return ids;
}

void NullFlushPipeline::start() {
  if (isRunning() || stages_.isEmpty()) return;
  const quint64 generation = ++generation_;
  for (qsizetype i = 0; i < stages_.size(); ++i) {
    auto* process = new QProcess(this);
    process->setProcessEnvironment(options_.environment);
    if (!processes_.empty()) processes_.back()->setStandardOutputProcess(process);
    connect(process, &QProcess::finished, this,
            [this, generation, i](int code, QProcess::ExitStatus status) {
              stageEnded(generation, i,
                         status == QProcess::CrashExit ? QStringLiteral("crashed")
                                                       : QStringLiteral("ended with %1").arg(code),
                         status == QProcess::NormalExit && code == 0);
            });
    connect(process, &QProcess::errorOccurred, this,
            [this, generation, i, process](QProcess::ProcessError error) {
              if (error == QProcess::FailedToStart)
                stageEnded(generation, i, process->errorString(), false);
            });
    connect(process, &QProcess::readyReadStandardError, this, [process] {
      QByteArray tail =
          process->property(kErrorProperty).toByteArray() + process->readAllStandardError();
      process->setProperty(kErrorProperty, tail.right(kErrorTail));
    });
    processes_.push_back(process);
  }
  connect(processes_.back(), &QProcess::readyReadStandardOutput, this,
          &NullFlushPipeline::readAnswers);
  // The first stage starts now, so blocks can be written; the others one an event-loop turn
  // each, since every start blocks the calling thread for a fork. Pipes between stages are
  // made by whichever end starts first.
  startStage(generation, 0);
  // A fresh chain: what nobody waits for any more is not sent again.
  std::erase_if(jobs_, [](const Job& job) { return !job.done; });
  for (Job& job : jobs_)
    send(job);
  if (jobs_.empty()) {
    // Started ahead of its use: let it go if that use does not come.
    idle_.setInUse(true);
    idle_.setInUse(false);
  } else {
    armTimeout();
  }
}

void NullFlushPipeline::startStage(quint64 generation, qsizetype index) {
  if (generation != generation_ || index >= stages_.size()) return;
  // An argument list, never a shell.
  processes_[std::size_t(index)]->start(stages_[index].program, stages_[index].arguments);
  if (index + 1 < stages_.size())
    QTimer::singleShot(0, this, [this, generation, index] { startStage(generation, index + 1); });
}

quint64 NullFlushPipeline::submit(QList<QByteArray> blocks, Done done) {
  const quint64 ticket = nextTicket_++;
  if (blocks.isEmpty()) {
    answeredLater_.emplace(ticket, std::move(done));
    QTimer::singleShot(0, this, [this, ticket] {
      const auto found = answeredLater_.find(ticket);
      if (found == answeredLater_.end()) return; // cancelled
      Done answer = std::move(found->second);
      answeredLater_.erase(found);
      answer({Outcome::answered, {}, {}});
    });
    return ticket;
  }
  idle_.setInUse(true);
  jobs_.push_back({ticket, std::move(blocks), {}, 0, std::move(done)});
  if (!isRunning()) {
    start();
    return ticket;
  }
  if (jobs_.size() == 1) armTimeout();
  // A chain with an ended stage takes nothing more: the job goes to the next one.
  if (!broken_) send(jobs_.back());
  return ticket;
}

void NullFlushPipeline::cancel(quint64 ticket) {
  answeredLater_.erase(ticket);
  for (Job& job : jobs_)
    if (job.ticket == ticket) job.done = nullptr;
}

void NullFlushPipeline::send(Job& job) {
  ++job.sends;
  QByteArray bytes;
  for (qsizetype i = job.answers.size(); i < job.blocks.size(); ++i)
    bytes += job.blocks[i] + '\0';
  processes_.front()->write(bytes);
}

void NullFlushPipeline::armTimeout() {
  timeout_.cancel();
  timeout_ = DelayedCall::schedule(clock_, this, options_.answerTimeout, [this] { timedOut(); });
}

void NullFlushPipeline::readAnswers() {
  if (!isRunning()) return;
  const quint64 generation = generation_;
  output_ += processes_.back()->readAllStandardOutput();
  qsizetype end = 0;
  bool progressed = false;
  QPointer<NullFlushPipeline> self(this);
  while (self && generation == generation_ && !jobs_.empty() &&
         (end = output_.indexOf('\0')) >= 0) {
    Job& head = jobs_.front();
    head.answers.append(output_.left(end));
    output_.remove(0, end + 1);
    progressed = true;
    if (head.answers.size() < head.blocks.size()) continue;
    Job job = std::move(head);
    jobs_.pop_front();
    Answers answers{Outcome::answered, std::move(job.answers), {}};
    finish(std::move(job), std::move(answers));
  }
  if (!self || !progressed || generation != generation_) return;
  if (jobs_.empty()) {
    timeout_.cancel();
    idle_.setInUse(false);
  } else {
    armTimeout(); // the wait counts from the last answer
  }
}

void NullFlushPipeline::finish(Job job, Answers answers) {
  if (job.done) job.done(std::move(answers));
}

void NullFlushPipeline::stageEnded(quint64 generation, qsizetype index, const QString& why,
                                   bool clean) {
  if (generation != generation_ || !isRunning()) return;
  // The first stage to end says most; one that ended cleanly only saw its input end.
  if (endDetail_.isEmpty() || (!clean && endClean_)) {
    QProcess* process = processes_[std::size_t(index)];
    endDetail_ = stages_[index].program + u' ' + why;
    const QByteArray said =
        process->property(kErrorProperty).toByteArray() + process->readAllStandardError();
    if (!said.isEmpty()) endDetail_ += u": " + QString::fromUtf8(said.right(kErrorTail)).trimmed();
    endClean_ = clean;
  }
  // Nothing more goes in; what the later stages still hold comes out until the last ends (the
  // pipes close behind an ended stage, or one that never started, so the later ones end too).
  broken_ = true;
  if (index != stages_.size() - 1) return;
  readAnswers();
  if (generation != generation_) return;
  const QString detail = endDetail_;
  stop();
  if (jobs_.empty()) return; // started again at the next use
  // The first job's blocks may be what killed it: they get one more chain, not more.
  if (jobs_.front().sends >= 2) {
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    QPointer<NullFlushPipeline> self(this);
    finish(std::move(job), {Outcome::failed, {}, detail});
    if (!self) return;
  }
  restartForWaitingJobs();
}

void NullFlushPipeline::timedOut() {
  if (jobs_.empty()) return;
  stop();
  Job job = std::move(jobs_.front());
  jobs_.pop_front();
  QPointer<NullFlushPipeline> self(this);
  finish(std::move(job), {Outcome::timedOut, {}, QStringLiteral("no answer in time")});
  if (self) restartForWaitingJobs();
}

void NullFlushPipeline::restartForWaitingJobs() {
  if (jobs_.empty()) {
    idle_.setInUse(false);
    return;
  }
  if (!isRunning()) start();
}

void NullFlushPipeline::stop() {
  timeout_.cancel();
  ++generation_;
  output_.clear();
  broken_ = false;
  endDetail_.clear();
  endClean_ = true;
  std::vector<QProcess*> processes = std::move(processes_);
  processes_.clear();
  for (QProcess* process : processes) {
    disconnect(process, nullptr, this, nullptr);
    process->kill();
  }
  // Killed processes end at once; reaped here, so none is left behind as a zombie, and
  // deleted on a later turn: this may run inside one of their own signals.
  for (QProcess* process : processes) {
    process->waitForFinished(1000);
    process->deleteLater();
  }
}

} // namespace olvu
