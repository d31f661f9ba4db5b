// Adding an application to the recording blacklist by choosing its desktop file.

#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/file_dialog_desktop_file_chooser.h"
#include "search/recording_blacklist.h"

namespace olvu {

void AppModel::setDesktopFileChooser(std::unique_ptr<DesktopFileChooser> chooser) {
  desktopFileChooser_ = std::move(chooser);
}

void AppModel::addAppToBlacklistFromOpenPanel(std::function<void(bool added, bool chosen)> done) {
  if (!desktopFileChooser_) desktopFileChooser_ = std::make_unique<FileDialogDesktopFileChooser>();
  const auto path =
      desktopFileChooser_->chooseDesktopFile(RecordingBlacklist::preferredApplicationsDirectory());
  RecordingBlacklist* blacklist = applications().blacklist();
  // The settings window comes back to the front whatever the answer.
  auto finish = [this, done = std::move(done), chosen = path.has_value()](bool added) {
    Q_EMIT settingsWindowRevealRequested();
    if (done) done(added, chosen);
  };
  if (!path || !blacklist) {
    finish(false);
    return;
  }
  blacklist->addDesktopFile(*path, this, std::move(finish));
}

} // namespace olvu
