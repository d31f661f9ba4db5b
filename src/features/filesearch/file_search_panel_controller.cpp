#include "features/filesearch/file_search_panel_controller.h"

#include "features/filesearch/file_search_window_view.h"
#include "foundation/app_localization.h"

#include <QEvent>
#include <QVBoxLayout>

#include <utility>

namespace olvu {

FileSearchPanelController::FileSearchPanelController() : panel_(std::make_unique<QWidget>()) {
  // A floating tool window that stays when the app loses focus, like the other panels.
  panel_->setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
  panel_->setAttribute(Qt::WA_TranslucentBackground);
  panel_->setAttribute(Qt::WA_DeleteOnClose, false);
  AppLocalization::setCurrentWindowTitle(*panel_, QStringLiteral("文件搜索"));
  panel_->resize(defaultContentWidth, collapsedContentHeight);
  panel_->setMinimumSize(minimumContentWidth, collapsedContentHeight);
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new FileSearchWindowView(navigation_, panel_.get());
  layout->addWidget(view_);
  panel_->installEventFilter(this);
}

FileSearchPanelController::~FileSearchPanelController() {
  panel_->removeEventFilter(this);
}

void FileSearchPanelController::runOnClose() {
  // Taken out first: a callback that hides again must not run itself twice.
  if (auto callback = std::exchange(onClose, nullptr)) callback();
}

void FileSearchPanelController::hide() {
  if (panel_->isVisible()) {
    panel_->hide();
    navigation_.clear();
  }
  runOnClose();
}

bool FileSearchPanelController::eventFilter(QObject* watched, QEvent* event) {
  // The title bar's close button: the same clean-up as hiding, the window itself kept.
  if (watched == panel_.get() && event->type() == QEvent::Close) {
    navigation_.clear();
    runOnClose();
  }
  return QObject::eventFilter(watched, event);
}

} // namespace olvu
