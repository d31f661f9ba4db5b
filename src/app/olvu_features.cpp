/*
 * Builds the feature objects, lets the clipboard history ask the applications feature for its
 * blacklist, and hands the model on once it exists.
 */
#include "app/olvu_features.h"

#include "app/applications_feature_installer.h"

namespace olvu {

namespace {
ClipboardHistoryFeature::Services withBlacklist(ClipboardHistoryFeature::Services services,
                                                std::function<QSet<QString>()> blacklisted) {
  services.blacklistedBundleIDs = std::move(blacklisted);
  return services;
}
} // namespace

// Members initialise in declaration order: quickPasteData_ must stay declared before history_,
// because it reads history.thumbnails before the move.
OlvuFeatures::OlvuFeatures(ClipboardHistoryFeature::Services history, const QString& iconDirectory)
    : applications_(iconDirectory), quickPasteData_(history.thumbnails),
      history_(withBlacklist(std::move(history),
                             [this] { return applications_.blacklistedBundleIDs(); })),
      all_{&history_, &applications_, &quickPasteData_}, bound_{&history_, &quickPasteData_} {}

OlvuFeatures::~OlvuFeatures() = default;

void OlvuFeatures::modelMade(AppModel& model) {
  // applications_ is not in bound_, so it needs this separate step.
  installApplicationsFeature(model, applications_);
  for (ModelBoundFeature* feature : bound_)
    feature->bindModel(model);
}

} // namespace olvu
