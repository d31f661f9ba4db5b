#include "features/stack/stack_feature.h"

#include "features/stack/stack_list.h"
#include "features/stack/stack_list_view.h"
#include "features/stack/stack_panel_view.h"
#include "lifecycle/app_context.h"

namespace olvu {

StackFeature::StackFeature(PanelWindowSystem* windows, GlobalPointerMonitor* rawInput, Clock& clock)
    : windows_(windows), rawInput_(rawInput), clock_(clock) {}

StackFeature::~StackFeature() {
  // The window refers to the operations: it goes first.
  if (commands_) commands_->setWindow(nullptr);
  controller_.reset();
}

void StackFeature::setHost(Host host) {
  host_ = std::move(host);
}

void StackFeature::created(AppContext& context) {
  settings_ = &context.settings();
  // Arming the lock closes the panel.
  settings_->quickPasteLockArmed.observe(this, [this] {
    if (commands_ && settings_->quickPasteLockArmed()) hideStackPanel();
  });
}

void StackFeature::warmedUp(AppContext&) {
  setupStackPanelIfNeeded();
}

StackPanelCommands& StackFeature::stackPanel() {
  if (commands_) return *commands_;
  StackList* list = host_.list ? host_.list() : nullptr;
  if (!list) {
    // Before the store is attached the stack has nothing to show: an empty list stands in.
    standIn_ = std::make_unique<StackList>(
        [](const QUuid&) { return std::optional<StoredClipboardItem>(); });
    list = standIn_.get();
  }
  commands_ = std::make_unique<StackPanelCommands>(*list, state_, host_.commands);
  return *commands_;
}

void StackFeature::setupStackPanelIfNeeded() {
  if (controller_ || !windows_) return;
  StackPanelCommands& commands = stackPanel();
  StackPanelController::Environment environment{*windows_,
                                                rawInput_,
                                                host_.workAreas,
                                                host_.presentationWorkArea,
                                                host_.thumbnails ? host_.thumbnails()
                                                                 : StackListView::ThumbnailSource(),
                                                host_.appearance,
                                                &clock_};
  controller_ = std::make_unique<StackPanelController>(commands, std::move(environment));
  commands.setWindow(controller_.get());
  StackPanelController* controller = controller_.get();
  if (host_.observeAppearance)
    host_.observeAppearance(controller, [controller] { controller->refreshAppearance(); });
  // The rows mask what the cards mask, and follow the setting as the cards do.
  if (settings_) {
    const auto masking = [this, controller] {
      controller->view()->list()->setSensitiveContentMasking(
          settings_->enableSensitiveContentMasking());
    };
    masking();
    settings_->enableSensitiveContentMasking.observe(controller, masking);
  }
}

void StackFeature::rebuildPanel() {
  if (!controller_) return;
  hideStackPanel();
  commands_->setWindow(nullptr);
  controller_.reset();
  setupStackPanelIfNeeded();
}

void StackFeature::showStackPanel(quint32 userTime) {
  // Asked for before the start-up warm-up built the panel (or while it waits for the
  // QuickPaste panel to be put away): built now, so the request is not lost.
  setupStackPanelIfNeeded();
  stackPanel().show(userTime);
}

void StackFeature::hideStackPanel() {
  stackPanel().hide();
}

void StackFeature::toggleStackPanel(quint32 userTime) {
  setupStackPanelIfNeeded();
  stackPanel().toggle(userTime);
}

} // namespace olvu
