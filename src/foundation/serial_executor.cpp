#include "foundation/serial_executor.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>

namespace olvu {

SerialExecutor::SerialExecutor(const QString& name) : thread_(std::make_unique<QThread>()) {
  thread_->setObjectName(name);
  context_ = new QObject;
  context_->moveToThread(thread_.get());
  QObject::connect(thread_.get(), &QThread::finished, context_, &QObject::deleteLater);
  thread_->start();
}

SerialExecutor::~SerialExecutor() {
  // Queued after every job posted so far, so those still run before the loop ends.
  QThread* thread = thread_.get();
  QMetaObject::invokeMethod(
      context_, [thread] { thread->quit(); }, Qt::QueuedConnection);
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
