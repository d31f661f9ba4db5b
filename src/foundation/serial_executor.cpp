#include "foundation/serial_executor.h"

#include "foundation/background_work.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <mutex>
#include <vector>

namespace olvu {
namespace {

// Threads of executors stopped at a quit with a job still running. Kept where the leak
// checker sees they are still reachable, and so a quit can tell whether they ended.
struct LetGoThreads {
  std::mutex mutex;
  std::vector<QThread*> threads;
};

LetGoThreads& letGoThreads() {
  static auto* shared = new LetGoThreads;
  return *shared;
}

} // namespace

SerialExecutor::SerialExecutor(const QString& name) : thread_(std::make_unique<QThread>()) {
  thread_->setObjectName(name);
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

void SerialExecutor::quitAfterPostedJobs() {
  // Queued after every job posted so far, so those still run before the loop ends.
  QThread* thread = thread_.get();
  QMetaObject::invokeMethod(
      context_, [thread] { thread->quit(); }, Qt::QueuedConnection);
}

bool SerialExecutor::stopWithin(std::chrono::milliseconds timeout) {
  if (!thread_) return true;
  quitAfterPostedJobs();
  if (thread_->wait(QDeadlineTimer(timeout))) {
    thread_.reset();
    return true;
  }
  // Let go, not destroyed: destroying a running QThread aborts the process.
  const std::lock_guard lock(letGoThreads().mutex);
  letGoThreads().threads.push_back(thread_.release());
  return false;
}

bool detail::letGoSerialThreadsEndedBy(std::chrono::steady_clock::time_point deadline) {
  const std::lock_guard lock(letGoThreads().mutex);
  for (QThread* thread : letGoThreads().threads) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (!thread->wait(QDeadlineTimer(std::max<qint64>(left.count(), 0)))) return false;
  }
  return true;
}

SerialExecutor::~SerialExecutor() {
  if (!thread_) return;
  QThread* thread = thread_.get();
  quitAfterPostedJobs();
  // Qt delivers no posted event once the application object is gone, so an executor dropped
  // after main returned (its last owner a worker job finishing at exit) would wait for ever
  // for that quit: stop the loop directly then; jobs not yet run could not run anyway.
  while (!thread_->wait(QDeadlineTimer(50))) {
    if (!QCoreApplication::instance()) thread->quit();
  }
}

void SerialExecutor::post(std::function<void()> job) {
  QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

void SerialExecutor::runAndWait(const std::function<void()>& job) {
  if (isCurrentThread()) {
    job();
    return;
  }
  QMetaObject::invokeMethod(context_, job, Qt::BlockingQueuedConnection);
}

void SerialExecutor::waitForIdle() {
  runAndWait([] {});
}

} // namespace olvu
