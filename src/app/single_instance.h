#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

namespace olvu {

class ActivationDoor;

// One Olvu per user. The first instance holds a lock file and listens on a local socket in
// the user's runtime folder ($XDG_RUNTIME_DIR, 0700); a later launch finds the lock taken,
// hands "activate" to the running instance over the socket and exits. The launcher `olvu`
// knocks on the same socket first and starts this program only when nobody answers. The claim needs
// no application object, so a second launch ends before Qt connects to the display or anything is
// loaded; the running instance listens once its application object exists. Peers are this user's
// own processes only: the folder and the socket are the user's alone, and anything but the one
// known message is ignored.
class SingleInstance final : public QObject {
  Q_OBJECT
public:
  enum class Role {
    Primary,   // this process is the running instance; it listens once `listen()` is called
    Secondary, // another instance runs; `activationDelivered()` says whether it heard us
    Failed,    // the runtime folder is unusable: run without single-instance protection
  };

  explicit SingleInstance(QString folder, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Claims the instance role. A secondary tries for up to `connectTimeoutMs` to reach the
  // primary (which may still be starting). Works before the application object exists.
  Role claim(int connectTimeoutMs = 3000);
  // The primary starts listening for activations (needs the application object); false when
  // the socket cannot be opened, and the instance then runs without hearing later launches.
  bool listen();
  bool activationDelivered() const { return activationDelivered_; }

  QString lockPath() const;
  QString socketPath() const;

Q_SIGNALS:
  // A later launch asked this instance to come forward.
  void activationRequested();

private:
  bool deliverActivation(int connectTimeoutMs);

  QString folder_;
  std::unique_ptr<QLockFile> lock_;
  ActivationDoor* door_ = nullptr;
  bool activationDelivered_ = false;
};

} // namespace olvu
