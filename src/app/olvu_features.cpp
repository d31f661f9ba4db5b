#include "app/olvu_features.h"

#include "app/app_model.h"
#include "search/application_icon_cache.h"
#include "search/recent_app_collections.h"
#include "search/recording_blacklist.h"

namespace olvu {

namespace {
ClipboardHistoryFeature::Services withBlacklist(ClipboardHistoryFeature::Services services,
                                                std::function<QSet<QString>()> blacklisted) {
  services.blacklistedBundleIDs = std::move(blacklisted);
  return services;
}
} // namespace

OlvuFeatures::OlvuFeatures(ClipboardHistoryFeature::Services history, const QString& iconDirectory)
    : icons_(std::make_unique<ApplicationIconCache>(iconDirectory.isEmpty() ? ApplicationIconCache::defaultDirectory()
                                                                            : iconDirectory)),
      history_(withBlacklist(std::move(history), [this] {
        return blacklist_ ? blacklist_->blacklistedBundleIDs() : QSet<QString>();
      })) {}

OlvuFeatures::~OlvuFeatures() = default;

void OlvuFeatures::storeAttached(AppModel& model) {
  history_.create(model);
  persistence::ModelContext* context = model.modelContext();
  if (!context) return;
  AppModel* m = &model;
  blacklist_ = std::make_unique<RecordingBlacklist>(*context, model.clock(), model.ownBundleId(), icons_.get());
  recent_ = std::make_unique<RecentAppCollections>(*context, model.workspace(), model.clock(), model.ownBundleId(),
                                                   icons_.get());
  QObject::connect(recent_.get(), &RecentAppCollections::recentAppsChanged, &model,
                   [this, m] { m->recentApps.set(recent_->recentApps()); });
  QObject::connect(recent_.get(), &RecentAppCollections::hiddenRecentAppsChanged, &model,
                   [this, m] { m->hiddenRecentApps.set(recent_->hiddenRecentApps()); });
  QObject::connect(icons_.get(), &ApplicationIconCache::renderTickChanged, &model,
                   [m](quint64 tick) { m->appIconRenderTick.set(qint64(tick)); });
}

void OlvuFeatures::loadStoredRecentAppCollections(AppModel&, const AppSettings& row) {
  if (recent_) recent_->loadStoredRecentAppCollections(row);
}

void OlvuFeatures::refreshBlacklistApps(AppModel&) {
  if (blacklist_) blacklist_->refreshBlacklistApps();
}

void OlvuFeatures::recordRecentApp(AppModel&, const RunningApplication& application, const QDateTime& usedAt) {
  if (recent_) recent_->recordRecentApp(application, usedAt);
}

} // namespace olvu
