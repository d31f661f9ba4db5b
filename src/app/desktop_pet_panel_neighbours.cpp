#include "app/app_model.h"
#include "app/app_panel_neighbours.h"
#include "app/quick_paste_data_feature.h"
#include "features/pet/desktop_pet_controller.h"
#include "quickpaste/data/quick_paste_panel_controller.h"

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
} // namespace

void AppModelPanelNeighbours::setPetAttachmentAnchorHeight(double height) {
  if (DesktopPetController* p = pet(model_)) p->setQuickPasteAttachmentAnchorHeight(height);
}

bool AppModelPanelNeighbours::isPetAttachedToQuickPaste() const {
  const DesktopPetController* p = pet(model_);
  return p && p->isAttached();
}

void AppModelPanelNeighbours::schedulePetAttachedPositionRefreshes() {
  if (DesktopPetController* p = pet(model_)) p->scheduleAttachedPositionRefreshes();
}

void AppModelPanelNeighbours::attachPetToQuickPaste(QuickPastePanelController& panel,
                                                    const std::optional<DisplayInfo>& screen) {
  if (DesktopPetController* p = pet(model_))
    if (QWindow* window = windowOf(&panel)) p->attachToQuickPaste(window, screen);
}

void AppModelPanelNeighbours::hideAttachedQuickPastePetForDeferredDetach() {
  if (DesktopPetController* p = pet(model_)) p->hideAttachedQuickPastePetForDeferredDetach();
}

void AppModelPanelNeighbours::detachPetFromQuickPaste(const std::optional<DisplayInfo>&) {
  // The pet goes back to its own screen whatever screen the panel was on.
  if (DesktopPetController* p = pet(model_)) p->detachFromQuickPaste();
}

void AppModelPanelNeighbours::refreshPetQuickPasteAttachment(
    const std::optional<DisplayInfo>& screen, const QRectF&) {
  if (DesktopPetController* p = pet(model_))
    if (QWindow* window = windowOf(model_.quickPasteData().panelController()))
      p->refreshQuickPasteAttachment(window, screen);
}

} // namespace olvu
