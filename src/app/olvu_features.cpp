#include "app/olvu_features.h"

namespace olvu {

OlvuFeatures::OlvuFeatures(ClipboardHistoryFeature::Services history) : history_(std::move(history)) {}

void OlvuFeatures::storeAttached(AppModel& model) {
  history_.create(model);
  history_.refreshStorageSummary();
}

} // namespace olvu
