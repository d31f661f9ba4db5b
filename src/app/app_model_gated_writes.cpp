// The GUI thread's history and settings writes while an exclusive job (a backup merge, a live
// store switch) keeps the store's write lock: kept behind the store write gate, in order.
#include "app/app_model.h"

#include "foundation/persistence/model_context.h"
#include "platform/system_log.h"

namespace olvu {

std::optional<bool> AppModel::runStoreWrite(StoreWrite write) {
  if (!storeWriteGate_.isHeld()) return context_ && write(*context_);
  storeWriteGate_.runOrDefer(this, [this, write = std::move(write)] {
    // The save logged its failure and rolled the context back; the lists refresh from the
    // store after every save, so they show what was kept.
    if (!context_ || !write(*context_))
      SystemLog::warning(QStringLiteral("store"),
                         QStringLiteral("A write kept during an exclusive store job failed"));
  });
  return std::nullopt;
}

StoreWriteRunner AppModel::storeWriteRunner() {
  return [this](StoreWrite write) { return runStoreWrite(std::move(write)); };
}

} // namespace olvu
