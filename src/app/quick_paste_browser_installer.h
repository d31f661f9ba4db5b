#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/browser/ocr_result_window.h"
#include "quickpaste/browser/quick_paste_preview_window.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class QuickPastePanelAssembly;
class PanelWindowSystem;
class QuickPasteCardItemEditing;
class QuickPasteFullscreenBrowserPanelController;
class QuickPasteFullscreenBrowserWindow;
class QuickPasteImagePreviewPanelController;
class QuickPastePreviewWindow;
struct QuickPasteWindowFactories;

// The windows around the panel as the running app builds them: the full-screen browser and
// the item preview (with its OCR window), made when the data layer first asks for them, fed
// from the model and wired to the panel's commands. GUI thread, owned by the panel wiring.
class QuickPasteBrowserInstallation final : public QObject {
  Q_OBJECT
public:
  QuickPasteBrowserInstallation(AppModel& model, QuickPastePanelAssembly& panel,
                                PanelWindowSystem& windows);
  ~QuickPasteBrowserInstallation() override;

  // Adds the browser and preview factories beside the panel's.
  void addFactories(QuickPasteWindowFactories& factories);
  // Space on the panel: shows the selected card's preview, or closes the previews with
  // `hidePreviews` (and says why when the card's file is gone). The item shows once it is
  // read, off the GUI thread; a long text's window shows its loading sign meanwhile.
  bool togglePreview(const std::function<void()>& hidePreviews);
  // An item being read for its preview: it shows when it lands.
  bool isPreviewPending(const QUuid& id) const { return pendingPreview_ == id; }
  // The pending preview of `id` opens in edit mode when it lands.
  void editWhenShown(const QUuid& id);
  // Drops the landing of a pending preview (the previews were closed).
  void cancelPendingPreview();
  // The item preview once the data layer had it built; none before.
  QuickPastePreviewWindow* previewWindow() const { return preview_; }
  // The preview is on screen editing a text: its editor takes Space, arrows and Return.
  bool isPreviewEditing() const;
  // The selection moved while the preview shows (not editing) another card: the preview
  // moves to the selected card, or closes with `hidePreviews` when it has nothing to show.
  void followSelection(const std::function<void()>& hidePreviews);

private:
  std::unique_ptr<QuickPasteFullscreenBrowserPanelController>
  makeFullscreenBrowser(AppModel& model);
  std::unique_ptr<QuickPasteImagePreviewPanelController> makeImagePreview(AppModel& model);
  QuickPastePreviewWindowHost previewHost(AppModel& model);
  OCRResultWindow::Host ocrHost(AppModel& model);
  // Shows the preview of `item` (none: gone) or says why it cannot show.
  bool showPreview(const std::optional<ClipboardItem>& item,
                   const std::function<void()>& hidePreviews);
  // The preview's window for `card` while its long text is read.
  void showLoadingPreview(const QuickPasteItemSnapshot& card);
  // Where the preview of the item `id` goes: above its card, beside the panel.
  struct PreviewPlace {
    QRectF anchor;
    std::optional<DisplayInfo> display;
    std::optional<QRectF> panelFrame;
    QWindow* parent = nullptr;
  };
  PreviewPlace previewPlace(const QUuid& id) const;
  // The preview shown moves with the panel window.
  void followPanel();

  AppModel& model_;
  QuickPastePanelAssembly& panel_;
  PanelWindowSystem& windows_;
  QuickPasteFullscreenBrowserWindow* browser_ = nullptr; // owned by the data layer
  QuickPastePreviewWindow* preview_ = nullptr;           // owned by the data layer
  QPointer<QWidget> followed_;                           // the panel window the preview follows
  QPoint lastPanelPosition_;
  std::unique_ptr<QuickPasteCardItemEditing> editing_; // the preview's text saves
  // The toggle whose item is being read; any later toggle or closing counts up.
  std::optional<QUuid> pendingPreview_;
  std::optional<QUuid> editWhenShown_; // the pending preview opens in edit mode
  quint64 previewRequest_ = 0;
};

} // namespace olvu
