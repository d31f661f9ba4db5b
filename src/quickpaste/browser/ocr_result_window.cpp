/*
 * Presents recognised text in a floating, rounded panel. configureContent builds a fresh view for
 * the given content and hands it to the frame, setPanelFrame gives size and place, and
 * presentPanelNow shows the panel and asks for the keyboard. hide and closeByUser both take it
 * down, but the second also tells the host.
 */
#include "quickpaste/browser/ocr_result_window.h"

#include "platform/panel_window_system.h"
#include "quickpaste/browser/quick_paste_rounded_window_frame.h"
#include "quickpaste/browser/quick_paste_side_window_geometry.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/preview/ocr_result_panel_view.h"
#include "ui/window_role.h"

#include <QKeyEvent>
#include <QVBoxLayout>

namespace olvu {

OCRResultWindow::OCRResultWindow(Screens& screens, Clock& clock, PanelWindowSystem& windows,
                                 Host host)
    : panel_(std::make_unique<KeyablePanel>()), screens_(screens), windows_(windows),
      host_(std::move(host)), toast_(clock) {
  panel_->setWindowFlag(Qt::WindowStaysOnTopHint);
  panel_->resize(480, 320);
  frame_ = new QuickPasteRoundedWindowFrame(kCornerRadius, panel_.get());
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_);
  WindowRole::setKeepsOwnKeys(*panel_);
  // The release of Escape and all other keys return false here and leave the window open.
  panel_->keyHandler = [this](QKeyEvent& event) {
    if (event.type() != QEvent::KeyPress || event.key() != Qt::Key_Escape) return false;
    closeByUser();
    return true;
  };
}

// Defaulted here because the header only forward-declares KeyablePanel, and unique_ptr needs the
// complete type to delete it.
OCRResultWindow::~OCRResultWindow() = default;

bool OCRResultWindow::isVisible() const {
  return panel_->isVisible();
}

QRectF OCRResultWindow::frame() const {
  return QuickPasteSideWindowGeometry::frame(*panel_, screens_);
}

std::optional<DisplayInfo> OCRResultWindow::screen() const {
  return QuickPasteSideWindowGeometry::screen(*panel_, screens_);
}

// A hidden window just remembers the level; presentPanelNow applies it.
void OCRResultWindow::setLevel(QuickPasteWindowLevel level) {
  level_ = level;
  if (isVisible())
    windows_.setKeptAbove(panel_->windowHandle(), level != QuickPasteWindowLevel::Normal);
}

void OCRResultWindow::configureContent(const OCRResultPanelContent& content) {
  content_ = content;
  toast_.reset(false);
  const QLocale locale = host_.locale ? host_.locale() : QLocale();
  // Copied so that the view's callback holds the function itself. An empty one makes the copy
  // report false.
  auto copy = host_.copyText;
  auto* view = new OCRResultPanelView(
      content.ocrText.value_or(QString()), {content.title, content.emptyStateTitle},
      [copy](const QString& text) { return copy && copy(text); }, &toast_, locale);
  view->onClose = [this] { closeByUser(); };
  OCRResultPanelAppearance appearance =
      host_.appearance ? host_.appearance() : OCRResultPanelAppearance{};
  appearance.cornerRadii = QuickPastePreviewPanelCornerRadii::uniform(kCornerRadius);
  view->setAppearance(appearance);
  frame_->setContent(view);
}

void OCRResultWindow::setPanelFrame(const QRectF& frame) {
  panel_->setFixedSize(frame.size().toSize());
  QuickPasteSideWindowGeometry::setFrame(*panel_, frame, screens_);
}

void OCRResultWindow::presentPanelNow() {
  frame_->setMasksWindow(!windows_.isCompositing());
  // Forces the native window into being; before the first show windowHandle() would otherwise be
  // null.
  panel_->winId();
  windows_.prepareFloatingPanel(panel_->windowHandle(), level_ != QuickPasteWindowLevel::Normal);
  panel_->show();
  panel_->raise();
  panel_->activateWindow();
  windows_.activate(panel_->windowHandle(), 0);
}

void OCRResultWindow::hide() {
  // The title stays, so currentContent() then reports a title without text.
  content_.ocrText.reset();
  panel_->hide();
}

void OCRResultWindow::closeByUser() {
  // Hidden first, so the host's callback finds the window already gone.
  hide();
  if (host_.closed) host_.closed();
}

} // namespace olvu
