#include "app/single_instance.h"

#include "app/activation_door.h"
#include "instance/activation_socket.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <utility>

namespace olvu {

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  // The door removes its socket file while the lock is still ours: a launch that takes the
  // lock next makes its own.
  delete door_;
}

QString SingleInstance::lockPath() const {
  return QDir(folder_).filePath(QLatin1String(instance::kLockFileName));
}
QString SingleInstance::socketPath() const {
  return QDir(folder_).filePath(QLatin1String(instance::kSocketFileName));
}

SingleInstance::Role SingleInstance::claim(int connectTimeoutMs) {
  if (folder_.isEmpty() || !QDir(folder_).exists()) return Role::Failed;
  lock_ = std::make_unique<QLockFile>(lockPath());
  // A lock is stale only when its process is gone, never by age: Olvu runs for weeks.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    // The lock file names this process and host: the user's alone, like the socket.
    QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Role::Primary;
  }
  if (lock_->error() != QLockFile::LockFailedError) {
    lock_.reset();
    return Role::Failed;
  }
  lock_.reset();
  activationDelivered_ = deliverActivation(connectTimeoutMs);
  return Role::Secondary;
}

bool SingleInstance::listen() {
  if (!lock_ || !lock_->isLocked()) return false;
  if (door_) return true;
  // The lock is ours, so a socket file left behind belongs to a dead instance.
  auto* door = new ActivationDoor(this);
  if (!door->open(socketPath())) {
    delete door;
    return false;
  }
  door_ = door;
  connect(door_, &ActivationDoor::activationRequested, this, &SingleInstance::activationRequested);
  return true;
}

bool SingleInstance::deliverActivation(int connectTimeoutMs) {
  const std::string path = QFile::encodeName(socketPath()).toStdString();
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    switch (instance::sendActivation(path)) {
    case instance::Delivery::Delivered:
      return true;
    case instance::Delivery::Failed:
      return false;
    case instance::Delivery::NotListening:
      break;
    }
    // The running instance may still be starting: it listens once its application exists.
    if (elapsed.elapsed() >= connectTimeoutMs) return false;
    QThread::msleep(20);
  }
}

} // namespace olvu
