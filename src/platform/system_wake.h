#pragma once

#include <QObject>

namespace olvu {

// Tells when the machine has resumed from suspend.
class SystemWakeNotifier : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~SystemWakeNotifier() override = default;

Q_SIGNALS:
  void didWake();
};

} // namespace olvu
