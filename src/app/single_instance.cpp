#include "app/single_instance.h"

#include "platform/system_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace olvu {

namespace {
const QByteArray kActivateMessage = QByteArrayLiteral("activate\n");
constexpr qint64 kMaxMessageBytes = 64;
} // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
  if (server_) server_->close();
}

QString SingleInstance::lockPath() const {
  return QDir(folder_).filePath(QStringLiteral("olvu.lock"));
}
QString SingleInstance::socketPath() const {
  return QDir(folder_).filePath(QStringLiteral("olvu.sock"));
}

SingleInstance::Role SingleInstance::claim(int connectTimeoutMs) {
  if (folder_.isEmpty() || !QDir(folder_).exists()) return Role::Failed;
  lock_ = std::make_unique<QLockFile>(lockPath());
  // A lock is stale only when its process is gone, never by age: Olvu runs for weeks.
  lock_->setStaleLockTime(0);
  if (lock_->tryLock(0)) {
    // The lock file names this process and host: the user's alone, like the socket.
    QFile::setPermissions(lockPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return listen() ? Role::Primary : Role::Failed;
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
  // The lock is ours, so a socket file left behind belongs to a dead instance.
  QLocalServer::removeServer(socketPath());
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(socketPath())) {
    SystemLog::warning(
        QStringLiteral("app"),
        QStringLiteral("Could not listen for activations: %1").arg(server_->errorString()));
    return false;
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        const QByteArray message = socket->read(kMaxMessageBytes);
        if (message == kActivateMessage) Q_EMIT activationRequested();
        socket->disconnectFromServer();
      });
    }
  });
  return true;
}

bool SingleInstance::deliverActivation(int connectTimeoutMs) {
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (socket.waitForConnected(500)) {
      socket.write(kActivateMessage);
      const bool written = socket.waitForBytesWritten(1000);
      socket.disconnectFromServer();
      return written;
    }
    if (elapsed.elapsed() >= connectTimeoutMs) return false;
    QThread::msleep(50);
  }
}

} // namespace olvu
