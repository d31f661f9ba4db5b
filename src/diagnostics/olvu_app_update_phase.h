#pragma once

#include <QString>

#include <functional>

namespace olvu {

// Where the update machinery stands, as the panel's update prompt, the settings page and the
// update reminder see it. Equal by case and, where there is one, by version text.
class OlvuAppUpdatePhase {
public:
  enum class Kind { Idle, Checking, Downloading, ReadyToInstall, Failed };

  static OlvuAppUpdatePhase idle() { return OlvuAppUpdatePhase(Kind::Idle); }
  static OlvuAppUpdatePhase checking() { return OlvuAppUpdatePhase(Kind::Checking); }
  static OlvuAppUpdatePhase downloading(QString version) {
    return OlvuAppUpdatePhase(Kind::Downloading, std::move(version));
  }
  static OlvuAppUpdatePhase readyToInstall(QString version) {
    return OlvuAppUpdatePhase(Kind::ReadyToInstall, std::move(version));
  }
  static OlvuAppUpdatePhase failed() { return OlvuAppUpdatePhase(Kind::Failed); }

  OlvuAppUpdatePhase() = default;
  Kind kind() const { return kind_; }
  // The update's display version for Downloading and ReadyToInstall, empty otherwise.
  const QString& version() const { return version_; }
  bool operator==(const OlvuAppUpdatePhase&) const = default;

private:
  explicit OlvuAppUpdatePhase(Kind kind, QString version = {})
      : kind_(kind), version_(std::move(version)) {}

  Kind kind_ = Kind::Idle;
  QString version_;
};

// Keeps the updater's immediate-installation callback until the user decides to install.
// At most one: a later hand-over replaces the earlier one. GUI thread.
struct OlvuAppUpdateInstallCoordinator {
  std::function<void()> installationHandler;
  OlvuAppUpdatePhase phase;
};

} // namespace olvu
