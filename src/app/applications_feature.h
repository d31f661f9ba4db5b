#pragma once

#include "app/feature.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

namespace olvu {

class ApplicationIconCache;
class RecentAppCollections;
class RecordingBlacklist;

// The applications the user works with: the recording blacklist, the recently used and
// hidden applications (kept in the settings row) and their cached icons. Built over the
// model's main context once the model holds its store. GUI thread.
class ApplicationsFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // `iconDirectory`: where application icons are cached (empty: the default folder).
  explicit ApplicationsFeature(const QString& iconDirectory = {});
  ~ApplicationsFeature() override;

  // Empty until the store is attached.
  RecentAppCollections* recentApps() const { return recent_.get(); }
  RecordingBlacklist* blacklist() const { return blacklist_.get(); }
  ApplicationIconCache& icons() const { return *icons_; }
  // Bundle ids whose copies are never recorded.
  QSet<QString> blacklistedBundleIDs() const;

  void storeAttached(AppModel& model) override;
  void configured(AppModel& model, const AppSettings& row) override;
  void historySaved(AppModel& model) override;
  void appActivated(AppModel& model) override;

private:
  std::unique_ptr<ApplicationIconCache> icons_;
  std::unique_ptr<RecordingBlacklist> blacklist_;
  std::unique_ptr<RecentAppCollections> recent_;
};

} // namespace olvu
