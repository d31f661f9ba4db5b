// The preview's chrome: the header, the toolbar with its actions and hover hint, and the
// metadata footer.
#include "quickpaste/preview/quick_paste_image_preview_view.h"

#include "analysis/content_analysis_service.h"
#include "capture/image_decoding.h"
#include "foundation/app_localization.h"
#include "foundation/printf_format.h"
#include "foundation/worker_pool.h"
#include "platform/pasteboard.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/data/svg_text_preview_policy.h"
#include "quickpaste/preview/background_text_document.h"
#include "quickpaste/preview/embedded_file_preview.h"
#include "quickpaste/preview/folder_preview_view.h"
#include "quickpaste/preview/large_preview_text_view.h"
#include "quickpaste/preview/link_preview_card.h"
#include "quickpaste/preview/link_preview_rules.h"
#include "quickpaste/preview/preview_find_bar.h"
#include "quickpaste/preview/preview_glass.h"
#include "quickpaste/preview/preview_loading_overlay.h"
#include "quickpaste/preview/preview_metadata_footer.h"
#include "quickpaste/preview/preview_toolbar_button.h"
#include "quickpaste/preview/quick_paste_preview_metadata.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"
#include "quickpaste/preview/selectable_preview_text_view.h"
#include "quickpaste/preview/zoomable_image_view.h"
#include "ui/preview_status_toast_state.h"
#include "ui/toolbar_hint_tooltip.h"
#include "ui/toolbar_hover_intent.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace olvu {

namespace {

using namespace std::chrono_literals;
namespace P = QuickPastePreviewPredicates;
namespace M = QuickPastePreviewMetadata;

constexpr auto kToastDuration = 2200ms;
constexpr auto kSizeIndicatorDuration = 900ms;
constexpr auto kToolbarHintDelay = 1000ms;
// The hint hangs below the 28-point button: its top is this far under the button's top.
constexpr int kToolbarHintOffset = 36;

QString lookup(const char* key, const QLocale& locale) {
  return AppLocalization::string(QString::fromUtf8(key), locale);
}

} // namespace

// Without a getter the size is 16. A stored size out of range is pulled in here, so 40 reads as 28
// and the larger step comes out disabled.
double QuickPasteImagePreviewView::textSize() const {
  return std::clamp(services_.textSize ? services_.textSize() : 16.0, 12.0, 28.0);
}

// Builds a new snapshot on each call, so the action list follows the current state without being
// told of changes. With no item the default context stands, whose kind None yields an empty
// toolbar.
PreviewToolbarContext QuickPasteImagePreviewView::toolbarContext() const {
  PreviewToolbarContext c;
  if (!inputs_.item) return c;
  const ClipboardItem& item = *inputs_.item;
  using K = PreviewToolbarContext::Kind;
  switch (kind_) {
  case Kind::Text:
    c.kind = K::Text;
    break;
  case Kind::Image:
    // SVG markup shown as its picture keeps the text's actions.
    c.kind = P::isTextPreviewable(item)                          ? K::Text
             : item.contentType() == ClipboardContentType::Image ? K::Image
                                                                 : K::ImageFile;
    break;
  case Kind::Folder:
    c.kind = K::Folder;
    break;
  default:
    // Panes without a case of their own are told apart by the item: a file gets the general file
    // actions, anything else gets none.
    c.kind = item.contentType() == ClipboardContentType::File ? K::OtherFile : K::None;
    break;
  }
  c.isEditing = autoSave_.isEditing();
  c.usesEmbeddedLinkPreview = P::usesEmbeddedLinkPreview(item);
  // Only a web address can be opened in the browser.
  c.hasLinkURL = linkURL_ && LinkPreviewRules::isWebAddress(*linkURL_);
  c.allowsLinkTextEditing = inputs_.allowsLinkTextEditing;
  // A picture pane can be pinned by its kind alone; other panes ask the predicate about the item.
  c.isPinnable = kind_ == Kind::Image || P::isPinnableTextOrLinkItem(item);
  c.isZoomed = imageZoomed_;
  c.textSize = textSize();
  c.hasOcrText = item.ocrText.has_value();
  c.hasStoredFile = item.resolvedStoredFileURL().has_value();
  // Only the presence of each callback is passed on, which lets the action list stay free of the
  // view and its handlers.
  c.hasOnSave = bool(actions_.onSave);
  c.hasOnPin = bool(actions_.onPin);
  c.hasOnOCR = bool(actions_.onOCR);
  c.hasOnReveal = bool(actions_.onRevealInFileManager);
  c.hasOnOpenFolder = bool(actions_.onOpenFolder);
  return c;
}

QList<PreviewToolbarActionSpec> QuickPasteImagePreviewView::toolbarActions() const {
  return PreviewToolbarActions::actions(toolbarContext());
}

// Carries out one action by id, the path each toolbar click takes. An action whose callback is not
// set ends without effect.
void QuickPasteImagePreviewView::triggerToolbarAction(const QString& id) {
  if (!inputs_.item) return;
  // A copy, so the item handed to a callback outlives a change of inputs_ made while the action
  // runs.
  const ClipboardItem item = *inputs_.item;
  // The list is worked out again at the time of the click: a button that was enabled when last
  // refreshed does nothing if its action has since become disabled.
  for (const PreviewToolbarActionSpec& spec : toolbarActions())
    if (spec.id == id && spec.isDisabled) return;
  if (id == QLatin1String("decreaseTextSize")) return changeTextSize(-1);
  if (id == QLatin1String("increaseTextSize")) return changeTextSize(+1);
  if (id == QLatin1String("edit")) return setEditing(true);
  if (id == QLatin1String("cancel")) return setEditing(false);
  if (id == QLatin1String("copy")) {
    // Previewable text is written straight to the pasteboard as plain text, without onCopy; other
    // items are left to the host's callback.
    if (P::isTextPreviewable(item)) {
      copyPlainText(P::previewText(item));
    } else if (actions_.onCopy) {
      // Confirmed only when the item reached the pasteboard.
      actions_.onCopy(item, [view = QPointer(this)](bool copied) {
        if (copied && view) view->showToast("已复制到剪贴板", false);
      });
    }
    return;
  }
  if (id == QLatin1String("open-in-browser")) {
    // The address the card shows now comes before the item's own link. It can differ from the one
    // that enabled the button, so it is tested again before it is opened.
    const QUrl url = linkCard_->currentURL().value_or(linkURL_.value_or(QUrl()));
    if (actions_.onOpenInBrowser && LinkPreviewRules::isWebAddress(url))
      actions_.onOpenInBrowser(url);
    return;
  }
  if (id == QLatin1String("pin-item") && actions_.onPin) return actions_.onPin(item);
  if (id == QLatin1String("zoom-out-image"))
    return imageView_->apply(ImagePreviewZoom::Command::ZoomOut);
  if (id == QLatin1String("zoom-in-image"))
    return imageView_->apply(ImagePreviewZoom::Command::ZoomIn);
  if (id == QLatin1String("reset-image-viewport")) return imageView_->resetViewport();
  if (id == QLatin1String("ocr") && actions_.onOCR) return actions_.onOCR();
  if (id == QLatin1String("download") && actions_.onDownload) return actions_.onDownload(item);
  if (id == QLatin1String("reveal-in-file-manager") && actions_.onRevealInFileManager)
    return actions_.onRevealInFileManager(item);
  if (id == QLatin1String("open-folder") && actions_.onOpenFolder)
    return actions_.onOpenFolder(item);
}

// The new size is stored before the refreshes, because refreshHeader reads it back through
// textSize(). A step up from 27 stores 28, and the rebuilt toolbar then disables the larger step.
void QuickPasteImagePreviewView::changeTextSize(int direction) {
  const double size = PreviewToolbarActions::steppedTextSize(textSize(), direction);
  if (services_.setTextSize) services_.setTextSize(size);
  // Whole points, halves away from zero.
  sizeIndicator_->setText(QString::number(std::llround(size)));
  sizeIndicator_->show();
  // Starting a running timer restarts it, so with quick clicks the time counts from the last one.
  sizeIndicatorTimer_->start(kSizeIndicatorDuration);
  refreshText();
  refreshHeader();
}

bool QuickPasteImagePreviewView::copyPlainText(const QString& text) {
  if (!services_.pasteboard) return false;
  // Read before the write: a count that is still the same afterwards means nothing was written,
  // and the caller gets false.
  const int before = services_.pasteboard->changeCount();
  PasteboardWriteItem write;
  write.text = text;
  // The toast only confirms a write that took place.
  const bool written = services_.pasteboard->write(write) != before;
  if (written) showToast("已复制到剪贴板", false);
  return written;
}

// Takes a lookup key, not finished text, and translates it to the view's locale. Without a toast
// service the message is dropped.
void QuickPasteImagePreviewView::showToast(const QString& key, bool error) {
  if (services_.toast)
    services_.toast->show(AppLocalization::string(key, locale_), error, kToastDuration);
}

void QuickPasteImagePreviewView::refreshHeader() {
  // True only for ordinary text that is being read. A link or an open editor turns off the
  // language name, the highlighting switch and the size indicator together.
  const bool textLike = kind_ == Kind::Text && !linkURL_ && !autoSave_.isEditing();
  languageLabel_->setText(textLike && language_ ? language_->displayName : QString());
  if (footer_) footer_->setHighlightToggle(textLike && language_, syntaxHighlightEnabled_);
  // The indicator keeps its place only where the size buttons are.
  if (!textLike) sizeIndicator_->hide();
  // An edit without a save callback has no status to report, so the title is emptied.
  const bool showsStatus = autoSave_.isEditing() && bool(actions_.onSave);
  const bool saved = autoSave_.status() == QuickPastePreviewAutoSaveStatus::Saved;
  editingTitle_->setText(showsStatus ? lookup(saved ? "已保存" : "编辑中", locale_) : QString());
  const QColor statusColor = saved   ? QColor::fromRgbF(0.13f, 0.68f, 0.36f)
                             : dark_ ? QColor(255, 255, 255, 148)
                                     : QColor(0, 0, 0, 148);
  // The ARGB form keeps the opacity, which the default name would drop: white at alpha 148 becomes
  // #94ffffff.
  editingTitle_->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }")
                                   .arg(statusColor.name(QColor::HexArgb)));
  rebuildToolbarButtons(toolbarActions());
}

// Compares the ids in order with those of the present buttons and makes new ones only if they
// differ. Zooming a picture changes just the disabled flags and keeps the buttons; starting an
// edit swaps the whole row for the cancel button.
void QuickPasteImagePreviewView::rebuildToolbarButtons(
    const QList<PreviewToolbarActionSpec>& actions) {
  QStringList ids;
  for (const PreviewToolbarActionSpec& spec : actions)
    ids.append(spec.id);
  QStringList shown;
  for (const PreviewToolbarButton* button : std::as_const(toolbarButtons_))
    shown.append(button->objectName());
  if (ids != shown) {
    // A button may be the one whose click got here: hidden now, deleted once that returns.
    for (PreviewToolbarButton* button : std::as_const(toolbarButtons_)) {
      headerButtons_->removeWidget(button);
      button->hide();
      button->deleteLater();
    }
    toolbarButtons_.clear();
    // The hovered button is on its way out, so its hint goes too, even if the new row has an
    // action with the same id.
    hoveredToolbarActionID_.reset();
    for (const PreviewToolbarActionSpec& spec : actions) {
      auto* button = new PreviewToolbarButton(header_);
      button->setObjectName(spec.id);
      button->setDark(dark_);
      // The click and hover handlers outlive this call and the list, so they capture their own
      // copy of the id.
      const QString id = spec.id;
      connect(button, &QAbstractButton::clicked, this, [this, id] { triggerToolbarAction(id); });
      new ToolbarHoverIntent(*button, services_.clock, kToolbarHintDelay,
                             [this, id](bool hovered) { setHoveredToolbarAction(id, hovered); });
      headerButtons_->addWidget(button);
      toolbarButtons_.append(button);
    }
  }
  // The same buttons are updated in place, so a hover in progress keeps its hint.
  for (qsizetype i = 0; i < actions.size(); ++i) {
    const PreviewToolbarActionSpec& spec = actions.at(i);
    PreviewToolbarButton* button = toolbarButtons_.at(i);
    button->setEnabled(!spec.isDisabled);
    // Set on kept buttons as well, so a new locale or a changed help text reaches them.
    // placeToolbarHint reads the hint's text from here and has to run afterwards.
    button->setAccessibleName(AppLocalization::string(spec.helpText, locale_));
    button->setSymbol(spec.id == QLatin1String("copy") ? QStringLiteral("copy2") : spec.symbolName);
  }
  placeToolbarHint();
}

// Leaving a button clears the hint only if that button still owns it. When the pointer moves from
// "copy" to "edit" and the report for "edit" comes first, the late one for "copy" doesn't remove
// the new hint.
void QuickPasteImagePreviewView::setHoveredToolbarAction(const QString& id, bool hovered) {
  if (!inputs_.usesInWindowToolbarTooltips) return;
  if (hovered)
    hoveredToolbarActionID_ = id;
  else if (hoveredToolbarActionID_ == id)
    hoveredToolbarActionID_.reset();
  placeToolbarHint();
}

// Brings the hint in line with the hovered id: an id that matches no button, or a button without a
// name, hides it.
void QuickPasteImagePreviewView::placeToolbarHint() {
  const PreviewToolbarButton* target = nullptr;
  if (hoveredToolbarActionID_ && inputs_.usesInWindowToolbarTooltips)
    for (const PreviewToolbarButton* button : std::as_const(toolbarButtons_))
      if (button->objectName() == *hoveredToolbarActionID_) target = button;
  if (!target || target->accessibleName().isEmpty()) {
    toolbarHint_->hide();
    return;
  }
  // Measured in the font it is drawn with.
  toolbarHint_->ensurePolished();
  toolbarHint_->setText(target->accessibleName());
  // Resized after the text is set and before the placing, which needs the new width.
  toolbarHint_->adjustSize();
  const QPoint top = target->mapTo(this, QPoint(target->width() / 2, kToolbarHintOffset));
  // Centres the hint under the button but keeps it inside the view: 80 wide in a 300-wide view
  // with the button's centre at 290, it moves from 250 to 220. The inner max keeps the upper bound
  // from going below 0, so a hint wider than the view starts at the left edge.
  const int left = std::clamp(top.x() - toolbarHint_->width() / 2, 0,
                              std::max(0, width() - toolbarHint_->width()));
  toolbarHint_->move(left, top.y());
  // The hint shares its parent with other parts of the view and has to lie above them.
  toolbarHint_->raise();
  toolbarHint_->show();
}

// Gives the copy time first, then a path where there is one, then size or type, and the retention
// last. An empty list, for no item or for text whose metadata is hidden, makes the footer hide
// itself.
QStringList QuickPasteImagePreviewView::metadataLines() const {
  QStringList lines;
  if (!inputs_.item || kind_ == Kind::Empty) return lines;
  const ClipboardItem& item = *inputs_.item;
  if (kind_ == Kind::Text && inputs_.hidesTextPreviewMetadata) return lines;
  const QTimeZone zone = QTimeZone::systemTimeZone();
  lines.append(
      M::metaLine(QStringLiteral("复制时间"), M::createdAtText(item.timestamp, zone), locale_));
  // Only file items have a path line; a picture held as image data shows its dimensions without
  // one.
  const std::optional<QString> path = item.contentType() == ClipboardContentType::File
                                          ? item.resolvedStoredFilePath()
                                          : std::nullopt;
  const QString space = M::occupiedSpaceText(M::occupiedByteCount(item, fileByteCount_), locale_);
  switch (kind_) {
  case Kind::Image:
    if (path) lines.append(M::metaLine(QStringLiteral("文件路径"), *path, locale_));
    // One translated pattern joins both values, so each language can word the line as a whole.
    // Until the pixel size is known its place stays empty while the space is already shown.
    lines.append(M::metaLine(
        QStringLiteral("尺寸"),
        formatPrintfStyle(
            lookup("%@，占用空间: %@", locale_),
            {imagePixelSize_ ? M::imageDimensionsText(*imagePixelSize_) : QString(), space},
            locale_),
        locale_));
    break;
  case Kind::Folder:
    if (path) lines.append(M::metaLine(QStringLiteral("文件路径"), *path, locale_));
    // A folder states its type where other items state the space they occupy.
    lines.append(M::metaLine(QStringLiteral("类型"), lookup("文件夹", locale_), locale_));
    break;
  default:
    if (path) lines.append(M::metaLine(QStringLiteral("文件路径"), *path, locale_));
    lines.append(M::metaLine(QStringLiteral("占用空间"), space, locale_));
    break;
  }
  // The time comes from the injected clock, not the system's, and the zone is the one used for the
  // copy time, so both lines agree.
  const QuickPastePreviewRetentionDisplay retention = M::retentionDisplay(
      item, inputs_.autoCleanupDays, inputs_.maxStorageMB, services_.clock.now(), zone);
  const QString text = M::localizedRetentionText(retention.text, locale_);
  // Only a countdown needs the lead-in before its remaining time; the other retention texts stand
  // by themselves.
  lines.append(retention.kind == QuickPastePreviewRetentionDisplay::Kind::Countdown
                   ? lookup("距离销毁还有", locale_) + QLatin1Char(' ') + text
                   : text);
  return lines;
}

void QuickPasteImagePreviewView::refreshFooter() {
  // The same test that decides on the path line in metadataLines, so the taller footer goes with a
  // path. Changing one means changing the other.
  const bool hasPath = inputs_.item && inputs_.item->contentType() == ClipboardContentType::File &&
                       inputs_.item->resolvedStoredFilePath().has_value();
  footer_->setLines(metadataLines(), hasPath);
}

} // namespace olvu
