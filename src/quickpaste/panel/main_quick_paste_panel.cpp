/*
 * Assembles the main QuickPaste panel from a fixed configuration, the caller's callbacks and a new
 * view. The view gets its first appearance from the window system, then follows that system's
 * signals. It is then handed to the window controller, from whose panel it can be looked up again.
 */
#include "quickpaste/panel/main_quick_paste_panel.h"

#include "platform/panel_window_system.h"
#include "quickpaste/panel/quick_paste_panel.h"
#include "quickpaste/panel/quick_paste_panel_view.h"

namespace olvu {

// Leaves the event handler and target screen at their defaults; make() fills them in.
QuickPastePanelConfiguration MainQuickPastePanel::configuration(int cornerRadiusSetting) {
  QuickPastePanelConfiguration config;
  config.contentSize = QSizeF(1320, quickPastePanelWindowHeight(QuickPastePanelRowMode::Single));
  config.dismissOnOutsideClick = true;
  config.positionStyle = QuickPastePanelPositionStyle::BottomCenter;
  config.showsTrafficLightsOnRight = false;
  config.usesLocalKeyMonitor = true;
  config.keepsWindowMountedOnHide = true;
  config.panelIdentifier = QStringLiteral("quick-paste");
  config.cornerRadiusSetting = cornerRadiusSetting;
  config.bottomSpacingProvider = [] { return 10.0; };
  return config;
}

std::unique_ptr<QuickPastePanelWindowController>
MainQuickPastePanel::make(QuickPastePanelEnvironment environment, int cornerRadiusSetting,
                          std::function<bool(QKeyEvent&)> eventHandler,
                          std::function<std::optional<quint32>()> targetScreen) {
  QuickPastePanelConfiguration config = configuration(cornerRadiusSetting);
  config.eventHandler = std::move(eventHandler);
  // An empty function must not replace the configuration's own provider.
  if (targetScreen) config.targetScreenProvider = std::move(targetScreen);
  auto view = std::make_unique<QuickPastePanelView>();
  QuickPastePanelViewAppearance appearance;
  appearance.cornerRadiusSetting = cornerRadiusSetting;
  // The signals below report only later changes, so the current state has to be read here first.
  appearance.glass.composited = environment.windowSystem.isCompositing();
  appearance.glass.reduceTransparency = environment.windowSystem.prefersReducedTransparency();
  view->setAppearance(appearance);
  // Translucency follows the compositing manager as it comes and goes.
  QObject::connect(&environment.windowSystem, &PanelWindowSystem::compositingChanged, view.get(),
                   [target = view.get()](bool composited) {
                     // Starts from the view's present appearance, so that colours or opacities set
                     // since creation survive; only this one field changes.
                     QuickPastePanelViewAppearance changed = target->appearance();
                     changed.glass.composited = composited;
                     target->setAppearance(changed);
                   });
  // So does the desktop's reduce transparency, while the panel lives.
  QObject::connect(&environment.windowSystem, &PanelWindowSystem::accessibilityPreferencesChanged,
                   view.get(), [target = view.get(), windows = &environment.windowSystem] {
                     // This signal carries no value, so the preference is read again. `windows` is
                     // the signal's sender, so it exists when this runs.
                     QuickPastePanelViewAppearance changed = target->appearance();
                     changed.glass.reduceTransparency = windows->prefersReducedTransparency();
                     target->setAppearance(changed);
                   });
  // Moving the unique_ptr hands over ownership but leaves the view at its address, so the raw
  // pointers captured above stay valid. `config` is moved too and must not be read afterwards.
  auto controller = std::make_unique<QuickPastePanelWindowController>(
      std::move(view), std::move(config), environment);
  // The window's role: unseen, but window-manager rules and tools can pick the panel out of
  // Olvu's other windows by it.
  controller->panel()->setWindowRole(QStringLiteral("olvu-quick-paste"));
  return controller;
}

// The controller keeps ownership. The search covers only the panel's direct children and gives
// null when none is a QuickPastePanelView, so nesting the view deeper would break it.
QuickPastePanelView* MainQuickPastePanel::view(const QuickPastePanelWindowController& controller) {
  return controller.panel()->findChild<QuickPastePanelView*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace olvu
