/*
 * Hands hot key requests to a worker thread through a locked queue and passes the worker's answers
 * on as this object's signals. Each command carries the current generation and each answer brings
 * one back; an answer is emitted only if its generation is still current when it arrives.
 */
#include "platform/linux/x11_global_hot_keys.h"

#include "platform/linux/x11_hot_key_worker.h"
#include "platform/virtual_key_codes.h"

#include <QThread>

namespace olvu {

X11GlobalHotKeys::X11GlobalHotKeys(QObject* parent)
    : GlobalHotKeys(parent), queue_(std::make_shared<X11HotKeyQueue>()) {
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("olvu-hotkeys"));
  worker_ = new X11HotKeyWorker(queue_);
  // The worker has no parent, since Qt refuses to move an object that has one.
  worker_->moveToThread(thread_);
  connect(thread_, &QThread::started, worker_, &X11HotKeyWorker::start);
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(worker_, &X11HotKeyWorker::grabbed, this, [this](quint64 generation, quint32 id) {
    if (generation == generation_) Q_EMIT grabbed(id);
  });
  connect(worker_, &X11HotKeyWorker::grabFailed, this,
          [this](quint64 generation, quint32 id, bool noKey) {
            if (generation != generation_) return;
            Q_EMIT grabFailed(id, noKey ? HotKeyGrabFailure::NoKey : HotKeyGrabFailure::Taken);
          });
  connect(worker_, &X11HotKeyWorker::pressed, this,
          [this](quint64 generation, quint32 id, quint32 serverTime, qint32 againAfterLetGo) {
            if (generation == generation_) Q_EMIT pressed(id, serverTime, againAfterLetGo);
          });
  thread_->start();
}

X11GlobalHotKeys::~X11GlobalHotKeys() {
  thread_->quit();
  // The thread is a child of this object, and destroying a QThread that still runs aborts the
  // program.
  thread_->wait();
}

void X11GlobalHotKeys::unregisterAll() {
  // Raised before posting, so the command carries the new number: going from 3 to 4, a press of
  // round 3 still waiting in the event queue is dropped.
  ++generation_;
  post(0, 0, 0, true);
}

void X11GlobalHotKeys::registerHotKey(quint32 id, quint32 keyCode, quint32 modifierFlags) {
  const auto key = virtualKeyForCode(keyCode);
  if (!key) {
    // Answered later, as the server's answers are.
    QMetaObject::invokeMethod(
        this,
        [this, id, generation = generation_] {
          if (generation == generation_) Q_EMIT grabFailed(id, HotKeyGrabFailure::NoKey);
        },
        Qt::QueuedConnection);
    return;
  }
  // The worker gets a keysym, not the key code passed in.
  post(id, key->x11Keysym, modifierFlags, false);
}

void X11GlobalHotKeys::post(quint32 id, quint32 keysym, quint32 modifierFlags, bool unregister) {
  X11HotKeyCommand command;
  command.kind =
      unregister ? X11HotKeyCommand::Kind::UnregisterAll : X11HotKeyCommand::Kind::Register;
  command.generation = generation_;
  command.id = id;
  command.keysym = keysym;
  command.modifierFlags = modifierFlags;
  // Held to the end, so that appending and testing drainPosted are one step for the worker.
  std::lock_guard lock(queue_->mutex);
  queue_->commands.append(command);
  // One wake-up for the whole batch: the thread takes every command queued by then.
  if (queue_->drainPosted) return;
  queue_->drainPosted = true;
  QMetaObject::invokeMethod(worker_, &X11HotKeyWorker::drain, Qt::QueuedConnection);
}

void X11GlobalHotKeys::waitForIdle() {
  // Runs after a drain posted earlier, as queued calls keep their order. Calling this on the
  // worker's own thread would deadlock.
  QMetaObject::invokeMethod(
      worker_, [worker = worker_] { worker->settle(); }, Qt::BlockingQueuedConnection);
}

} // namespace olvu
