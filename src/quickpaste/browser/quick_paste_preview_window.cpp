/*
 * Shows one clipboard item, or a loading sign for it, in a floating panel and keeps window, view
 * and edit state in step. `show` and `showLoading` run the same course: take a new `reloadID_`,
 * store the placement, leave edit mode, fill the view, then `place` before `present`, so the
 * window maps at its final size and position. `currentItem_` gates what can be done: while it is
 * empty, as during loading or after `hide`, keys and edit mode are refused. A PDF's page size may
 * land later from a worker, which places the window a second time. The view's actions go through
 * wrappers that add this window's toast, frame and OCR handover.
 */
#include "quickpaste/browser/quick_paste_preview_window.h"

#include "foundation/worker_pool.h"

#include "platform/panel_window_system.h"
#include "quickpaste/browser/preview_keys.h"
#include "quickpaste/browser/quick_paste_entrance_scale_effect.h"
#include "quickpaste/browser/quick_paste_preview_placement.h"
#include "quickpaste/browser/quick_paste_preview_window_sizing.h"
#include "quickpaste/browser/quick_paste_rounded_window_frame.h"
#include "quickpaste/browser/quick_paste_side_window_geometry.h"
#include "quickpaste/panel/keyable_panel.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"
#include <QStringDecoder>

#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace olvu {
namespace {

// In UTF-16 units. The title functions read four times as much text, 320 units, so that collapsing
// runs of spaces still leaves enough to fill a title.
constexpr qsizetype kTitleLength = 80;

// The key is itself the text to show, so a host without a translator still gets a readable
// message.
QString localizedOr(const QuickPastePreviewWindowHost& host, const char* key) {
  const QString text = QString::fromUtf8(key);
  return host.localized ? host.localized(text) : text;
}

} // namespace

QuickPastePreviewWindow::QuickPastePreviewWindow(Screens& screens, PanelWindowSystem& windows,
                                                 QuickPastePreviewServices services,
                                                 QuickPastePreviewWindowHost host,
                                                 OCRResultWindow::Host ocrHost)
    : screens_(screens), windows_(windows), pool_(services.pool), host_(std::move(host)),
      toast_(services.clock), panel_(std::make_unique<KeyablePanel>()) {
  // Taken before `services` is moved into the view, because the OCR window below is built after
  // that move.
  Clock& clock = services.clock;
  // Shown beside the panel without taking the keyboard from it.
  panel_->setAttribute(Qt::WA_ShowWithoutActivating);
  // A starting size; `place` fixes the real one before the window is shown.
  panel_->resize(920, 620);
  frame_ = new QuickPasteRoundedWindowFrame(kCornerRadius, panel_.get());
  auto* layout = new QVBoxLayout(panel_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame_);
  // The view and the save wrapper share this one toast state. `toast_` is declared before
  // `panel_`, so it is destroyed after the panel and the frame inside it.
  services.toast = &toast_;
  view_ = new QuickPasteImagePreviewView(std::move(services), wrappedActions());
  frame_->setContent(view_);
  panel_->keyHandler = [self = QPointer(this)](QKeyEvent& event) {
    return self && self->handleKeyEvent(event);
  };
  ocr_ = std::make_unique<OCRResultWindow>(screens, clock, windows, std::move(ocrHost));
  // The view leaves edit mode itself (a save, Escape in the editor): follow it.
  editMode_.isEditing.observe(this, [this] {
    // The comparison ends the round trip: a change reported by the view sets the state, which
    // comes back here and finds the view already in that mode.
    if (view_->isEditing() != editMode_.isEditing()) view_->setEditing(editMode_.isEditing());
  });
  // The view's own header enters and leaves edit mode too: the window follows, and takes the
  // keyboard for the editor as Ctrl+E does.
  connect(view_, &QuickPasteImagePreviewView::editingChanged, this, [this](bool editing) {
    if (editing && !editMode_.isEditing()) return enterEditMode();
    editMode_.isEditing.set(editing);
  });
}

QuickPastePreviewWindow::~QuickPastePreviewWindow() {
  // Leave edit mode while the window is whole: typed text is saved through this window's
  // actions, and the hide that tearing the panel down sends the view finds nothing to undo.
  if (view_) view_->setEditing(false);
}

// Starts from a copy of the host's actions, so those not replaced here reach the view unchanged.
// The lambdas read `host_` when they run, except for save, whose original is captured because
// `onSave` is being overwritten.
QuickPastePreviewActions QuickPastePreviewWindow::wrappedActions() {
  QuickPastePreviewActions actions = host_.actions;
  const auto save = host_.actions.onSave;
  // The host's save is told false for its own toast, so one save gives at most one message, shown
  // by this window. A host without a save counts as a failed save.
  actions.onSave = [this, save](const ClipboardItem& item, const QString& text, bool showsToast) {
    const bool saved = save && save(item, text, false);
    if (showsToast) {
      toast_.show(saved ? localizedOr(host_, "保存成功") : localizedOr(host_, "保存失败"), !saved,
                  kSaveToast);
    }
    return saved;
  };
  // Shows the text already stored with the item and starts no recognition; an item without it does
  // nothing.
  actions.onOCR = [this] {
    if (currentItem_ && currentItem_->ocrText) showOCRResult(*currentItem_->ocrText);
  };
  actions.onOpenFolder = [this](const ClipboardItem& item) { openFolder(item); };
  actions.onPin = [this](const ClipboardItem& item) {
    if (host_.pin) host_.pin(item, frame());
  };
  // The host's dismiss may close more than this window, so it goes first; the plain `hide` is for
  // a host that has none.
  actions.onClose = [this] {
    if (host_.dismiss) {
      host_.dismiss();
    } else {
      hide();
    }
  };
  return actions;
}

bool QuickPastePreviewWindow::isVisible() const {
  return panel_->isVisible();
}

QRectF QuickPastePreviewWindow::frame() const {
  return QuickPasteSideWindowGeometry::frame(*panel_, screens_);
}

std::optional<DisplayInfo> QuickPastePreviewWindow::screen() const {
  return QuickPasteSideWindowGeometry::screen(*panel_, screens_);
}

// The level is stored even while hidden; `present` applies it when the window is next mapped.
void QuickPastePreviewWindow::setLevel(QuickPasteWindowLevel level) {
  level_ = level;
  if (isVisible())
    windows_.setKeptAbove(panel_->windowHandle(), level != QuickPasteWindowLevel::Normal);
}

bool QuickPastePreviewWindow::show(const ClipboardItem& item, const QRectF& anchor,
                                   const std::optional<DisplayInfo>& screen,
                                   const std::optional<QRectF>& panelFrame,
                                   QWindow* transientParent) {
  // Marks this showing. A PDF size requested under an earlier ID is still remembered when it lands
  // but no longer resizes the window.
  reloadID_ = QUuid::createUuid();
  owner_ = transientParent;
  const QString cache = host_.cacheDirectory ? host_.cacheDirectory() : QString();
  // Read once and used twice: to decide whether the item can be previewed and, further down, to
  // size the window.
  const std::optional<QSizeF> picture = QuickPastePreviewWindowSizing::pictureSize(item);
  const QuickPastePreviewKinds kinds =
      QuickPastePreviewPredicates::previewKinds(item, cache, picture.has_value(), true);
  if (!kinds.isPreviewable()) return false;

  ocr_->hide();
  currentItem_ = item;
  // Set before the PDF lookup and `place`, since both the placing here and the one after a late
  // page size read it.
  placement_ = {anchor, screen ? std::optional(screen->visibleFrame) : std::nullopt, panelFrame};
  auto kind = QuickPastePreviewWindowSizing::previewKind(item, kinds, picture);
  // `previewKind` gives Pdf just when the item resolves to a stored file, so the URL can be
  // dereferenced. An unknown page size leaves the field empty and the first placing goes by the
  // policy's size for that case.
  if (kind.type == QuickPastePreviewSizingPolicy::PreviewKind::Type::Pdf)
    kind.pdfPageSize = pdfPageSize(item.resolvedStoredFileURL()->toLocalFile());

  // Comes before `setInputs`, so the observer takes the view out of its editor while the view
  // still holds the inputs being edited.
  editMode_.isEditing.set(false);
  toast_.reset(false);

  QuickPastePreviewInputs inputs;
  inputs.item = item;
  inputs.quickLookReloadID = reloadID_;
  if (kinds.quickLookOrPdf)
    inputs.quickLookPreviewURL = QuickPastePreviewPredicates::previewSourceURL(item, cache);
  // Runs after the item's own fields are set, so the host can see them and has the last word.
  if (host_.dressInputs) host_.dressInputs(inputs);
  view_->setDark(host_.usesDarkTheme && host_.usesDarkTheme());
  view_->setInputs(inputs);
  panel_->setWindowTitle(titleFor(item));
  place(kind);
  present(transientParent);
  return true;
}

// The later `show` finds the window visible, so it moves and fills it without a second entrance.
void QuickPastePreviewWindow::showLoading(ClipboardContentType type, const QString& textStart,
                                          const QRectF& anchor,
                                          const std::optional<DisplayInfo>& screen,
                                          const std::optional<QRectF>& panelFrame,
                                          QWindow* transientParent) {
  reloadID_ = QUuid::createUuid();
  owner_ = transientParent;
  ocr_->hide();
  // With no item, `handleKeyEvent` lets keys pass, `enterEditMode` returns at once and
  // `previewedItemID` is none.
  currentItem_.reset();
  placement_ = {anchor, screen ? std::optional(screen->visibleFrame) : std::nullopt, panelFrame};
  editMode_.isEditing.set(false);
  toast_.reset(false);
  view_->setDark(host_.usesDarkTheme && host_.usesDarkTheme());
  // The loading sign stands on the glass the item will have.
  QuickPastePreviewInputs dressed;
  if (host_.dressInputs) host_.dressInputs(dressed);
  view_->showLoading(dressed);
  panel_->setWindowTitle(titleForText(textStart));
  place(QuickPastePreviewWindowSizing::textKind(type, textStart));
  present(transientParent);
}

void QuickPastePreviewWindow::present(QWindow* transientParent) {
  // Done before the visibility check, so a window already up also follows a compositor that
  // started or stopped.
  frame_->setMasksWindow(!windows_.isCompositing());
  if (isVisible()) return;

  // Forces the native window into being; until then `windowHandle()` is null and there is nothing
  // to set the parent or the stacking on.
  panel_->winId();
  if (transientParent) panel_->windowHandle()->setTransientParent(transientParent);
  windows_.prepareFloatingPanel(panel_->windowHandle(), level_ != QuickPasteWindowLevel::Normal);
  const bool fades = windows_.isCompositing() && !windows_.prefersReducedMotion();
  // Set before `show`, otherwise the window would flash at full opacity before the fade starts.
  panel_->setWindowOpacity(fades ? 0 : 1);
  panel_->show();
  panel_->raise();
  if (!fades) return;
  if (entrance_) entrance_->stop();
  if (entranceScale_) entranceScale_->stop();
  entrance_ = new QPropertyAnimation(panel_.get(), "windowOpacity", this);
  entrance_->setDuration(int(kEntranceFade.count()));
  entrance_->setEasingCurve(QEasingCurve::OutCubic);
  entrance_->setStartValue(0.0);
  entrance_->setEndValue(1.0);
  // The animation deletes itself once stopped and the QPointer then turns null, which is why a
  // null check before `stop` is enough elsewhere.
  entrance_->start(QAbstractAnimation::DeleteWhenStopped);
  // The content grows from 0.88 to its size over the fade; the effect goes when it is done,
  // so the settled window paints directly.
  auto* grow = new QuickPasteEntranceScaleEffect;
  // Set on the effect as well as on the animation, so a paint before the first animation step
  // already has the small size. The frame takes ownership of the effect.
  grow->setScale(kEntranceStartScale);
  frame_->setGraphicsEffect(grow);
  entranceScale_ = new QPropertyAnimation(grow, "scale", this);
  entranceScale_->setDuration(int(kEntranceScaleDuration.count()));
  entranceScale_->setEasingCurve(QEasingCurve::OutCubic);
  entranceScale_->setStartValue(kEntranceStartScale);
  entranceScale_->setEndValue(1.0);
  connect(entranceScale_, &QAbstractAnimation::finished, frame_,
          [frame = frame_] { frame->setGraphicsEffect(nullptr); });
  entranceScale_->start(QAbstractAnimation::DeleteWhenStopped);
}

// A stored file wins over the content, so a picture with a file is titled by its name. A picture
// without one, or bytes that are not UTF-8, end as "Olvu".
QString QuickPastePreviewWindow::titleFor(const ClipboardItem& item) {
  QString title;
  if (const std::optional<QUrl> url = item.resolvedStoredFileURL()) {
    // Without stripping the slash a folder URL ending in "docs/" would have an empty file name;
    // this way it gives "docs".
    title = url->adjusted(QUrl::StripTrailingSlash).fileName();
  } else if (item.contentType() != ClipboardContentType::Image) {
    // Only the start is read: a long text (or bytes that are no text) is never decoded whole
    // on the GUI thread for a title.
    if (!item.plainText.isEmpty()) return titleForText(item.plainText);
    // 80 * 4 * 3 = 960 bytes cover the 320 UTF-16 units `titleForText` reads, at no more than
    // three UTF-8 bytes a unit. The cut may split a character; the decoder keeps such a tail as
    // pending state and reports no error for it.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString start =
        decoder.decode(QByteArrayView(item.content)
                           .first(std::min<qsizetype>(item.content.size(), kTitleLength * 4 * 3)));
    if (!decoder.hasError()) return titleForText(start);
  }
  title = title.simplified().left(kTitleLength);
  return title.isEmpty() ? QStringLiteral("Olvu") : title;
}

// Cuts to 320 units first, so the later steps cost the same for a huge text. The line is taken
// before spaces are collapsed, as `simplified` would turn line breaks into spaces. Text that
// starts with a line break has an empty first line and gets "Olvu".
QString QuickPastePreviewWindow::titleForText(const QString& text) {
  const QString title = QStringView(text)
                            .left(kTitleLength * 4)
                            .toString()
                            .section(u'\n', 0, 0)
                            .simplified()
                            .left(kTitleLength);
  return title.isEmpty() ? QStringLiteral("Olvu") : title;
}

// Works from `placement_` alone, so it can run again for the same showing once a better size is
// known.
void QuickPastePreviewWindow::place(const QuickPastePreviewSizingPolicy::PreviewKind& kind) {
  namespace Sizing = QuickPastePreviewSizingPolicy;
  const auto& [anchor, visible, panelFrame] = placement_;
  // Keeps the host's size within 12 to 28 points: 40 becomes 28, 9 becomes 12, and no host setting
  // means 14.
  const double textSize = std::clamp(host_.textSize ? host_.textSize() : 14.0, 12.0, 28.0);
  QSizeF size = Sizing::preferredPreviewPanelSize(
      kind, host_.panelWidth ? host_.panelWidth() : 1320, textSize, visible);
  size = Sizing::constrainedSize(size, panelFrame, visible);
  // Refits the already constrained size, and before the origin is computed: the origin centres the
  // window by its width and would be off for a size changed later.
  if (const auto refitted = Sizing::refittedImagePanelSize(kind, size)) size = *refitted;
  const QPointF origin = QuickPastePreviewPlacement::origin(anchor, panelFrame, size, visible);
  panel_->setFixedSize(size.toSize());
  QuickPasteSideWindowGeometry::setFrame(*panel_, QRectF(origin, size), screens_);
}

std::optional<QSizeF> QuickPastePreviewWindow::pdfPageSize(const QString& path) {
  // A stored empty value means the file was read without finding a size. It is returned like a
  // miss but starts no new read.
  if (const auto known = pdfPages_.constFind(path); known != pdfPages_.constEnd()) return *known;
  // Opening the document is no work for the GUI thread: the window shows at the size of a
  // page not yet known and takes the page's shape when the size lands, if it still shows
  // that document.
  pool_.submit([path] { return QuickPastePreviewSizingPolicy::pdfFirstPageSize(path); }, this,
               [this, path, shown = reloadID_](const std::optional<QSizeF>& page) {
                 // The whole map is dropped when full: with 32 sizes known, the next one to land
                 // leaves just itself.
                 if (pdfPages_.size() >= kKnownPdfPages) pdfPages_.clear();
                 pdfPages_.insert(path, page);
                 // Both checks are needed: another showing changes `reloadID_`, while `hide`
                 // leaves it alone and clears `currentItem_`. A page that could not be read keeps
                 // the size already in use.
                 if (!page || shown != reloadID_ || !currentItem_) return;
                 QuickPastePreviewSizingPolicy::PreviewKind kind;
                 kind.type = QuickPastePreviewSizingPolicy::PreviewKind::Type::Pdf;
                 kind.pdfPageSize = page;
                 place(kind);
               });
  return std::nullopt;
}

void QuickPastePreviewWindow::enterEditMode() {
  if (!currentItem_) return;
  // Set before the view is switched: its `editingChanged` then finds the state already on and does
  // not enter this method again.
  editMode_.isEditing.set(true);
  view_->setEditing(true);
  panel_->raise();
  // The panel is shown without activation, so typing needs this explicit request for the keyboard.
  panel_->activateWindow();
  windows_.activate(panel_->windowHandle(), 0);
  // The editor exists once the view switched; focus it on the next turn.
  QTimer::singleShot(0, this, [self = QPointer(this)] {
    if (self && self->view_->editor()) self->view_->editor()->setFocus();
  });
}

void QuickPastePreviewWindow::showOCRResult(const QString& text) {
  const QRectF placed = frame();
  hide();
  OCRResultPanelContent content;
  content.ocrText = text;
  content.title = localizedOr(host_, "OCR 识别结果");
  content.emptyStateTitle = localizedOr(host_, "未识别到文字内容");
  content.emptyStateSystemImage = QStringLiteral("text.viewfinder");
  // A new ID for each handover, so two results with the same text still count as separate
  // presentations.
  content.presentationID = QUuid::createUuid();
  ocr_->configureContent(content);
  ocr_->setPanelFrame(placed);
  ocr_->presentPanelNow();
}

// Can be called in any state, also when nothing is shown, and leaves the window ready for the next
// `present`.
void QuickPastePreviewWindow::hide() {
  if (entrance_) entrance_->stop();
  if (entranceScale_) entranceScale_->stop();
  // An animation stopped early does not emit `finished`, so the handler that removes the effect
  // would not run and the frame would stay scaled.
  frame_->setGraphicsEffect(nullptr);
  currentItem_.reset();
  // Ends editing before the view's inputs are emptied below, for the same reason as in `show`.
  editMode_.isEditing.set(false);
  toast_.reset(false);
  ocr_->hide();
  // An empty view releases the picture, the file preview and the text.
  view_->setInputs({});
  // In edit mode the preview had the keyboard: it goes back to the panel the preview belongs
  // to (still up), not to whatever window the window manager would pick, so the next key
  // (Escape, an arrow) reaches the panel.
  const bool hadKeyboard = panel_->isActiveWindow();
  panel_->hide();
  // A fade stopped halfway leaves the panel partly transparent, so full opacity is restored once
  // it is out of sight.
  panel_->setWindowOpacity(1);
  // `owner_` turns null if the panel's window is destroyed, and a hidden owner is not given the
  // keyboard.
  if (hadKeyboard && owner_ && owner_->isVisible()) windows_.activate(owner_, 0);
}

// True means the key is used up; false leaves it to the panel's usual handling. Delete is tested
// before pin, so a delete shortcut set to the pin key deletes.
bool QuickPastePreviewWindow::handleKeyEvent(QKeyEvent& event) {
  if (event.type() != QEvent::KeyPress || !currentItem_) return false;
  const HotKeyEvent key = HotKeyEvent::fromQt(event, KeyMappingContext::InApp);
  if (PreviewKeys::isDelete(key, host_.deleteShortcut ? host_.deleteShortcut() : QString())) {
    // A copy, because the host's delete may hide this preview, which clears `currentItem_` while
    // the call is still running.
    const ClipboardItem item = *currentItem_;
    if (host_.deleteItem) host_.deleteItem(item);
    return true;
  }
  if (PreviewKeys::isPin(key)) {
    // Pictures pin by having a known size, texts and links by the predicate. For anything else the
    // key is not used up.
    const bool pinnable = QuickPastePreviewWindowSizing::pictureSize(*currentItem_).has_value() ||
                          QuickPastePreviewPredicates::isPinnableTextOrLinkItem(*currentItem_);
    if (!pinnable) return false;
    if (host_.pin) host_.pin(*currentItem_, frame());
    return true;
  }
  return false;
}

// The checks stop at the first that fails, so the host is asked to open a path just when it is an
// existing directory. A missing URL, a failed check and a failed open all end in the same message.
void QuickPastePreviewWindow::openFolder(const ClipboardItem& item) {
  const std::optional<QUrl> url = item.resolvedStoredFileURL();
  const QFileInfo info(url ? url->toLocalFile() : QString());
  // Only a plain, existing directory is opened: a bundle or a file is not a folder to show.
  const bool opened = url && info.exists() && info.isDir() && !info.isBundle() &&
                      host_.openFolder && host_.openFolder(info.absoluteFilePath());
  if (!opened && host_.showError) host_.showError(localizedOr(host_, "文件夹不存在，无法打开"));
}

} // namespace olvu
