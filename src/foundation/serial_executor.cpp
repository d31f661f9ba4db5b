#include "foundation/serial_executor.h"

namespace olvu {

SerialExecutor::SerialExecutor(const QString& name) {
  pool_.setMaxThreadCount(1);
  pool_.setObjectName(name);
  // Keep the thread: most executors see steady traffic, and a fresh thread per burst would
  // cost more than an idle one.
  pool_.setExpiryTimeout(-1);
}

SerialExecutor::~SerialExecutor() { pool_.waitForDone(); }

void SerialExecutor::post(std::function<void()> job) { pool_.start(std::move(job)); }

void SerialExecutor::waitForIdle() { pool_.waitForDone(); }

} // namespace olvu
