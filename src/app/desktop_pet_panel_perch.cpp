#include "app/app_model.h"
#include "app/app_panel_siblings.h"
#include "features/pet/desktop_pet_controller.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QGuiApplication>
#include <QWindow>

// The QuickPaste panel's calls to the desktop pet perched on it: the pet gets the panel's
// window (its own windows restack around it) and nothing else of the panel.
namespace olvu {

namespace {
DesktopPetController* pet(AppModel& model) {
  return model.pet().controller;
}

QWindow* windowOf(const QuickPastePanelController* panel) {
  if (!panel || panel->windowId() == 0) return nullptr;
  for (QWindow* window : QGuiApplication::allWindows())
    if (window->handle() && window->winId() == panel->windowId()) return window;
  return nullptr;
}

class DesktopPetPanelPerch final : public QuickPastePetPerch {
public:
  explicit DesktopPetPanelPerch(AppModel& model) : model_(model) {}

  void setAnchorHeight(double height) override {
    if (DesktopPetController* p = pet(model_)) p->setQuickPasteAttachmentAnchorHeight(height);
  }
  bool isAttached() const override {
    const DesktopPetController* p = pet(model_);
    return p && p->isAttached();
  }
  void scheduleAttachedPositionRefreshes() override {
    if (DesktopPetController* p = pet(model_)) p->scheduleAttachedPositionRefreshes();
  }
  void attach(QuickPastePanelController& panel, const std::optional<DisplayInfo>& screen) override {
    if (DesktopPetController* p = pet(model_))
      if (QWindow* window = windowOf(&panel)) p->attachToQuickPaste(window, screen);
  }
  void hideForDeferredDetach() override {
    if (DesktopPetController* p = pet(model_)) p->hideAttachedQuickPastePetForDeferredDetach();
  }
  // The pet goes back to its own screen whatever screen the panel was on.
  void detach(const std::optional<DisplayInfo>&) override {
    if (DesktopPetController* p = pet(model_)) p->detachFromQuickPaste();
  }
  void refreshAttachment(const std::optional<DisplayInfo>& screen, const QRectF&) override {
    if (DesktopPetController* p = pet(model_))
      if (QWindow* window = windowOf(model_.quickPasteData().panelController()))
        p->refreshQuickPasteAttachment(window, screen);
  }

private:
  AppModel& model_;
};

} // namespace

std::shared_ptr<QuickPastePetPerch> makeDesktopPetPanelPerch(AppModel& model) {
  return std::make_shared<DesktopPetPanelPerch>(model);
}

} // namespace olvu
