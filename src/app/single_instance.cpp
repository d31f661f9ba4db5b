#include "app/single_instance.h"

#include "platform/system_log.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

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
        if (message == kActivateMessage) Q_EMIT activationRequested();
        socket->disconnectFromServer();
      });
    }
  });
  return true;
}

namespace {

// One attempt: connects to the socket and writes the whole message. A plain socket, as no
// application object (nor event loop) exists this early in a second launch.
enum class Delivery { Delivered, NotListening, Failed };
Delivery sendOnce(const QByteArray& path, const QByteArray& message) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= qsizetype(sizeof(address.sun_path))) return Delivery::Failed;
  std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return Delivery::Failed;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
    ::close(fd);
    return Delivery::NotListening;
  }
  qsizetype sent = 0;
  while (sent < message.size()) {
    const ssize_t n =
        ::send(fd, message.constData() + sent, std::size_t(message.size() - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += n;
  }
  ::close(fd);
  return sent == message.size() ? Delivery::Delivered : Delivery::Failed;
}

} // namespace

bool SingleInstance::deliverActivation(int connectTimeoutMs) {
  const QByteArray path = QFile::encodeName(socketPath());
  QElapsedTimer elapsed;
  elapsed.start();
  while (true) {
    switch (sendOnce(path, kActivateMessage)) {
    case Delivery::Delivered:
      return true;
    case Delivery::Failed:
      return false;
    case Delivery::NotListening:
      break;
    }
    // The running instance may still be starting: it listens once its application exists.
    if (elapsed.elapsed() >= connectTimeoutMs) return false;
    QThread::msleep(20);
  }
}

} // namespace olvu
