#pragma once

#include "model/clipboard_item.h"
#include "platform/screens.h"
#include "quickpaste/browser/ocr_result_window.h"
#include "quickpaste/browser/preview_edit_mode_state.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/panel/quick_paste_preview_sizing_policy.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "ui/preview_status_toast_state.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>

class QKeyEvent;
class QPropertyAnimation;
class QWindow;

namespace olvu {

class KeyablePanel;
class PanelWindowSystem;
class QuickPasteRoundedWindowFrame;
class WorkerPool;

// What the preview window asks of the app.
struct QuickPastePreviewWindowHost {
  // The view's actions as the app runs them; the window wraps save (its toast), OCR, open
  // folder, pin and close.
  QuickPastePreviewActions actions;
  // Opens an existing folder in the file manager; false when that failed.
  std::function<bool(const QString& path)> openFolder;
  // An error message in the panel (already localised).
  std::function<void(const QString&)> showError;
  std::function<void(const ClipboardItem&, const QRectF& frame)> pin;
  // The delete shortcut: the preview closes and the panel deletes the item with its animation.
  std::function<void(const ClipboardItem&)> deleteItem;
  std::function<QString()> deleteShortcut;
  // The close button: the app's hide of every preview.
  std::function<void()> dismiss;
  std::function<double()> panelWidth;
  std::function<double()> textSize;
  std::function<QString()> cacheDirectory;
  std::function<QString(const QString&)> localized;
  // The look and the retention settings of the moment, filled in for each showing: panel
  // opacity, tint, auto-cleanup days and storage limit.
  std::function<void(QuickPastePreviewInputs&)> dressInputs;
  std::function<bool()> usesDarkTheme;
};

// The item preview beside the QuickPaste panel: a keyable panel (radius 10) stacked with the
// panel, shown without taking the keyboard, placed 7 points above the card it shows and
// sized for the item. It hosts the preview view, answers the delete shortcut and ⌘H, and
// hands over to the OCR window in its place. GUI thread.
class QuickPastePreviewWindow final : public QObject, public QuickPasteImagePreviewPanelController {
  Q_OBJECT
public:
  static constexpr double kCornerRadius = 10;
  static constexpr std::chrono::milliseconds kSaveToast{2200};
  static constexpr std::chrono::milliseconds kEntranceFade{120};
  static constexpr std::chrono::milliseconds kEntranceScaleDuration{240};
  static constexpr double kEntranceStartScale = 0.88;
  // What window lists and screen readers call the preview: the name of the file it shows,
  // else the first line of its text, else the application's name (a picture has no name).
  static QString titleFor(const ClipboardItem& item);
  static QString titleForText(const QString& text);

  QuickPastePreviewWindow(Screens& screens, PanelWindowSystem& windows,
                          QuickPastePreviewServices services, QuickPastePreviewWindowHost host,
                          OCRResultWindow::Host ocrHost);
  ~QuickPastePreviewWindow() override;

  KeyablePanel* panel() const { return panel_.get(); }
  QuickPasteImagePreviewView* view() const { return view_; }
  PreviewEditModeState& editModeState() { return editMode_; }
  PreviewStatusToastState& statusToast() { return toast_; }

  // Shows the item above `anchor` (the card's frame; Olvu's space). `panelFrame` is the
  // QuickPaste panel's frame, `transientParent` its window. False, with nothing shown, when
  // the item cannot be previewed.
  bool show(const ClipboardItem& item, const QRectF& anchor,
            const std::optional<DisplayInfo>& screen, const std::optional<QRectF>& panelFrame,
            QWindow* transientParent);
  // The window of a text item still being read, at once: placed as `show` places it, sized
  // from `textStart` (the card's text), with the loading sign alone inside and no item to act
  // on until `show` brings the item.
  void showLoading(ClipboardContentType type, const QString& textStart, const QRectF& anchor,
                   const std::optional<DisplayInfo>& screen,
                   const std::optional<QRectF>& panelFrame, QWindow* transientParent);
  bool isLoading() const { return isVisible() && view_->isAwaitingItem(); }
  void enterEditMode();
  void showOCRResult(const QString& text);

  // QuickPasteWindow
  bool isVisible() const override;
  QRectF frame() const override;
  std::optional<DisplayInfo> screen() const override;
  QuickPasteWindowLevel level() const override { return level_; }
  void setLevel(QuickPasteWindowLevel level) override;
  // QuickPasteImagePreviewPanelController
  std::optional<QUuid> previewedItemID() const override {
    return currentItem_ ? std::optional(currentItem_->id) : std::nullopt;
  }
  void hide() override;
  OCRResultPanelController& ocrResultController() override { return *ocr_; }

  bool handleKeyEvent(QKeyEvent& event);

private:
  QuickPastePreviewActions wrappedActions();
  void openFolder(const ClipboardItem& item);
  // Maps the placed window (with its entrance) unless it shows already.
  void present(QWindow* transientParent);
  // Sizes the window for `kind` and puts it above the anchor of the last `show`.
  void place(const QuickPastePreviewSizingPolicy::PreviewKind& kind);
  // The first page's size of the PDF at `path` when it was read before; else none, and the
  // window is placed again once a worker read it.
  std::optional<QSizeF> pdfPageSize(const QString& path);

  // Where the last `show` asked the window to go: the anchor, the screen's visible frame
  // and the panel's frame.
  struct Placement {
    QRectF anchor;
    std::optional<QRectF> visible;
    std::optional<QRectF> panelFrame;
  };

  Screens& screens_;
  PanelWindowSystem& windows_;
  WorkerPool& pool_;
  QuickPastePreviewWindowHost host_;
  PreviewStatusToastState toast_;
  PreviewEditModeState editMode_;
  std::unique_ptr<KeyablePanel> panel_;
  QuickPasteRoundedWindowFrame* frame_;
  QuickPasteImagePreviewView* view_;
  std::unique_ptr<OCRResultWindow> ocr_;
  std::optional<ClipboardItem> currentItem_;
  QUuid reloadID_;
  Placement placement_;
  // The page sizes of the PDFs read lately (none for one that could not be read), so a
  // document shown again is sized at once.
  static constexpr qsizetype kKnownPdfPages = 32;
  QHash<QString, std::optional<QSizeF>> pdfPages_;
  QPointer<QPropertyAnimation> entrance_;
  QPointer<QPropertyAnimation> entranceScale_; // runs on the frame's scale effect
  // The panel window the preview belongs to (it gets the keyboard back when the preview had it).
  QPointer<QWindow> owner_;
  QuickPasteWindowLevel level_ = QuickPasteWindowLevel::Above;
};

} // namespace olvu
