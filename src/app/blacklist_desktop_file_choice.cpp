// Adding an application to the recording blacklist by choosing its desktop file.

#include "app/app_model.h"
#include "app/applications_feature.h"
#include "app/file_dialog_desktop_file_chooser.h"
#include "search/recording_blacklist.h"

#include <QPointer>

namespace olvu {

void ApplicationsFeature::setDesktopFileChooser(std::unique_ptr<DesktopFileChooser> chooser) {
  desktopFileChooser_ = std::move(chooser);
}

void ApplicationsFeature::addAppToBlacklistFromOpenPanel(
    std::function<void(bool added, bool chosen)> done) {
  if (!desktopFileChooser_) desktopFileChooser_ = std::make_unique<FileDialogDesktopFileChooser>();
  const auto path =
      desktopFileChooser_->chooseDesktopFile(RecordingBlacklist::preferredApplicationsDirectory());
  RecordingBlacklist* list = blacklist();
  // The settings window comes back to the front whatever the answer.
  auto finish = [model = QPointer<AppModel>(model_), done = std::move(done),
                 chosen = path.has_value()](bool added) {
    if (model) Q_EMIT model->events().settingsWindowRevealRequested();
    if (done) done(added, chosen);
  };
  if (!path || !list) {
    finish(false);
    return;
  }
  list->addDesktopFile(*path, this, std::move(finish));
}

} // namespace olvu
