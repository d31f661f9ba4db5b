#pragma once

#include "features/stack/stack_panel_commands.h"
#include "features/stack/stack_panel_controller.h"
#include "features/stack/stack_state.h"
#include "lifecycle/feature.h"

#include <QObject>

#include <functional>
#include <memory>

namespace olvu {

class Clock;
class GlobalPointerMonitor;
class PanelWindowSystem;
class SettingsMirrors;
class StackList;

// The stack as a feature of the app: its published state, the panel's operations (made on
// first use) and its window, built by the warm-up or by the first showing and built again
// when the interface language changes. GUI thread.
class StackFeature final : public QObject, public Feature {
  Q_OBJECT
public:
  // What the panel needs of the app around it; the app wires it once, before any showing.
  struct Host {
    // The history's stack list; none before a store is attached.
    std::function<StackList*()> list;
    StackPanelCommands::Host commands;
    // Work areas of every screen and of the presentation screen, in Qt's global space.
    std::function<QList<QRect>()> workAreas;
    std::function<QRect()> presentationWorkArea;
    // The thumbnails of the moment the window is built; none (or an empty source): none.
    std::function<StackListView::ThumbnailSource()> thumbnails;
    std::function<StackPanelView::Appearance()> appearance;
    // Calls `refresh` (while `context` lives) whenever what `appearance` reads changes.
    std::function<void(QObject* context, std::function<void()> refresh)> observeAppearance;
  };

  // `windows` none: the window is never built. `rawInput` none: no Control tap.
  StackFeature(PanelWindowSystem* windows, GlobalPointerMonitor* rawInput, Clock& clock);
  ~StackFeature() override;

  void setHost(Host host);

  StackState& state() { return state_; }
  StackPanelCommands& stackPanel();
  StackPanelController* stackPanelController() const { return controller_.get(); }
  void setupStackPanelIfNeeded();
  void showStackPanel(quint32 userTime = 0);
  void hideStackPanel();
  void toggleStackPanel(quint32 userTime = 0);
  // The panel's texts are fixed when it is built: a built panel is put away and built anew.
  void rebuildPanel();

  void created(AppContext& context) override;
  void warmedUp(AppContext& context) override;

private:
  PanelWindowSystem* windows_ = nullptr;
  GlobalPointerMonitor* rawInput_ = nullptr;
  Clock& clock_;
  SettingsMirrors* settings_ = nullptr;
  Host host_;
  StackState state_;
  std::unique_ptr<StackList> standIn_;
  std::unique_ptr<StackPanelCommands> commands_;
  std::unique_ptr<StackPanelController> controller_;
};

} // namespace olvu
