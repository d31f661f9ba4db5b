// The notebook window's operations on the model.
#include "app/app_model.h"

#include "features/notebook/calculator_window_panel.h"

#include <QFileDialog>
#include <QMessageBox>

#include <QPointer>

namespace olvu {

namespace {
// The export's save dialog and error alert, modal over the notebook window.
void installExportDialogs(CalculatorPanelController& controller) {
  // The panel is the parent of both dialogs, which makes them modal to it and places them over it.
  QWidget* window = &controller.panel();
  controller.setExportDialogs(
      [window](const CalculatorPanelController::ExportDialog& request) -> std::optional<QString> {
        QFileDialog dialog(window, request.title);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QStringLiteral("Markdown (*.md)"));
        // A name typed without an extension gets this one: "notes" is returned as "notes.md".
        dialog.setDefaultSuffix(QStringLiteral("md"));
        dialog.setLabelText(QFileDialog::Accept, request.acceptLabel);
        dialog.selectFile(request.proposedName);
        // A cancelled dialog gives no path.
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

// Opens the notebook or raises it when already open; the text is appended in both cases, and a
// missing or empty one adds nothing.
void AppModel::showCalculatorWindow(const std::optional<QString>& appending) {
  CalculatorPanelController& controller = *calculatorPanelController_;
  installExportDialogs(controller);
  if (controller.isPanelVisible()) {
    isCalculatorWindowVisible.set(true);
    controller.bringToFront();
  } else {
    // The callback clears the published flag when the panel reports its end. It may run after the
    // model is gone, hence the QPointer.
    controller.show([self = QPointer(this)] {
      if (self) self->isCalculatorWindowVisible.set(false);
    });
    isCalculatorWindowVisible.set(true);
  }
  if (appending && !appending->isEmpty()) controller.state().appendImportedText(*appending);
}

void AppModel::hideCalculatorWindow() {
  CalculatorPanelController& controller = *calculatorPanelController_;
  // Returns only when flag and panel agree that nothing is shown; if either still says visible,
  // both are brought to hidden.
  if (!isCalculatorWindowVisible() && !controller.panel().isVisible()) return;
  isCalculatorWindowVisible.set(false);
  controller.hide();
}

// Asks the controller, not the published flag.
bool AppModel::isCalculatorPanelVisible() const {
  return calculatorPanelController_->isPanelVisible();
}

} // namespace olvu
