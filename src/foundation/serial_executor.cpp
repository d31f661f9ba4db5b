#include "foundation/serial_executor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

#include <mutex>
#include <vector>

namespace olvu {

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
  // Let go, not destroyed: destroying a running QThread aborts the process. Kept where the
  // leak checker sees it is still reachable.
  static auto* letGo = new std::vector<QThread*>;
  static std::mutex letGoMutex;
  const std::lock_guard lock(letGoMutex);
  letGo->push_back(thread_.release());
  return false;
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
