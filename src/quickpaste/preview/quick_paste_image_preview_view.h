#pragma once

#include "analysis/content_analysis.h"
#include "model/clipboard_item.h"
#include "quickpaste/preview/image_preview_zoom.h"
#include "quickpaste/preview/preview_auto_save.h"
#include "quickpaste/preview/preview_toolbar_actions.h"
#include "ui/glass_render_context.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QColor>
#include <QImage>
#include <QLocale>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QStackedWidget;
class QTextDocument;
class QHBoxLayout;

namespace olvu {

class Clock;
class ContentAnalysisService;
class EmbeddedFilePreview;
class FolderPreviewView;
class LargePreviewTextView;
class LinkPreviewCard;
class Pasteboard;
class PreviewCloseIconButton;
class PreviewFindBar;
class PreviewLoadingOverlay;
class PreviewMetadataFooter;
class PreviewToolbarButton;
class PreviewStatusToastState;
class SelectablePreviewTextView;
class ToolbarHintTooltip;
class WorkerPool;
class ZoomableImageView;

// What the host hands the pane for one item.
struct QuickPastePreviewInputs {
  std::optional<ClipboardItem> item;
  std::optional<QUrl> quickLookPreviewURL;
  QUuid quickLookReloadID;
  int panelOpacity = 0;
  int autoCleanupDays = 0;
  int maxStorageMB = 0;
  bool hidesTextPreviewMetadata = false;
  bool allowsLinkTextEditing = true;
  // Help texts of the header's buttons as hints inside the window after a 1 s hover.
  bool usesInWindowToolbarTooltips = true;
  // The glass: the palette's preview background colour, the host window's corners and what
  // the desktop lets translucency do.
  QColor previewTintColor = Qt::white;
  QuickPastePreviewPanelCornerRadii cornerRadii = QuickPastePreviewPanelCornerRadii::uniform(10);
  GlassRenderContext glass;
};

// The host's actions; an absent optional action leaves its button out or disabled.
struct QuickPastePreviewActions {
  // Copies the item; returns whether it reached the pasteboard.
  // Copies the item (read afresh, off the GUI thread) and says once whether the pasteboard
  // took it.
  std::function<void(const ClipboardItem&, std::function<void(bool)> copied)> onCopy;
  std::function<void(const ClipboardItem&)> onDownload;
  std::function<bool(const ClipboardItem&, const QString& text, bool showsToast)> onSave;
  // Pastes the item; the host decides the format and what closes after it.
  std::function<void(const ClipboardItem&)> onPaste;
  std::function<void()> onOCR;
  std::function<void(const ClipboardItem&)> onRevealInFileManager;
  std::function<void(const ClipboardItem&)> onOpenFolder;
  std::function<void(const ClipboardItem&)> onPin;
  std::function<void(const QUrl&)> onOpenInBrowser;
  std::function<void()> onClose;
};

// What the pane works with besides its item.
struct QuickPastePreviewServices {
  Clock& clock;
  WorkerPool& pool;
  Pasteboard* pasteboard = nullptr;
  ContentAnalysisService* analysis = nullptr;
  PreviewStatusToastState* toast = nullptr;
  QString previewCacheDirectory;
  std::function<double()> textSize;
  std::function<void(double)> setTextSize;
  // Link pages; none shows the card from the address alone.
  std::function<LinkPreviewCard*(QWidget* parent)> makeLinkCard;
};

// The preview of one clipboard item: picks the kind (picture, folder, file, text or link),
// owns every piece of preview state (editing and autosave, zoom, highlighting, text size)
// and lays out the header, the kind's content and the metadata lines. Files are read and
// pictures decoded on workers; results for an item no longer shown are dropped.
class QuickPasteImagePreviewView : public QWidget {
  Q_OBJECT
public:
  enum class Kind { Empty, Image, Folder, File, Text };
  // From this length (UTF-16 units) on a text is read in the large-text view, which lays out
  // only what is on screen; shorter ones go into a text document.
  static constexpr qsizetype kLargeTextLength = 1 << 20;

  QuickPasteImagePreviewView(QuickPastePreviewServices services, QuickPastePreviewActions actions,
                             QWidget* parent = nullptr);
  ~QuickPasteImagePreviewView() override;

  void setInputs(const QuickPastePreviewInputs& inputs);
  // What is shown: the last inputs, their item's text as the last save left it.
  const QuickPastePreviewInputs& inputs() const { return inputs_; }
  // An item still being read: the pane shows the loading sign alone, on the glass `dressed`
  // gives (its item aside), until the next `setInputs`.
  void showLoading(const QuickPastePreviewInputs& dressed = {});
  bool isAwaitingItem() const { return awaitingItem_; }
  void setLocale(const QLocale& locale);
  void setDark(bool dark);

  // Edit mode; leaving it (or showing another item, or hiding) stores pending text first.
  void setEditing(bool editing);
  bool isEditing() const { return autoSave_.isEditing(); }

  Kind kind() const { return kind_; }
  const QuickPastePreviewActions& actions() const { return actions_; }
  QList<PreviewToolbarActionSpec> toolbarActions() const;
  void triggerToolbarAction(const QString& id);
  QuickPastePreviewAutoSaveStatus autoSaveStatus() const { return autoSave_.status(); }
  bool syntaxHighlightEnabled() const { return syntaxHighlightEnabled_; }
  void setSyntaxHighlightEnabled(bool enabled);
  std::optional<QuickPasteCodeLanguage> detectedLanguage() const { return language_; }
  QStringList metadataLines() const;

  SelectablePreviewTextView* textView() const { return textView_; }
  LargePreviewTextView* largeTextView() const { return largeTextView_; }
  // The loading sign over a text still being prepared (for the reader or the editor).
  PreviewLoadingOverlay* loadingOverlay() const { return loading_; }
  PreviewFindBar* findBar() const { return findBar_; }
  QPlainTextEdit* editor() const { return editor_; }
  ZoomableImageView* imageView() const { return imageView_; }
  FolderPreviewView* folderView() const { return folderView_; }
  EmbeddedFilePreview* fileView() const { return fileView_; }
  LinkPreviewCard* linkCard() const { return linkCard_; }
  PreviewMetadataFooter* footer() const { return footer_; }
  // The header's hint bubble (hidden while no hint shows).
  ToolbarHintTooltip* toolbarHint() const { return toolbarHint_; }

Q_SIGNALS:
  // The picture of the shown item is decoded and drawn.
  void imageReady();
  // Edit mode began or ended, whoever asked (the header's own buttons too).
  void editingChanged(bool editing);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Parts of the constructor.
  void makeHeader();
  void makeTextArea();
  void makeEditor();
  Kind dispatch(const ClipboardItem& item) const;
  void showItem();
  void showText(const ClipboardItem& item);
  void fillEditor(const QString& text);
  void takeSavedText(const QUuid& itemID, const QString& text);
  void requestFileByteCount(const ClipboardItem& item);
  void requestImage(const ClipboardItem& item);
  void refreshText();
  void refreshHeader();
  void refreshFooter();
  void refreshAnalysis();
  void refreshLoading();
  // The analysis of the shown text; none while its key (a hash of the whole text, made on a
  // worker for a long text) is on its way.
  std::optional<ContentAnalysis> shownTextAnalysis();
  PreviewToolbarContext toolbarContext() const;
  bool copyPlainText(const QString& text);
  void showToast(const QString& key, bool error);
  void changeTextSize(int direction);
  void rebuildToolbarButtons(const QList<PreviewToolbarActionSpec>& actions);
  void setHoveredToolbarAction(const QString& id, bool hovered);
  void placeToolbarHint();
  double textSize() const;

  QuickPastePreviewServices services_;
  QuickPastePreviewActions actions_;
  QuickPastePreviewInputs inputs_;
  QLocale locale_;
  bool dark_ = false;
  bool styled_ = false; // a style sheet is in place for `dark_`
  Kind kind_ = Kind::Empty;
  quint64 generation_ = 0;
  std::optional<QSize> imagePixelSize_;
  std::optional<qint64> fileByteCount_; // the stored file's size, read on a worker
  bool imageZoomed_ = false;
  // The shown item's picture did not decode (or its SVG markup did not render): it falls
  // through to the next kind.
  bool pictureFailed_ = false;
  bool editorLoading_ = false;
  bool awaitingItem_ = false; // `showLoading` until the item comes
  quint64 editorGeneration_ = 0;
  QTextDocument* editorDocument_ = nullptr; // a long text's document the editor was given
  bool syntaxHighlightEnabled_ = false;
  std::optional<QuickPasteCodeLanguage> language_;
  std::optional<HighlightedCode> highlighted_;
  std::optional<QUrl> linkURL_;
  std::optional<ContentAnalysisKey> analysisKey_; // of the shown text, once known
  bool analysisKeyPending_ = false;
  quint64 analysisKeyGeneration_ = 0;
  PreviewAutoSave autoSave_;

  QWidget* header_ = nullptr;
  QHBoxLayout* headerButtons_ = nullptr;
  QLabel* languageLabel_ = nullptr;
  QLabel* editingTitle_ = nullptr;
  QLabel* sizeIndicator_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QWidget* empty_ = nullptr;
  ZoomableImageView* imageView_ = nullptr;
  QWidget* textArea_ = nullptr;
  SelectablePreviewTextView* textView_ = nullptr;
  PreviewFindBar* findBar_ = nullptr;
  LargePreviewTextView* largeTextView_ = nullptr;
  PreviewFindBar* largeFindBar_ = nullptr;
  PreviewLoadingOverlay* loading_ = nullptr;
  QPlainTextEdit* editor_ = nullptr;
  FolderPreviewView* folderView_ = nullptr;
  LinkPreviewCard* linkCard_ = nullptr;
  EmbeddedFilePreview* fileView_ = nullptr;
  PreviewMetadataFooter* footer_ = nullptr;
  std::unique_ptr<Timer> sizeIndicatorTimer_;
  PreviewCloseIconButton* closeButton_ = nullptr;
  QList<PreviewToolbarButton*> toolbarButtons_;
  std::optional<QString> hoveredToolbarActionID_;
  ToolbarHintTooltip* toolbarHint_ = nullptr;
};

} // namespace olvu
