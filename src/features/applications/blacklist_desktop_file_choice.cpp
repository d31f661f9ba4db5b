// Adding an application to the recording blacklist by choosing its desktop file.

#include "features/applications/applications_feature.h"
#include "lifecycle/app_context.h"
#include "lifecycle/app_events.h"
#include "search/desktop_file_chooser.h"
#include "search/recording_blacklist.h"

#include <QPointer>

namespace olvu {

void ApplicationsFeature::setDesktopFileChooser(std::unique_ptr<DesktopFileChooser> chooser) {
  desktopFileChooser_ = std::move(chooser);
}

void ApplicationsFeature::addAppToBlacklistFromOpenPanel(
    std::function<void(bool added, bool chosen)> done) {
  if (!desktopFileChooser_ && services_.desktopFileChooser)
    desktopFileChooser_ = services_.desktopFileChooser();
  std::optional<QString> path;
  if (desktopFileChooser_)
    path = desktopFileChooser_->chooseDesktopFile(
        RecordingBlacklist::preferredApplicationsDirectory());
  RecordingBlacklist* list = blacklist();
  // The settings window comes back to the front whatever the answer.
  auto finish = [events = QPointer<AppEvents>(context_ ? &context_->events() : nullptr),
                 done = std::move(done), chosen = path.has_value()](bool added) {
    if (events) Q_EMIT events->settingsWindowRevealRequested();
    if (done) done(added, chosen);
  };
  if (!path || !list) {
    finish(false);
    return;
  }
  list->addDesktopFile(*path, this, std::move(finish));
}

} // namespace olvu
