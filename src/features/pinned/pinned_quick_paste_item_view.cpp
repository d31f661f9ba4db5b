#include "features/pinned/pinned_quick_paste_item_view.h"

#include "features/pinned/pinned_frame_updates.h"
#include "features/pinned/pinned_window.h"
#include "platform/screens.h"
#include "ui/quick_paste_status_toast.h"
#include "ui/symbol_icon.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QWindow>

namespace olvu {

namespace {

constexpr std::chrono::milliseconds kToastDuration{2200};
constexpr double kPreviewInset = 5;
constexpr double kCloseSide = 24;

QRectF coverCloseRect(const QWidget& widget) {
  return QRectF(widget.width() - 12 - kCloseSide, 12, kCloseSide, kCloseSide);
}

} // namespace

// Covers a pinned item while the lock is armed: nothing of it shows and only its close
// button answers.
class PinnedItemLockCover final : public QWidget {
public:
  PinnedItemLockCover(std::function<void()> close, QWidget* parent)
      : QWidget(parent), close_(std::move(close)) {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, QColor(38, 38, 42));
    const QPixmap lock = SymbolIcon::pixmap(QStringLiteral("lock.fill"), QSize(28, 28),
                                            QColor(255, 255, 255, 200), devicePixelRatioF());
    painter.drawPixmap(QPointF(width() / 2.0 - 14, height() / 2.0 - 14), lock);
    const QPixmap close =
        SymbolIcon::pixmap(QStringLiteral("xmark.circle"), QSize(int(kCloseSide), int(kCloseSide)),
                           QColor(255, 255, 255, 200), devicePixelRatioF());
    painter.drawPixmap(coverCloseRect(*this).topLeft(), close);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (coverCloseRect(*this).contains(event->position()) && close_) close_();
  }

private:
  std::function<void()> close_;
};

PinnedQuickPasteItemView::PinnedQuickPasteItemView(
    const ClipboardItem& item, QuickPastePreviewServices services, QuickPastePreviewActions actions,
    QuickPastePreviewInputs inputs, const PinnedImageLayout& layout, Screens& screens,
    std::function<QString(const QString&)> localized, QWidget* parent)
    : QWidget(parent), localized_(std::move(localized)), services_(std::move(services)),
      toast_(std::make_unique<PreviewStatusToastState>(services_.clock)) {
  services_.toast = toast_.get();
  // Under the lock nothing of the item leaves the window, whatever asks.
  const auto copy = actions.onCopy;
  actions.onCopy = [this, copy](const ClipboardItem& shown, std::function<void(bool)> copied) {
    if (!copy || locked_) return;
    QPointer<PinnedQuickPasteItemView> self(this);
    copy(shown, [self, copied](bool ok) {
      if (self && ok) self->toast_->show(self->text("已复制到剪贴板"), false, kToastDuration);
      if (copied) copied(ok);
    });
  };
  const auto save = actions.onSave;
  actions.onSave = [this, save](const ClipboardItem& shown, const QString& newText,
                                bool showsToast) {
    if (locked_) return false;
    const bool saved = save && save(shown, newText, false);
    if (showsToast)
      toast_->show(saved ? text("保存成功") : text("保存失败"), !saved, kToastDuration);
    return saved;
  };
  paste_ = [this, paste = actions.onPaste](const ClipboardItem& shown) {
    if (paste && !locked_) paste(shown);
  };
  actions.onPaste = paste_;
  actions.onOCR = nullptr;
  actions.onOpenFolder = nullptr;
  actions.onPin = nullptr;
  const auto close = actions.onClose;
  actions_ = std::move(actions);
  item_ = item;
  inputs.item = item;
  inputs.quickLookPreviewURL.reset();
  inputs.quickLookReloadID = QUuid::createUuid();
  inputs.hidesTextPreviewMetadata = true;
  inputs.allowsLinkTextEditing = true;
  inputs.usesInWindowToolbarTooltips = true;
  inputs.cornerRadii = QuickPastePreviewPanelCornerRadii::uniform(10);
  column_ = new QVBoxLayout(this);
  const int inset = int(kPreviewInset);
  column_->setContentsMargins(inset, inset - 1, inset, int(layout.pinnedItemResizeEdgeThickness));
  buildPreview(inputs);

  toastView_ = new QuickPasteStatusToast(this);
  toastView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  toastView_->hide();
  const auto showToast = [this] {
    toastView_->setContent({toast_->message(), toast_->isError()});
    toastView_->setVisible(toast_->isVisible());
    placeToast();
    toastView_->raise();
  };
  toast_->isVisible.observe(this, showToast);
  toast_->message.observe(this, showToast);

  cover_ = new PinnedItemLockCover(close, this);
  cover_->hide();
  band_ = new PinnedItemResizeBand(layout, screens, services_.clock, this);
  startMove_ = [](QWindow& window) { return window.startSystemMove(); };
}

PinnedQuickPasteItemView::~PinnedQuickPasteItemView() {
  // Typed text is saved through the actions while the view is whole.
  if (preview_) preview_->setEditing(false);
}

QString PinnedQuickPasteItemView::text(const char* source) const {
  const QString key = QString::fromUtf8(source);
  return localized_ ? localized_(key) : key;
}

void PinnedQuickPasteItemView::setPreviewLocale(const QLocale& locale) {
  locale_ = locale;
  if (preview_) preview_->setLocale(locale);
}

void PinnedQuickPasteItemView::buildPreview(const QuickPastePreviewInputs& inputs) {
  preview_ = new QuickPasteImagePreviewView(services_, actions_, this);
  if (locale_) preview_->setLocale(*locale_);
  preview_->setInputs(inputs);
  column_->addWidget(preview_);
}

void PinnedQuickPasteItemView::takeDownPreview() {
  // The shown item as the last save left it: the preview built after the unlock shows that.
  inputs_ = preview_->inputs();
  // Gone, not merely hidden or disabled: an accessibility client asks widgets for their text
  // whether they show or not, and may hold on to the ones it found before the lock.
  delete std::exchange(preview_, nullptr);
  // Text selected here before the lock is still Olvu's PRIMARY selection, handed to any
  // client that asks (a middle click pastes it). Let go only when Olvu holds it: clearing
  // would otherwise take another application's selection away.
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard->supportsSelection() && clipboard->ownsSelection())
    clipboard->clear(QClipboard::Selection);
}

void PinnedQuickPasteItemView::setLocked(bool locked) {
  if (locked_ == locked) return;
  if (locked) {
    // An edit under way is stored first, while the save still takes it.
    preview_->setEditing(false);
    locked_ = true;
    takeDownPreview();
  } else {
    locked_ = false;
    buildPreview(inputs_);
  }
  cover_->setVisible(locked);
  if (locked) cover_->raise();
  band_->raise();
  toastView_->raise();
}

void PinnedQuickPasteItemView::placeToast() {
  const QSize size = toastView_->sizeHint();
  toastView_->setGeometry((width() - size.width()) / 2, 40, size.width(), size.height());
}

void PinnedQuickPasteItemView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cover_->setGeometry(rect());
  band_->setGeometry(rect());
  band_->raise();
  placeToast();
}

// Return pastes the item into the application in front, as the panel's Return does; while
// editing, Return is the text's.
void PinnedQuickPasteItemView::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || locked_ ||
      preview_->isEditing())
    return QWidget::keyPressEvent(event);
  event->accept();
  paste_(item_);
}

// Presses the preview leaves unhandled (its background, header labels) move the window once
// the pointer travels.
void PinnedQuickPasteItemView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) pressAt_ = event->globalPosition().toPoint();
}

void PinnedQuickPasteItemView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->globalPosition().toPoint() - *pressAt_).manhattanLength() <
      QApplication::startDragDistance())
    return;
  pressAt_.reset();
  if (QWindow* handle = window()->windowHandle(); handle && startMove_) startMove_(*handle);
}

void PinnedQuickPasteItemView::mouseReleaseEvent(QMouseEvent*) {
  pressAt_.reset();
}

PinnedItemResizeBand::PinnedItemResizeBand(const PinnedImageLayout& layout, Screens& screens,
                                           Clock& clock, QWidget* parent)
    : QWidget(parent), layout_(layout), screens_(screens), clock_(clock) {
  setMouseTracking(true);
}

PinnedItemResizeBand::~PinnedItemResizeBand() = default;

std::optional<PinnedItemResizeRegion> PinnedItemResizeBand::regionAt(const QPointF& point) const {
  // The rules are in y-up space: the widget's top edge is the band's maxY.
  return PinnedResize::hitTest(QPointF(point.x(), height() - point.y()),
                               QRectF(0, 0, width(), height()),
                               layout_.pinnedItemResizeEdgeThickness);
}

Qt::CursorShape PinnedItemResizeBand::cursorFor(PinnedItemResizeRegion region) {
  switch (region) {
  case PinnedItemResizeRegion::TopLeft:
  case PinnedItemResizeRegion::BottomRight:
    return Qt::SizeFDiagCursor;
  case PinnedItemResizeRegion::TopRight:
  case PinnedItemResizeRegion::BottomLeft:
    return Qt::SizeBDiagCursor;
  case PinnedItemResizeRegion::Left:
  case PinnedItemResizeRegion::Right:
    return Qt::SizeHorCursor;
  case PinnedItemResizeRegion::Top:
  case PinnedItemResizeRegion::Bottom:
    return Qt::SizeVerCursor;
  }
  return Qt::ArrowCursor;
}

void PinnedItemResizeBand::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the band takes the pointer; the interior belongs to the content underneath.
  const int t = std::max(1, int(layout_.pinnedItemResizeEdgeThickness));
  const QRegion outer(rect());
  setMask(outer.subtracted(QRegion(rect().adjusted(t + 1, t + 1, -t - 1, -t - 1))));
}

void PinnedItemResizeBand::mousePressEvent(QMouseEvent* event) {
  auto* window = qobject_cast<PinnedWindow*>(this->window());
  const std::optional<PinnedItemResizeRegion> region = regionAt(event->position());
  if (!window || !region || event->button() != Qt::LeftButton) return event->ignore();
  drag_ = Drag{*region, window->frame(),
               ScreenSpace::fromQt(event->globalPosition(), screens_.primaryQtGeometry())};
  updates_ = std::make_unique<PinnedFrameUpdates>(
      clock_, layout_.resizeFrameUpdateInterval,
      [window] { return PinnedGeometry::integral(window->frame()); },
      [window](const QRectF& frame) { window->setFrame(frame); });
}

void PinnedItemResizeBand::mouseMoveEvent(QMouseEvent* event) {
  if (!drag_) {
    const std::optional<PinnedItemResizeRegion> region = regionAt(event->position());
    if (region)
      setCursor(cursorFor(*region));
    else
      unsetCursor();
    return;
  }
  const std::optional<DisplayInfo> display =
      PinnedGeometry::screenContaining(screens_.displays(), drag_->startFrame);
  const QRectF visible = display ? display->visibleFrame : drag_->startFrame;
  updates_->propose(PinnedResize::itemFrame(
      drag_->startFrame, drag_->startMouse,
      ScreenSpace::fromQt(event->globalPosition(), screens_.primaryQtGeometry()),
      layout_.minimumExpandedWindowSize, visible, drag_->region));
}

void PinnedItemResizeBand::mouseReleaseEvent(QMouseEvent*) {
  if (updates_) updates_->flush();
  drag_.reset();
}

} // namespace olvu
