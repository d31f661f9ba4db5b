#include "foundation/serial_executor.h"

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
  thread_->wait();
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
