/*
 * Opens, hides and reports on the notebook window through the one controller it owns. Opening
 * wires the export dialogs, then shows the panel or brings it forward, and last hands over the
 * text to append. The published open flag is kept here beside the controller's calls, and the
 * callback given to show() clears it later.
 */
#include "features/notebook/notebook_feature.h"

#include "features/notebook/calculator_window_panel.h"
#include "ui/file_dialog_start_folder.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

namespace olvu {

namespace {
// The export's save dialog and error alert, modal over the notebook window.
void installExportDialogs(CalculatorPanelController& controller) {
  // Both callbacks below keep this raw pointer, so they must not run once the panel is gone.
  QWidget* window = &controller.panel();
  controller.setExportDialogs(
      [window](const CalculatorPanelController::ExportDialog& request) -> std::optional<QString> {
        QFileDialog dialog(window, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("Markdown (*.md)"));
        dialog.setDefaultSuffix(QStringLiteral("md"));
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
        dialog.setDirectory(fileDialogStartFolder(request.folder));
        dialog.selectFile(request.proposedName);
        // Cancelling gives no path at all, which the caller can tell from a chosen file.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
          return std::nullopt;
        return dialog.selectedFiles().constFirst();
      },
      [window](const QString& message, const QString& detail) {
        QMessageBox alert(QMessageBox::Warning, message, message, QMessageBox::Ok, window);
        alert.setInformativeText(detail);
        alert.exec();
      });
}
} // namespace

NotebookFeature::NotebookFeature(Preferences& defaults, Clock& clock, Workspace* workspace,
                                 PanelWindowSystem* windows)
    : controller_(
          std::make_unique<CalculatorPanelController>(defaults, clock, workspace, windows)) {}

NotebookFeature::~NotebookFeature() = default;

void NotebookFeature::showCalculatorWindow(const std::optional<QString>& appending) {
  CalculatorPanelController& controller = *controller_;
  installExportDialogs(controller);
  if (controller.isPanelVisible()) {
    isCalculatorWindowVisible.set(true);
    controller.bringToFront();
  } else {
    // The QPointer turns the callback into a no-op if it runs after the feature has been
    // destroyed.
    controller.show([self = QPointer(this)] {
      if (self) self->isCalculatorWindowVisible.set(false);
    });
    isCalculatorWindowVisible.set(true);
  }
  if (appending && !appending->isEmpty()) controller.state().appendImportedText(*appending);
}

void NotebookFeature::hideCalculatorWindow() {
  CalculatorPanelController& controller = *controller_;
  // A minimised notebook still has its flag set, so it goes on to be hidden; the early return
  // needs both the flag and the widget to say hidden.
  if (!isCalculatorWindowVisible() && !controller.panel().isVisible()) return;
  isCalculatorWindowVisible.set(false);
  controller.hide();
}

bool NotebookFeature::isCalculatorPanelVisible() const {
  return controller_->isPanelVisible();
}

} // namespace olvu
