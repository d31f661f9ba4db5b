/*
 * Shows a data source's first file in a single top-level window, created by the first call that
 * needs it. reloadData fetches the URL and hands it to the view; makeKeyAndOrderFront sizes,
 * places and raises the window. Neither calls the other, so a caller loads the file before
 * bringing the window up. Closing only hides the window, which lives on with its view until the
 * panel is destroyed.
 */
#include "preview/quick_look_preview_panel.h"

#include "platform/virtual_key_codes.h"
#include "preview/file_preview_view.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace olvu {

namespace {

// An upper bound; makeKeyAndOrderFront shrinks it on small screens.
constexpr QSize kPreferredSize(900, 680);

// Gives nothing for a key without a virtual key code; the delegate is not asked about such a key,
// which gets the widget's default handling.
std::optional<quint32> virtualKeyCode(int qtKey) {
  if (qtKey == Qt::Key_Escape) return VirtualKeyCode::kEscape;
  if (const auto key = virtualKeyForQtKey(qtKey)) return key->code;
  return std::nullopt;
}

} // namespace

class QuickLookPreviewPanel::Window final : public QWidget {
public:
  explicit Window(QuickLookPanelDelegate*& delegate)
      : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), delegate_(delegate) {
    setObjectName(QStringLiteral("QuickLookPreviewPanel"));
    // Lets the window itself hold keyboard focus, which makeKeyAndOrderFront gives it so that key
    // presses arrive in keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new FilePreviewView(this);
    layout->addWidget(view);
  }

  FilePreviewView* view = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override {
    const auto code = virtualKeyCode(event->key());
    // The delegate may close the panel and unset itself during this call, so delegate_ is not read
    // again afterwards.
    if (code && delegate_ && delegate_->handleKeyDown(*code)) {
      event->accept();
      return;
    }
    QWidget::keyPressEvent(event);
  }

private:
  // Refers to the panel's own pointer, so setDelegate takes effect on a window that already
  // exists. The panel owns the window, so the pointer outlives it.
  QuickLookPanelDelegate*& delegate_;
};

QuickLookPreviewPanel::QuickLookPreviewPanel() = default;
// Defined here, where Window is complete, because destroying the unique_ptr needs the full type.
QuickLookPreviewPanel::~QuickLookPreviewPanel() = default;

QuickLookPreviewPanel::Window& QuickLookPreviewPanel::ensureWindow() {
  if (!window_) window_ = std::make_unique<Window>(delegate_);
  return *window_;
}

QWidget* QuickLookPreviewPanel::window() {
  return &ensureWindow();
}

FilePreviewView* QuickLookPreviewPanel::view() {
  return ensureWindow().view;
}

void QuickLookPreviewPanel::setDataSource(QuickLookPanelDataSource* dataSource) {
  dataSource_ = dataSource;
}

void QuickLookPreviewPanel::setDelegate(QuickLookPanelDelegate* delegate) {
  delegate_ = delegate;
}

void QuickLookPreviewPanel::reloadData() {
  Window& window = ensureWindow();
  // A missing data source and one with no items end the same way: the view and title are cleared.
  const auto url = dataSource_ && dataSource_->numberOfPreviewItems() > 0
                       ? dataSource_->previewItemAt(0)
                       : std::nullopt;
  if (!url || !url->isLocalFile()) {
    window.view->clear();
    window.setWindowTitle(QString());
    return;
  }
  const QString path = url->toLocalFile();
  window.view->setFile(path);
  window.setWindowTitle(QFileInfo(path).fileName());
}

void QuickLookPreviewPanel::makeKeyAndOrderFront() {
  Window& window = ensureWindow();
  QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
  // The pointer may lie on no screen; if there is no primary screen either, the window is shown
  // without being sized or placed.
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    // Each side is capped at four fifths of the available area: 1024 x 600 gives 819 x 480, while
    // 1920 x 1040 leaves the full 900 x 680.
    const QSize size(std::min(kPreferredSize.width(), area.width() * 4 / 5),
                     std::min(kPreferredSize.height(), area.height() * 4 / 5));
    window.resize(size);
    window.move(area.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  window.show();
  window.raise();
  window.activateWindow();
  window.setFocus(Qt::ActiveWindowFocusReason);
}

void QuickLookPreviewPanel::close() {
  if (window_) window_->hide();
}

bool QuickLookPreviewPanel::isVisible() const {
  return window_ && window_->isVisible();
}

} // namespace olvu
