/*
 * Opens the stores in a loop: each failure is classified, logged and turned into a plan, which
 * either retries after a pause or puts the choice to the user. The loop ends with opened stores,
 * or with nothing after Quit or a failed move aside. The message box and the wait come in as
 * functions, so the loop itself touches no widget.
 */
#include "app/startup_store_opening.h"

#include "platform/system_log.h"
#include "store/store_artifacts.h"
#include "store/store_locations.h"
#include "store/store_open_probe.h"

#include <QMessageBox>
#include <QPushButton>
#include <QThread>

namespace olvu {
namespace {

using StartupStoreAlert::Choice;

const QString kLogCategory = QStringLiteral("store");

Choice askWithMessageBox(const StartupStoreAlert::Plan& plan) {
  QMessageBox alert;
  alert.setIcon(QMessageBox::Warning);
  alert.setText(plan.text);
  alert.setInformativeText(plan.informativeText);
  QHash<QAbstractButton*, Choice> choices;
  for (const Choice choice : plan.choices) {
    const auto role = choice == Choice::Quit ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
    QPushButton* button = alert.addButton(StartupStoreAlert::title(choice), role);
    button->setProperty(kStartupStoreChoiceProperty, static_cast<int>(choice));
    choices.insert(button, choice);
    if (choice == plan.defaultChoice) alert.setDefaultButton(button);
    if (choice == plan.escapeChoice) alert.setEscapeButton(button);
  }
  alert.exec();
  // A box closed without one of these buttons counts as the escape choice.
  return choices.value(alert.clickedButton(), plan.escapeChoice);
}

} // namespace

std::optional<StoreBootstrap::Result>
StartupStoreOpening::open(const StoreEnvironment& environment) const {
  const QString where = StoreLocations::storesFolder(environment);
  // Automatic retries count as well as chosen ones: after two busy retries, a third failure is
  // planned with 3.
  for (int failedAttempts = 1;; ++failedAttempts) {
    auto opened = StoreBootstrap::openAtLaunch(environment);
    if (opened) return std::move(*opened);
    const StoreStartupFailure failure = classifyStoreStartupError(opened.error());
    SystemLog::error(kLogCategory, QStringLiteral("The stores could not be opened: ") +
                                       opened.error().description);
    const auto plan =
        StartupStoreAlert::plan(failure, where, failedAttempts, opened.error().description);
    if (plan.retryWithoutAsking) {
      pauseBeforeRetry();
      continue;
    }
    switch (ask(plan)) {
    case Choice::TryAgain:
      continue;
    case Choice::Quit:
      return std::nullopt;
    case Choice::MoveAsideAndStartFresh:
      // Only the stores the probe names are moved; the next pass of the loop then opens the stores
      // again.
      if (auto moved = StoreArtifacts::moveManagedStoresAside(
              environment, StoreOpenProbe::storesToMoveAside(environment));
          !moved) {
        // The answer is ignored: this alert only reports why the move failed, and the result is
        // the same as for Quit.
        ask(StartupStoreAlert::plan(StoreStartupFailure::Other, where, failedAttempts,
                                    moved.error().description));
        return std::nullopt;
      }
      continue;
    }
  }
}

StartupStoreOpening StartupStoreOpening::withMessageBox() {
  return {askWithMessageBox, [] { QThread::sleep(1); }};
}

} // namespace olvu
