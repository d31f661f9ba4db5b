/*
 * Shows one clipboard item in a preview pane: dispatch() picks a kind, showItem() turns one stack
 * to the matching page, and header and footer are refreshed around it. Decoding, file sizes, the
 * hashing of long texts and long documents go to the worker pool; each result is checked against a
 * generation number on return, so one from an earlier showing is dropped. A picture that fails to
 * decode sets pictureFailed_ and runs showItem() again to reach another page. Text may give way to
 * a link card, or to an editor whose typing is auto-saved; a new item, closing, hiding and
 * destruction end that session.
 */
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

// The zoom's size label takes this height too, so it fills the header row exactly.
constexpr int kHeaderHeight = 28;
// A text's analysis key hashes the whole text: past this length the hash runs on a worker.
constexpr qsizetype kInlineAnalysisKeyLength = 64 * 1024;

// The image may hold fewer pixels than originalSize, which is what the footer and the zoom are
// told. A null image means decoding failed, even if a size was read.
struct DecodedImage {
  QImage image;
  QSize originalSize;
};

// Decoded no larger than `bound` needs: the zoom never shows more than 5× the fitted size.
DecodedImage decode(const std::optional<QString>& path, const QByteArray& bytes, int bound) {
  ImageDecodeOptions options;
  options.maxPixelSize = bound;
  if (path) {
    // QImageReader::size() asks for the dimensions without decoding the pixels; it is invalid when
    // the format cannot tell.
    const QSize original = QImageReader(*path).size();
    return {ImageDecoding::decodeFile(*path, options).value_or(QImage()), original};
  }
  return {ImageDecoding::decode(bytes, options).value_or(QImage()),
          ImageDecoding::announcedSize(bytes).value_or(QSize())};
}

} // namespace

// The order matters: the stack must exist before makeTextArea() and makeEditor(), which parent
// their widgets to it, and setLocale() comes last because it uses the close button and the footer.
QuickPasteImagePreviewView::QuickPasteImagePreviewView(QuickPastePreviewServices services,
                                                       QuickPastePreviewActions actions,
                                                       QWidget* parent)
    : QWidget(parent), services_(std::move(services)), actions_(std::move(actions)),
      autoSave_(services_.clock) {
  // paintEvent() draws the glass itself, so what lies outside its rounded corners must stay
  // see-through.
  setAttribute(Qt::WA_TranslucentBackground);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 2, 0, 0);
  column->setSpacing(0);

  makeHeader();
  column->addWidget(header_);

  stack_ = new QStackedWidget(this);
  empty_ = new QWidget(stack_);
  imageView_ = new ZoomableImageView(stack_);
  imageView_->onZoomStateChange = [this](bool zoomed) {
    imageZoomed_ = zoomed;
    refreshHeader();
  };
  makeTextArea();
  makeEditor();
  folderView_ = new FolderPreviewView(services_.pool, stack_);
  // The services may supply their own card; either way it is a child of the stack and gets the
  // same callbacks below.
  linkCard_ = services_.makeLinkCard ? services_.makeLinkCard(stack_) : new LinkPreviewCard(stack_);
  linkCard_->onStateChanged = [this] { refreshHeader(); };
  linkCard_->onOpenInBrowser = actions_.onOpenInBrowser;
  linkCard_->fallbackTextView()->onCopyText = [this](const QString& text) {
    return copyPlainText(text);
  };
  fileView_ = new EmbeddedFilePreview(services_.pool, stack_);
  // Pages are chosen by widget, not by index, so their order carries no meaning beyond the first
  // one added, the empty page, being current at the start.
  for (QWidget* page : {empty_, static_cast<QWidget*>(imageView_), static_cast<QWidget*>(textArea_),
                        static_cast<QWidget*>(editor_), static_cast<QWidget*>(folderView_),
                        static_cast<QWidget*>(linkCard_), static_cast<QWidget*>(fileView_)})
    stack_->addWidget(page);
  column->addWidget(stack_, 1);
  // The loading sign covers the content while a long text is prepared off the GUI thread.
  loading_ = new PreviewLoadingOverlay(stack_);
  // The overlay is in no layout and is no page of the stack, so nothing else would resize it:
  // eventFilter() does.
  stack_->installEventFilter(this);

  footer_ = new PreviewMetadataFooter(this);
  footer_->onHighlightToggled = [this](bool on) { setSyntaxHighlightEnabled(on); };
  column->addWidget(footer_);

  sizeIndicatorTimer_ =
      services_.clock.createTimer(Timer::Mode::SingleShot, [this] { sizeIndicator_->hide(); });
  toolbarHint_ = new ToolbarHintTooltip(this);
  // Otherwise the hint could take the mouse from the button under it and end the hover that
  // brought it up.
  toolbarHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
  toolbarHint_->hide();
  if (services_.analysis)
    connect(services_.analysis, &ContentAnalysisService::analysisChanged, this,
            [this] { refreshAnalysis(); });
  setLocale(QLocale());
}

// The header: close, the language, the editing title, the zoom's size and the buttons.
void QuickPasteImagePreviewView::makeHeader() {
  header_ = new QWidget(this);
  header_->setFixedHeight(kHeaderHeight);
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(16, 0, 16, 0);
  headerRow->setSpacing(10);
  closeButton_ = new PreviewCloseIconButton(header_);
  closeButton_->setObjectName(QStringLiteral("close"));
  connect(closeButton_, &QAbstractButton::clicked, this, [this] {
    // Editing ends before the owner hears of the close, so typed text is handed over while the
    // editor still holds it.
    setEditing(false);
    if (actions_.onClose) actions_.onClose();
  });
  headerRow->addWidget(closeButton_);
  languageLabel_ = new QLabel(header_);
  headerRow->addWidget(languageLabel_);
  // With the equal stretch after the title, this centres the title in the space the two sides
  // leave, not in the whole header.
  headerRow->addStretch(1);
  editingTitle_ = new QLabel(header_);
  headerRow->addWidget(editingTitle_);
  headerRow->addStretch(1);
  sizeIndicator_ = new QLabel(header_);
  // A fixed width keeps the header from shifting as the number in the label changes.
  sizeIndicator_->setFixedSize(50, kHeaderHeight);
  sizeIndicator_->setAlignment(Qt::AlignCenter);
  sizeIndicator_->setAttribute(Qt::WA_TransparentForMouseEvents);
  sizeIndicator_->hide();
  headerRow->addWidget(sizeIndicator_);
  headerButtons_ = new QHBoxLayout;
  headerButtons_->setSpacing(6);
  headerRow->addLayout(headerButtons_);
}

// A text with its find bar: the selectable view, or the paged one for a large text.
void QuickPasteImagePreviewView::makeTextArea() {
  textArea_ = new QWidget(stack_);
  auto* textColumn = new QVBoxLayout(textArea_);
  textColumn->setContentsMargins(0, 0, 0, 0);
  textColumn->setSpacing(0);
  textView_ = new SelectablePreviewTextView(textArea_);
  textView_->setWorkerPool(&services_.pool);
  textView_->onCopyText = [this](const QString& text) { return copyPlainText(text); };
  findBar_ = new PreviewFindBar(textView_, textArea_);
  textColumn->addWidget(findBar_);
  textColumn->addWidget(textView_, 1);
  largeTextView_ = new LargePreviewTextView(textArea_);
  largeTextView_->onCopyText = [this](const QString& text) { return copyPlainText(text); };
  largeTextView_->hide();
  // This bar searches through the function it is given, because the large view does its own
  // finding; the result goes back to the bar as it is.
  largeFindBar_ = new PreviewFindBar(
      largeTextView_,
      [view = largeTextView_](const QString& needle, bool backward) {
        return view->find(needle, backward);
      },
      textArea_);
  textColumn->addWidget(largeFindBar_);
  textColumn->addWidget(largeTextView_, 1);
  // Preparation can end long after showText() has returned, and this signal is then what takes the
  // loading sign down.
  connect(textView_, &SelectablePreviewTextView::textShown, this, [this] { refreshLoading(); });
  connect(largeTextView_, &LargePreviewTextView::textShown, this, [this] { refreshLoading(); });
}

// The editor of a text item, its typing saved as it goes.
void QuickPasteImagePreviewView::makeEditor() {
  editor_ = new QPlainTextEdit(stack_);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // For "abc" the document counts 4 characters, so 3 is reported; an empty document counts 1 and
  // gives 0.
  connect(editor_, &QPlainTextEdit::textChanged, this, [this] {
    // Documents coming and going are no edits. The length is the document's own count (its
    // last paragraph separator aside); the text is copied out only when it is needed.
    if (autoSave_.isEditing() && !editorLoading_)
      autoSave_.edit(editor_->document()->characterCount() - 1,
                     [editor = editor_] { return editor->toPlainText(); });
  });
  autoSave_.onStatusChanged = [this](QuickPastePreviewAutoSaveStatus) { refreshHeader(); };
}

QuickPasteImagePreviewView::~QuickPasteImagePreviewView() {
  // The buttons hide as the pane goes: their hover reports must not reach it.
  qDeleteAll(toolbarButtons_);
  // The pointers are dangling after qDeleteAll(), and ending the auto-save below can still call
  // back into this view.
  toolbarButtons_.clear();
  // The pane going away must not take typed text with it.
  autoSave_.end();
  // The child widgets are destroyed after this body, so the editor was still there for the last
  // save and is still there to give up its document here.
  if (editorDocument_)
    BackgroundTextDocument::adopt(*editor_, editorDocument_, nullptr, &services_.pool);
}

void QuickPasteImagePreviewView::setLocale(const QLocale& locale) {
  locale_ = locale;
  footer_->setLocale(locale);
  closeButton_->setAccessibleNameLocale(locale);
  refreshHeader();
  refreshFooter();
}

void QuickPasteImagePreviewView::setDark(bool dark) {
  // Every showing asks again; a style sheet set anew polishes the whole view (several ms).
  if (styled_ && dark == dark_) return;
  // Without this flag the first call would be skipped whenever it asked for the value dark_
  // already has, and the pane would stay unstyled.
  styled_ = true;
  dark_ = dark;
  const QString text =
      dark ? QStringLiteral("rgba(255,255,255,224)") : QStringLiteral("rgba(0,0,0,184)");
  const QString surface = dark ? QStringLiteral("rgba(20,23,28,240)") : QStringLiteral("white");
  setStyleSheet(QStringLiteral("QPlainTextEdit, QStackedWidget > QWidget { background: %1; "
                               "color: %2; border-radius: 2px; } QLabel { color: %2; }")
                    .arg(surface, text));
  // Set on the label itself, so that it wins over the pane's general QLabel rule above. The alphas
  // count to 255: 26 is about a tenth, 41 about 16 percent.
  sizeIndicator_->setStyleSheet(
      QStringLiteral("QLabel { color: #3F70F9; font-size: 12pt; font-weight: 600; "
                     "background: rgba(255,255,255,%1); border: 1px solid rgba(255,255,255,%2); "
                     "border-radius: 8px; }")
          .arg(dark ? 26 : 41)
          .arg(dark ? 41 : 46));
  closeButton_->setDark(dark);
  footer_->setDark(dark);
  loading_->setDark(dark);
  // The large-text view paints with the palette, as the style sheet colours the text views.
  QPalette palette = largeTextView_->palette();
  palette.setColor(QPalette::Text, dark ? QColor(255, 255, 255, 224) : QColor(0, 0, 0, 184));
  largeTextView_->setPalette(palette);
  for (PreviewToolbarButton* button : std::as_const(toolbarButtons_))
    button->setDark(dark);
  // Highlighted code is shown on the light surface alone, so a change of theme has to build the
  // text again. While editing, this merely keeps the editor in front.
  if (kind_ == Kind::Text) refreshText();
  refreshHeader();
  update();
}

// The first match wins. Once pictureFailed_ is set no branch returns Image, so the showItem() call
// after a failed decode cannot loop: a stored picture becomes Empty, SVG markup becomes Text, and
// an image file goes on to the folder and file tests.
QuickPasteImagePreviewView::Kind
QuickPasteImagePreviewView::dispatch(const ClipboardItem& item) const {
  const ClipboardContentType type = item.contentType();
  if (type == ClipboardContentType::Image) return pictureFailed_ ? Kind::Empty : Kind::Image;
  if (type == ClipboardContentType::File) {
    const std::optional<QUrl> source = P::previewSourceURL(item, services_.previewCacheDirectory);
    if (source && P::isImageFile(*source) && !pictureFailed_) return Kind::Image;
    // showItem() relies on these two tests: it reads the stored URL for Folder and the preview URL
    // for File without checking them again.
    const std::optional<QUrl> stored = item.resolvedStoredFileURL();
    if (stored && P::quickLookPathKind(*stored) == P::PathKind::Folder) return Kind::Folder;
    if (inputs_.quickLookPreviewURL && source) return Kind::File;
    return Kind::Empty;
  }
  if (!P::isTextPreviewable(item)) return Kind::Empty;
  // SVG markup is shown as its picture, unless it turned out not to render.
  if (!pictureFailed_ && QuickPasteSVGTextPreviewPolicy::canRenderAsImage(P::previewText(item)))
    return Kind::Image;
  return Kind::Text;
}

void QuickPasteImagePreviewView::showLoading(const QuickPastePreviewInputs& dressed) {
  QuickPastePreviewInputs waiting = dressed;
  // Without an item the pane drops what it showed before, while the glass, tint and corners of
  // `dressed` still apply.
  waiting.item.reset();
  waiting.quickLookPreviewURL.reset();
  setInputs(waiting);
  // This must follow setInputs(), which clears the flag.
  awaitingItem_ = true;
  refreshLoading();
}

void QuickPasteImagePreviewView::setInputs(const QuickPastePreviewInputs& inputs) {
  awaitingItem_ = false;
  // Two missing items compare equal, so going from nothing to nothing does not count as a new
  // item.
  const std::optional<QUuid> oldID = inputs_.item ? std::optional(inputs_.item->id) : std::nullopt;
  const std::optional<QUuid> newID = inputs.item ? std::optional(inputs.item->id) : std::nullopt;
  // A new item while editing: the old item's text is stored first and never reaches the new.
  if (oldID != newID) setEditing(false);
  // The failure is kept while the same item comes back with the same text and hash; otherwise
  // every refresh would try the broken picture again. Changed content gets a new try.
  if (oldID != newID || (inputs_.item && (inputs_.item->plainText != inputs.item->plainText ||
                                          inputs_.item->contentHash != inputs.item->contentHash)))
    pictureFailed_ = false;
  // The glass is the pane's own painting: no child's repaint brings a new one to all of it.
  const bool glassChanged = inputs.panelOpacity != inputs_.panelOpacity ||
                            inputs.previewTintColor != inputs_.previewTintColor ||
                            inputs.cornerRadii != inputs_.cornerRadii ||
                            inputs.glass != inputs_.glass;
  // The old inputs are gone from here on, so the comparisons and the end of editing have to come
  // before. A final save made there still finds its own item in inputs_.
  inputs_ = inputs;
  if (glassChanged) update();
  // New inputs for the same item leave the zoom state and the highlighting choice alone.
  if (oldID != newID) {
    imageZoomed_ = false;
    syntaxHighlightEnabled_ = false;
    highlighted_.reset();
  }
  showItem();
}

void QuickPasteImagePreviewView::showItem() {
  // Raising both counters makes the jobs still running stale: a picture asked for under generation
  // 4 is dropped if it arrives when the count is 5. It must come before the requests below, which
  // capture the new number.
  ++generation_;
  ++analysisKeyGeneration_;
  analysisKey_.reset();
  analysisKeyPending_ = false;
  language_.reset();
  linkURL_.reset();
  imagePixelSize_.reset();
  fileByteCount_.reset();
  if (!inputs_.item) {
    kind_ = Kind::Empty;
    stack_->setCurrentWidget(empty_);
    refreshHeader();
    refreshFooter();
    return;
  }
  const ClipboardItem& item = *inputs_.item;
  kind_ = dispatch(item);
  switch (kind_) {
  case Kind::Empty:
    stack_->setCurrentWidget(empty_);
    break;
  case Kind::Image:
    // The previous picture is cleared at once, so it is not seen under the new item while the new
    // one decodes.
    imageView_->setImage({}, {});
    stack_->setCurrentWidget(imageView_);
    requestImage(item);
    break;
  case Kind::Folder:
    folderView_->setFolder(item.resolvedStoredFileURL()->toLocalFile(), locale_, dark_);
    stack_->setCurrentWidget(folderView_);
    break;
  case Kind::File:
    fileView_->setFile(*inputs_.quickLookPreviewURL, inputs_.quickLookReloadID,
                       P::isPDFFile(*inputs_.quickLookPreviewURL), dark_);
    stack_->setCurrentWidget(fileView_);
    break;
  case Kind::Text:
    showText(item);
    break;
  }
  // Asked for whatever the kind, since a picture or a text can have a stored file too; an item
  // without one returns at once.
  requestFileByteCount(item);
  refreshLoading();
  refreshHeader();
  refreshFooter();
}

void QuickPasteImagePreviewView::requestFileByteCount(const ClipboardItem& item) {
  if (!item.resolvedStoredFileURL()) return;
  const quint64 generation = generation_;
  // The job works on its own copy of the item, because inputs_ may be replaced while it runs. An
  // unknown size leaves the footer as it is.
  services_.pool.submit([item] { return M::storedFileSize(item); }, this,
                        [this, generation](std::optional<qint64> size) {
                          if (generation != generation_ || !size) return;
                          fileByteCount_ = size;
                          refreshFooter();
                        },
                        WorkPriority::Interactive);
}

void QuickPasteImagePreviewView::requestImage(const ClipboardItem& item) {
  std::optional<QString> path;
  QByteArray bytes;
  const quint64 generation = generation_;
  // A text item gets here only as SVG markup, which is rendered from its text and needs neither a
  // path nor the size bound below.
  if (P::isTextPreviewable(item)) {
    services_.pool.submit(
        [text = P::previewText(item)] {
          const std::optional<QImage> image = QuickPasteSVGTextPreviewPolicy::previewImage(text);
          return image.value_or(QImage());
        },
        this,
        [this, generation](QImage image) {
          if (generation != generation_) return;
          if (image.isNull()) {
            // Markup that does not render is shown as the text it is.
            pictureFailed_ = true;
            // With the flag set, dispatch() passes over Image and the markup lands on the text
            // page.
            return showItem();
          }
          imagePixelSize_ = image.size();
          imageView_->setImage(image, image.size());
          refreshFooter();
          Q_EMIT imageReady();
        },
        WorkPriority::Interactive);
    return;
  }
  // The same source that dispatch() tested, so the file judged to be an image is the one that is
  // decoded.
  if (item.contentType() == ClipboardContentType::File) {
    if (const auto url = P::previewSourceURL(item, services_.previewCacheDirectory))
      path = url->toLocalFile();
  } else if (const auto url = item.resolvedStoredFileURL()) {
    path = url->toLocalFile();
  } else {
    bytes = item.content; // implicitly shared, not copied
  }
  // The fitted picture is at most the pane (itself at most the screen), and the zoom goes to
  // 5×: pixels past that would never be seen.
  const QScreen* screen = this->screen();
  const qreal dpr = screen ? screen->devicePixelRatio() : 1.0;
  const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
  // A pane not laid out yet has no usable size; the screen's stands in for it, as the largest the
  // pane could be.
  const QSize paneSize = size().isEmpty() ? screenSize : size().boundedTo(screenSize);
  // With a maximum scale of 5, a 400×300 pane at a pixel ratio of 2 gives 400 × 2 × 5 = 4000. A
  // 1920-wide one gives 19200, which is cut to 16384 to limit memory.
  const int bound = std::min(
      int(std::max(paneSize.width(), paneSize.height()) * dpr * ImagePreviewZoom::kMaximumScale),
      16384);
  services_.pool.submit([path, bytes, bound] { return decode(path, bytes, bound); }, this,
                        [this, generation](DecodedImage decoded) {
                          if (generation != generation_) return; // another item is shown
                          if (decoded.image.isNull()) {
                            // A picture that does not decode is no picture to show.
                            pictureFailed_ = true;
                            return showItem();
                          }
                          // The original size is kept, not that of the reduced image, so the
                          // footer and the zoom speak of the real picture.
                          imagePixelSize_ = decoded.originalSize;
                          imageView_->setImage(decoded.image, decoded.originalSize);
                          refreshFooter();
                          Q_EMIT imageReady();
                        },
                        WorkPriority::Interactive);
}

void QuickPasteImagePreviewView::showText(const ClipboardItem& item) {
  linkURL_ = P::previewLinkURL(item);
  if (!P::usesEmbeddedLinkPreview(item)) {
    if (const std::optional<ContentAnalysis> analysis = shownTextAnalysis()) {
      language_ = analysis->language;
      // Highlighting comes on by itself once a finished analysis names a language, but not during
      // editing, where the plain editor is in front.
      if (!analysis->pending && language_ && !autoSave_.isEditing() && !highlighted_)
        syntaxHighlightEnabled_ = true;
    }
  }
  refreshText();
}

// An empty result means there is no analysis service, no item, or a key still being hashed, so
// callers must take it as "not known yet". An analysis that is returned can itself still be
// pending; analysisChanged then leads back here through refreshAnalysis().
std::optional<ContentAnalysis> QuickPasteImagePreviewView::shownTextAnalysis() {
  if (!services_.analysis || !inputs_.item) return std::nullopt;
  const ClipboardItem& item = *inputs_.item;
  const QString text = P::previewText(item);
  // A text of 65,535 UTF-16 units is hashed here at once; one of 65,536 goes to the worker.
  if (!analysisKey_ && text.size() < kInlineAnalysisKeyLength)
    analysisKey_ = ContentAnalysisKey::of(text, item.contentType(), false);
  if (analysisKey_) return services_.analysis->analysis(*analysisKey_, text);
  // One hash job at a time is enough: refreshes that come while it runs wait for its result.
  if (analysisKeyPending_) return std::nullopt;
  // Hashing megabytes would hold the GUI thread (and every refresh would hash again).
  analysisKeyPending_ = true;
  // This counter is separate from generation_ because a save changes the text without showing the
  // item anew: the key must go stale then, while a file size under way may still arrive.
  const quint64 generation = analysisKeyGeneration_;
  services_.pool.submit(
      [text, type = item.contentType()] { return ContentAnalysisKey::of(text, type, false); }, this,
      [this, generation](ContentAnalysisKey key) {
        if (generation != analysisKeyGeneration_) return;
        analysisKeyPending_ = false;
        analysisKey_ = std::move(key);
        // The key is set now, so this pass gets through to the analysis service.
        refreshAnalysis();
      },
      WorkPriority::Interactive);
  return std::nullopt;
}

void QuickPasteImagePreviewView::refreshAnalysis() {
  if (kind_ != Kind::Text || !inputs_.item) return;
  // Read before showText(), which overwrites language_.
  const bool hadLanguage = language_.has_value();
  showText(*inputs_.item);
  // showText() waits for a finished analysis before it turns highlighting on; here a language that
  // has just appeared is enough, even if the rest is pending. The second refreshText() makes that
  // visible.
  if (!hadLanguage && language_ && !autoSave_.isEditing()) syntaxHighlightEnabled_ = true;
  refreshText();
  refreshHeader();
  refreshFooter();
}

// The pages are tried in a fixed order: the editor, the link card, then the paged or the
// selectable text view. The editor comes first so that an analysis arriving during typing cannot
// put another page over it.
void QuickPasteImagePreviewView::refreshText() {
  if (!inputs_.item) return;
  const ClipboardItem& item = *inputs_.item;
  if (autoSave_.isEditing()) {
    stack_->setCurrentWidget(editor_);
    return;
  }
  if (linkURL_) {
    linkCard_->showPage(*linkURL_, P::previewText(item));
    stack_->setCurrentWidget(linkCard_);
    return;
  }
  std::optional<HighlightedCode> code;
  // The highlighter's colours are made for a light surface: on the dark one the code reads in
  // the one text colour of the preview.
  if (syntaxHighlightEnabled_ && !dark_) {
    // A result made for another language is never shown.
    if (const std::optional<ContentAnalysis> analysis = shownTextAnalysis();
        analysis && analysis->language == language_)
      code = analysis->highlightedCode;
  }
  const QString text = P::previewText(item);
  // A text of exactly kLargeTextLength already goes to the paged view, which is given no
  // highlighted code.
  const bool large = text.size() >= kLargeTextLength;
  if (large) {
    // The document of a text shown before goes (freed on a worker).
    textView_->showText(QUuid(), QString(), std::nullopt, textSize());
    // Monospaced at the preview's size, as every other text view of the pane.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(textSize());
    if (largeTextView_->font() != font) largeTextView_->setFont(font);
    largeTextView_->showText(item.id, text, &services_.pool);
  } else {
    // The view not in use lets go of its text, so a large text is not held behind a small one.
    largeTextView_->clear();
    textView_->showText(item.id, text, code, textSize());
  }
  // The bar of the view going away is hidden; the other is left as it was, open or shut.
  if (large)
    findBar_->hide();
  else
    largeFindBar_->hide();
  textView_->setVisible(!large);
  largeTextView_->setVisible(large);
  stack_->setCurrentWidget(textArea_);
  refreshLoading();
}

// The first case that applies decides: a missing item counts before editing, and editing before
// the text page, so text prepared behind the editor does not cover it with the sign.
void QuickPasteImagePreviewView::refreshLoading() {
  bool preparing = false;
  if (awaitingItem_)
    preparing = true;
  else if (autoSave_.isEditing())
    preparing = editorLoading_;
  else if (kind_ == Kind::Text && stack_->currentWidget() == textArea_)
    preparing = textView_->isPreparingText() || largeTextView_->isPreparingText();
  if (preparing) {
    // Turning to another page may have put that page above the overlay, so it is raised each time.
    loading_->setGeometry(stack_->rect());
    loading_->raise();
  }
  loading_->setVisible(preparing);
}

bool QuickPasteImagePreviewView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == stack_ && event->type() == QEvent::Resize) loading_->setGeometry(stack_->rect());
  // The filter just watches: the event still goes on to the stack.
  return QWidget::eventFilter(watched, event);
}

void QuickPasteImagePreviewView::setSyntaxHighlightEnabled(bool enabled) {
  // Without a known language a request to turn highlighting on has no effect.
  syntaxHighlightEnabled_ = enabled && language_.has_value();
  refreshText();
  refreshHeader();
}

void QuickPasteImagePreviewView::setEditing(bool editing) {
  // Asking for the present state does nothing, so closing, hiding and a new item can each end
  // editing without a second save or signal.
  if (editing == autoSave_.isEditing()) return;
  if (editing) {
    // Editing does not start without a text item and somewhere to save it; no signal is sent then,
    // so callers cannot count on the switch.
    if (!inputs_.item || !P::isTextPreviewable(*inputs_.item) || !actions_.onSave) return;
    // A copy, so that each save goes to the item the editing began with, whatever inputs_ holds by
    // then.
    const ClipboardItem item = *inputs_.item;
    const QString text = P::previewText(item);
    syntaxHighlightEnabled_ = false;
    autoSave_.begin(text, [this, onSave = actions_.onSave, item](const QString& edited) {
      const bool saved = onSave(item, edited, false);
      // The shown item follows after a successful save only; a failed one leaves it as the store
      // has it.
      if (saved) takeSavedText(item.id, edited);
      return saved;
    });
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(textSize());
    editor_->setFont(font);
    stack_->setCurrentWidget(editor_);
    fillEditor(text);
    refreshLoading();
  } else {
    // This comes before the editor is emptied, since the last save may still read the text from
    // it.
    autoSave_.end();
    // A document still being prepared for this session becomes stale and will not be put into the
    // emptied editor.
    ++editorGeneration_;
    editorLoading_ = true;
    if (editorDocument_)
      BackgroundTextDocument::adopt(*editor_, editorDocument_, nullptr, &services_.pool);
    else
      editor_->clear();
    editorLoading_ = false;
    // A long text may have left the editor read-only if editing ended before its document arrived.
    editor_->setReadOnly(false);
    syntaxHighlightEnabled_ = language_.has_value();
    // SVG markup can be edited while kind_ is Image; refreshText() would turn to the text page, so
    // the picture page is chosen here.
    if (kind_ == Kind::Image)
      stack_->setCurrentWidget(imageView_);
    else
      refreshText();
    refreshLoading();
  }
  refreshHeader();
  Q_EMIT editingChanged(editing);
}

void QuickPasteImagePreviewView::takeSavedText(const QUuid& itemID, const QString& text) {
  // The shown item is what the store now holds: its size on disk, and the text shown once edit
  // mode ends, follow the save.
  if (!inputs_.item || inputs_.item->id != itemID) return;
  QuickPasteItemEdits::applyText(*inputs_.item, text);
  // A key made from the old text no longer fits, and the new count also drops one still being
  // hashed.
  ++analysisKeyGeneration_;
  analysisKey_.reset();
  analysisKeyPending_ = false;
  refreshFooter();
}

void QuickPasteImagePreviewView::fillEditor(const QString& text) {
  const quint64 generation = ++editorGeneration_;
  // Focus and caret on the next turn, once the editor is laid out in its window.
  auto focusAtEnd = [editor = editor_] {
    QTimer::singleShot(0, editor, [editor] {
      editor->setFocus(Qt::OtherFocusReason);
      editor->moveCursor(QTextCursor::End);
    });
  };
  editorLoading_ = true;
  if (text.size() < BackgroundTextDocument::kMinimumLength) {
    // A document from an earlier long text is given up first, so the short text is not written
    // into it.
    if (editorDocument_)
      BackgroundTextDocument::adopt(*editor_, editorDocument_, nullptr, &services_.pool);
    editor_->setPlainText(text);
    editorLoading_ = false;
    focusAtEnd();
    return;
  }
  // A long text is split into blocks on a worker; nothing can be typed until it is in.
  editor_->setReadOnly(true);
  BackgroundTextDocument::adopt(*editor_, editorDocument_, nullptr, &services_.pool);
  // Text, font and option are copied here because a worker thread may not touch the widget.
  services_.pool.submit(
      [text, font = editor_->font(), option = editor_->document()->defaultTextOption()] {
        return BackgroundTextDocument::prepareForEditing(text, font, option);
      },
      this,
      [this, generation, focusAtEnd](BackgroundTextDocument::Prepared prepared) {
        // Both tests are needed: a newer fill has its own document coming, and an ended session
        // has no use for one.
        if (generation != editorGeneration_ || !autoSave_.isEditing()) return;
        // The document was built on a worker, but an editor needs it to belong to the GUI thread,
        // which is this view's.
        QTextDocument* document = prepared.take(thread());
        document->setUndoRedoEnabled(true);
        BackgroundTextDocument::adopt(*editor_, editorDocument_, document, &services_.pool);
        // Cleared after the document is in, so its arrival is not saved as typing.
        editorLoading_ = false;
        editor_->setReadOnly(false);
        refreshLoading();
        focusAtEnd();
      },
      WorkPriority::Interactive);
}

void QuickPasteImagePreviewView::hideEvent(QHideEvent* event) {
  // The event comes however the pane is hidden, through a parent too, so no typed text is left
  // waiting in an editor out of sight.
  setEditing(false);
  QWidget::hideEvent(event);
}

void QuickPasteImagePreviewView::paintEvent(QPaintEvent*) {
  PreviewGlass glass;
  glass.panelOpacity = inputs_.panelOpacity;
  glass.tintColor = inputs_.previewTintColor;
  glass.strokeColor = dark_ ? QColor::fromRgbF(1, 1, 1, 0.76f) : QColor(Qt::white);
  glass.cornerRadii = inputs_.cornerRadii;
  glass.glass = inputs_.glass;
  glass.dark = dark_;
  QPainter painter(this);
  const QRectF frame = rect();
  // The glass goes first, so that the rim lies on top of it.
  glass.paint(painter, frame);
  // The rim: light along the top edge, a faint dark edge along the bottom, both fading with
  // the transparency setting.
  const double r = glass.overlayScale();
  // At zero both rim colours would be fully transparent, so nothing is drawn.
  if (r > 0) {
    QLinearGradient rim(frame.topLeft(), frame.bottomLeft());
    QColor highlight = glass.strokeColor;
    // At r = 1 the top edge has an alpha of 0.76 × 0.5 = 0.38 when dark and 0.5 when light. It
    // fades out by the middle, and the bottom edge reaches black at 0.18 × 0.38, about 0.07.
    highlight.setAlphaF(float(glass.strokeColor.alphaF() * 0.5 * r));
    rim.setColorAt(0, highlight);
    highlight.setAlphaF(0);
    rim.setColorAt(0.5, highlight);
    rim.setColorAt(1, QColor::fromRgbF(0, 0, 0, float(0.18 * r * 0.38)));
    painter.setPen(QPen(QBrush(rim), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen 1 wide is centred on its path: half a unit inwards, the stroke covers the outermost
    // unit of the frame exactly. On the edge itself, half of it would be cut off.
    painter.drawPath(glass.cornerRadii.path(frame.adjusted(0.5, 0.5, -0.5, -0.5)));
  }
}

} // namespace olvu
