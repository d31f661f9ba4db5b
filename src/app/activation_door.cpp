/*
 * Turns connections on a local socket into a Qt signal. The listener's notifier accepts peers,
 * each peer's own notifier feeds its bytes to read(), and any verdict but Incomplete closes that
 * peer.
 */
#include "app/activation_door.h"

#include "instance/activation_socket.h"
#include "platform/system_log.h"

#include <QFile>
#include <QSocketNotifier>

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace olvu {

struct ActivationDoor::Peer {
  int fd = -1;
  std::string received;
  QSocketNotifier* readable = nullptr;
};

ActivationDoor::ActivationDoor(QObject* parent) : QObject(parent) {}

ActivationDoor::~ActivationDoor() {
  // hangUp() erases the peer from the vector, which is what ends this loop.
  while (!peers_.empty())
    hangUp(peers_.back().get());
  if (listener_ < 0) return;
  ::close(listener_);
  ::unlink(path_.c_str());
}

bool ActivationDoor::open(const QString& socketPath) {
  path_ = QFile::encodeName(socketPath).toStdString();
  listener_ = instance::listenForActivations(path_);
  // The listener stays negative on failure, so the destructor returns before the unlink and
  // removes no file.
  if (listener_ < 0) {
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    SystemLog::warning(QStringLiteral("app"),
                       QStringLiteral("Could not listen for activations: %1").arg(reason));
    return false;
  }
  auto* waiting = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(waiting, &QSocketNotifier::activated, this, &ActivationDoor::acceptWaitingPeers);
  return true;
}

void ActivationDoor::acceptWaitingPeers() {
  // One notification may stand for several waiting connections, so accept until none is left.
  for (int fd = instance::acceptPeer(listener_); fd >= 0; fd = instance::acceptPeer(listener_)) {
    auto peer = std::make_unique<Peer>();
    peer->fd = fd;
    peer->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    // The unique_ptr keeps this address stable while the vector grows, so the lambda may hold it.
    Peer* at = peer.get();
    connect(peer->readable, &QSocketNotifier::activated, this, [this, at] { read(at); });
    peers_.push_back(std::move(peer));
    // What arrived with the connection is read now rather than on the next turn of the loop.
    read(at);
  }
}

void ActivationDoor::read(Peer* peer) {
  switch (instance::readMessage(peer->fd, peer->received)) {
  case instance::MessageVerdict::Incomplete:
    return;
  case instance::MessageVerdict::Activate:
    // Frees the peer before the signal runs foreign slots; it must not be used after this call.
    hangUp(peer);
    Q_EMIT activationRequested();
    return;
  case instance::MessageVerdict::Rejected:
    hangUp(peer);
    return;
  }
}

void ActivationDoor::hangUp(Peer* peer) {
  // Its notifier may be the one calling: it goes once the loop is back.
  peer->readable->setEnabled(false);
  peer->readable->deleteLater();
  ::close(peer->fd);
  std::erase_if(peers_, [peer](const std::unique_ptr<Peer>& p) { return p.get() == peer; });
}

} // namespace olvu
