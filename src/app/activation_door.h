#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QSocketNotifier;

namespace olvu {

// The running instance's side of its socket: accepts later launches on the GUI thread as the
// event loop reports them, reads each without blocking and signals the one known message.
// A peer that sends anything else, or more than the message, is hung up on.
class ActivationDoor final : public QObject {
  Q_OBJECT
public:
  explicit ActivationDoor(QObject* parent = nullptr);
  ~ActivationDoor() override;

  // Opens the socket at `socketPath`, replacing a file left there; false with a warning when
  // it cannot be opened. The door removes its socket file when it goes.
  bool open(const QString& socketPath);

Q_SIGNALS:
  void activationRequested();

private:
  struct Peer;
  void acceptWaitingPeers();
  void read(Peer* peer);
  void hangUp(Peer* peer);

  std::string path_;
  int listener_ = -1;
  std::vector<std::unique_ptr<Peer>> peers_;
};

} // namespace olvu
