/*
 * Owns the icon cache, the recording blacklist and the recent applications, and passes the model's
 * phases on to them. The icon cache and the inline results exist from construction; the other two
 * are made only when storeAttached finds a model context, and until then the later phases do
 * nothing and the blacklist reads as empty.
 */
#include "app/applications_feature.h"

#include "app/app_model.h"
#include "quickpaste/data/quick_paste_inline_results.h"
#include "search/application_icon_cache.h"
#include "search/recent_app_collections.h"
#include "search/recording_blacklist.h"

namespace olvu {

ApplicationsFeature::ApplicationsFeature(const QString& iconDirectory)
    : icons_(std::make_unique<ApplicationIconCache>(
          iconDirectory.isEmpty() ? ApplicationIconCache::defaultDirectory() : iconDirectory)) {
  // The lambdas look up the feature's callbacks at each call, so one set after construction is
  // still used. While unset, launching does nothing and opening a URL answers false.
  QuickPasteInlineResults::Services services;
  services.installedApplications = [this] { return installedApplications(); };
  services.launchApplication = [this](const QUrl& url, const QString& id, const QString& name) {
    if (launchApplication) launchApplication(url, id, name);
  };
  services.openFileSearchURL = [this](const QUrl& url) {
    return openFileSearchURL && openFileSearchURL(url);
  };
  inlineResults_ = std::make_unique<QuickPasteInlineResults>(std::move(services));
}

// Defined here because the header only declares the types its unique_ptrs delete.
ApplicationsFeature::~ApplicationsFeature() = default;

QSet<QString> ApplicationsFeature::blacklistedBundleIDs() const {
  return blacklist_ ? blacklist_->blacklistedBundleIDs() : QSet<QString>();
}

void ApplicationsFeature::storeAttached(AppModel& model) {
  persistence::ModelContext* context = model.modelContext();
  if (!context) return;
  blacklist_ = std::make_unique<RecordingBlacklist>(*context, model.clock(), model.ownBundleId(),
                                                    icons_.get());
  recent_ = std::make_unique<RecentAppCollections>(*context, model.workspace(), model.clock(),
                                                   model.ownBundleId(), icons_.get());
  // Connected after `recent_` is made, since the slot uses it without a null check.
  connect(&model, &AppModel::externalApplicationActivated, this,
          [this](const RunningApplication& application, const QDateTime& at) {
            recent_->record(application, at);
          });
}

void ApplicationsFeature::configured(AppModel&, const AppSettings& row) {
  if (recent_) recent_->load(row);
  if (blacklist_) blacklist_->refresh();
}

void ApplicationsFeature::historySaved(AppModel&) {
  if (blacklist_) blacklist_->refresh();
}

void ApplicationsFeature::appActivated(AppModel&) {
  if (blacklist_) blacklist_->refresh();
}

} // namespace olvu
