#pragma once

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPasteFullscreenBrowserPanelController;
class QuickPasteImagePreviewPanelController;
class QuickPastePanelController;

// The QuickPaste windows, made by the panel shell once the model asks for them. A factory
// left empty means that window does not exist: the flows then skip it.
struct QuickPasteWindowFactories {
  std::function<std::unique_ptr<QuickPastePanelController>(AppModel&)> panel;
  std::function<std::unique_ptr<QuickPasteFullscreenBrowserPanelController>(AppModel&)>
      fullscreenBrowser;
  std::function<std::unique_ptr<QuickPasteImagePreviewPanelController>(AppModel&)> imagePreview;
};

} // namespace olvu
