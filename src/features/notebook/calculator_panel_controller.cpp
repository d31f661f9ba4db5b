/*
 * Keeps a single notebook window with its state and joins them to the close callback, pinning and
 * Markdown export. State and panel exist from construction, while the content waits for view(),
 * which show() and the placeholder editing actions both go through. The callback handed to show()
 * stays in onClose_ until hide() or the panel's closing signal takes it. The pin lives in
 * isPinned_, is mirrored into the state and is sent to the window system.
 */
#include "features/notebook/calculator_panel_controller.h"

#include "features/notebook/calculator_markdown_export.h"
#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_top_bar.h"
#include "features/notebook/calculator_window_panel.h"
#include "foundation/app_localization.h"
#include "platform/panel_window_system.h"
#include "platform/workspace.h"

#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

namespace olvu {

CalculatorPanelController::CalculatorPanelController(Preferences& defaults, Clock& clock,
                                                     Workspace* workspace,
                                                     PanelWindowSystem* windows, QObject* parent)
    : QObject(parent), clock_(clock), workspace_(workspace), windows_(windows),
      state_(std::make_unique<CalculatorWindowState>(defaults, clock)),
      panel_(std::make_unique<CalculatorWindowPanel>()) {
  // Rounds to whole pixels: 745.2 by 510.3 becomes 745 by 510.
  panel_->resize(kInitialSize.toSize());
  panel_->setMinimumSize(kMinimumSize);
  AppLocalization::setCurrentWindowTitle(*panel_, QStringLiteral("便笺"));
  // Constructed on the panel, the layout becomes the panel's own, which is how view() finds it
  // again through layout().
  auto* layout = new QVBoxLayout(panel_.get());
  // The margin is the window's own edge, where presses resize it.
  const int margin = CalculatorWindowPanel::kResizeMargin;
  layout->setContentsMargins(margin, margin, margin, margin);
  connect(panel_.get(), &CalculatorWindowPanel::windowWillClose, this,
          [this] { takeAndCallOnClose(); });
  // Until the content exists, an editing action builds it (which binds the editor's own
  // actions in place of these) and is then done by the editor.
  state_->bindEditorActions([this] { actOnContent(&CalculatorWindowState::undoAction); },
                            [this] { actOnContent(&CalculatorWindowState::redoAction); },
                            [this] { actOnContent(&CalculatorWindowState::clearAction); });
  // The guarded pointer turns null when the controller is destroyed, so a copy of this action
  // called later does nothing.
  state_->pinToggleAction = [self = QPointer(this)] {
    if (self) self->togglePinned();
  };
  // Pinning is not kept across launches.
  state_->isPinned.set(false);
}

CalculatorPanelController::~CalculatorPanelController() {
  // The view refers to the state: the window goes first.
  panel_.reset();
}

CalculatorNotebookView& CalculatorPanelController::view() {
  if (view_) return *view_;
  // The panel is the parent and deletes the view, so view_ must not be used once the panel is
  // gone.
  view_ = new CalculatorNotebookView(*state_, clock_, panel_.get());
  panel_->layout()->addWidget(view_);
  // Catches up on appearances set earlier: setAppearance() reaches only the panel while there is
  // no view.
  view_->setAppearance(panel_->appearance());
  connect(&view_->topBar(), &CalculatorTopBar::closeRequested, this, [this] { hide(); });
  connect(&view_->topBar(), &CalculatorTopBar::exportRequested, this,
          [this] { exportMarkdownDocument(); });
  return *view_;
}

// Takes the member's address rather than the function in it, so the lookup happens after view()
// has rebound it; a function fetched earlier would still be the placeholder.
void CalculatorPanelController::actOnContent(std::function<void()> CalculatorWindowState::*action) {
  // The calling placeholder is replaced (and destroyed) here: nothing of it is used after.
  view();
  if (const std::function<void()>& bound = state_.get()->*action) bound();
}

void CalculatorPanelController::show(std::function<void()> onClose) {
  onClose_ = std::move(onClose);
  view();
  if (!hasInitializedFrame_) {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    // screenAt() gives null when the pointer lies on no screen.
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
      QRect frame(QPoint(), panel_->size());
      // With an available area of 1920 by 1080 at the origin, a 745 by 510 panel lands with its
      // corner at (587, 285).
      frame.moveCenter(screen->availableGeometry().center());
      panel_->move(frame.topLeft());
    }
    // Set even when no screen was found, so later showings leave the window where it is.
    hasInitializedFrame_ = true;
  }
  bringToFront();
}

void CalculatorPanelController::bringToFront() {
  // Un-minimising re-maps an iconified window; a hidden one is mapped by show().
  panel_->setWindowState(panel_->windowState() & ~Qt::WindowMinimized);
  // Must precede the calls below, which need the native window for its id and handle.
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  if (workspace_) workspace_->activateWindow(quint32(panel_->winId()));
  // The window manager forgets the state of a window it unmapped.
  if (isPinned_ && windows_) windows_->setKeptAbove(panel_->windowHandle(), true);
}

void CalculatorPanelController::hide() {
  if (panel_->isVisible()) panel_->hide();
  // If hiding already led to the closing signal, the callback is gone by now and this does
  // nothing.
  takeAndCallOnClose();
}

void CalculatorPanelController::togglePinned() {
  isPinned_ = !isPinned_;
  // A pin set while the window is hidden is sent again by bringToFront().
  if (windows_) windows_->setKeptAbove(panel_->windowHandle(), isPinned_);
  state_->isPinned.set(isPinned_);
  if (isPanelVisible()) panel_->raise();
}

bool CalculatorPanelController::isPanelVisible() const {
  // Qt counts a minimised window as visible, hence the second test.
  return panel_->isVisible() && !panel_->isMinimized();
}

void CalculatorPanelController::setExportDialogs(ChooseExportPath choose,
                                                 ShowExportError showError) {
  chooseExportPath_ = std::move(choose);
  showExportError_ = std::move(showError);
}

void CalculatorPanelController::exportMarkdownDocument() {
  if (!chooseExportPath_) return;
  const ExportDialog dialog{AppLocalization::currentString(QStringLiteral("下载便笺")),
                            AppLocalization::currentString(QStringLiteral("下载")),
                            CalculatorMarkdownExport::kProposedName, QDir::homePath()};
  const std::optional<QString> chosen = chooseExportPath_(dialog);
  // A cancelled dialog and an empty path both end here without a message.
  if (!chosen || chosen->isEmpty()) return;
  const QString path = CalculatorMarkdownExport::destination(
      *chosen, [](const QString& candidate) { return QFileInfo::exists(candidate); });
  // At most 10,000 characters: a write this small does not stall the window.
  if (const auto error = CalculatorMarkdownExport::write(path, state_->text());
      error && showExportError_)
    showExportError_(AppLocalization::currentString(QStringLiteral("下载失败")), *error);
}

void CalculatorPanelController::takeAndCallOnClose() {
  // Empties onClose_ before calling, so a callback that calls hide() is not run twice, and one
  // that calls show() keeps the new callback it installs.
  if (auto callback = std::exchange(onClose_, nullptr)) callback();
}

void CalculatorPanelController::setAppearance(const CalculatorAppearance& appearance) {
  panel_->setAppearance(appearance);
  if (view_) view_->setAppearance(appearance);
}

} // namespace olvu
