#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/assembly/quick_paste_preview_toggle.h"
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
  // Space on the panel, the pending read, the edit on landing, the selection followed
  // (quickpaste/assembly/quick_paste_preview_toggle.h).
  bool togglePreview(const std::function<void()>& hidePreviews) {
    return previews_.toggle(hidePreviews);
  }
  bool isPreviewPending(const QUuid& id) const { return previews_.isPending(id); }
  void editWhenShown(const QUuid& id) { previews_.editWhenShown(id); }
  void cancelPendingPreview() { previews_.cancelPending(); }
  // The item preview once the data layer had it built; none before.
  QuickPastePreviewWindow* previewWindow() const { return previews_.previewWindow(); }
  bool isPreviewEditing() const { return previews_.isEditing(); }
  void followSelection(const std::function<void()>& hidePreviews) {
    previews_.followSelection(hidePreviews);
  }

private:
  std::unique_ptr<QuickPasteFullscreenBrowserPanelController>
  makeFullscreenBrowser(AppModel& model);
  std::unique_ptr<QuickPasteImagePreviewPanelController> makeImagePreview(AppModel& model);
  QuickPastePreviewWindowHost previewHost(AppModel& model);
  OCRResultWindow::Host ocrHost(AppModel& model);

  AppModel& model_;
  QuickPastePanelAssembly& panel_;
  PanelWindowSystem& windows_;
  QuickPasteFullscreenBrowserWindow* browser_ = nullptr; // owned by the data layer
  std::unique_ptr<QuickPasteCardItemEditing> editing_;   // the preview's text saves
  QuickPastePreviewToggle previews_;
};

} // namespace olvu
