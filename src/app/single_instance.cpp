#include "app/single_instance.h"

#include "instance/activation_socket.h"
#include "platform/system_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <string_view>
#include <utility>

namespace olvu {

namespace {
constexpr qint64 kMaxMessageBytes = 64;
} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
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
  if (server_) return true;
  // The lock is ours, so a socket file left behind belongs to a dead instance.
  QLocalServer::removeServer(socketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath())) {
    SystemLog::warning(
        QStringLiteral("app"),
        QStringLiteral("Could not listen for activations: %1").arg(server_->errorString()));
    delete std::exchange(server_, nullptr);
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        const QByteArray message = socket->read(kMaxMessageBytes);
        if (std::string_view(message.constData(), std::size_t(message.size())) ==
            instance::kActivateMessage)
          Q_EMIT activationRequested();
        socket->disconnectFromServer();
      });
    }
  });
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
