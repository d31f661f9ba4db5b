#include "app/app_model.h"
#include "app/app_model_panel.h"
#include "app/clipboard_history_feature.h"
#include "app/hot_key_targets.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_history_guard.h"
#include "app/quick_paste_palette_observer.h"
#include "features/stack/stack_list.h"
#include "features/stack/stack_panel_controller.h"
#include "platform/screens.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/data/quick_paste_loaded_items.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "store/clipboard_item_lookup.h"

#include <QGuiApplication>
#include <QScreen>

namespace olvu {
namespace {

QRect qtRect(const QRectF& screenSpace, const Screens& screens) {
  return ScreenSpace::toQt(screenSpace, screens.primaryQtGeometry()).toRect();
}

QRect primaryWorkArea() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
}

} // namespace

StackPanelCommands& AppModel::stackPanel() {
  if (stackPanelCommands_) return *stackPanelCommands_;
  StackList* list = env_.features ? history().stack() : nullptr;
  if (!list) {
    // Before the store is attached the stack has nothing to show: an empty list stands in.
    list = new StackList([](const QUuid&) { return std::optional<StoredClipboardItem>(); }, this);
  }
  StackPanelCommands::Host host;
  host.lockArmed = [this] { return quickPasteHistoryRequiresUnlock(*this); };
  host.showLockNotice = [this] {
    HotKeyTargets* targets = env_.hotKeyTargets ? env_.hotKeyTargets : ownHotKeyTargets_.get();
    if (targets) targets->showQuickPasteLockNotice();
  };
  host.recentItems = [this](int limit) {
    return context_ ? ClipboardItemLookup::recentClipboardItems(*context_, limit)
                    : std::vector<StoredClipboardItem>{};
  };
  host.refreshPasteTarget = [this] { refreshLastExternalFrontmostApplication(); };
  host.paste = [this](const ClipboardItem& item, PasteFormat format) {
    // Through the app's one gate (the lock, the destination setting), and kept from being
    // captured again as the panel's pastes are.
    if (QuickPasteItemCommands* commands = quickPastePanel().commands())
      commands->paste(item, format);
  };
  host.hideQuickPastePanel = [this](const QString& reason) {
    Q_EMIT quickPastePanelHideRequested(reason);
    // The stack panel opens next and takes the keyboard: the hide must not hand it to the
    // application in front a turn later.
    if (QuickPastePanelFlows* flows = env_.features ? quickPasteData().panelFlows() : nullptr)
      flows->keepFocusAfterPendingHide();
  };
  // The QuickPaste panel's loaded pages stay while the stack panel is open (it counts as a
  // window that shows them) and go once both are idle.
  host.cancelLoadedItemsRelease = [this] {
    if (QuickPastePanelFlows* flows = env_.features ? quickPasteData().panelFlows() : nullptr)
      flows->loadedItems().cancelRelease();
  };
  host.scheduleLoadedItemsRelease = [this](std::chrono::milliseconds delay) {
    if (QuickPastePanelFlows* flows = env_.features ? quickPasteData().panelFlows() : nullptr)
      flows->loadedItems().scheduleLoadedClipboardItemsReleaseIfIdle(delay);
  };
  stackPanelCommands_ = std::make_unique<StackPanelCommands>(*list, stack_, std::move(host));
  // Arming the lock closes the panel.
  quickPasteLockArmed.observe(this, [this] {
    if (quickPasteLockArmed()) hideStackPanel();
  });
  // The panel's texts are fixed when it is built: a new language builds a new one.
  interfaceLanguagePreference.observe(this, [this] {
    if (!stackPanelController_) return;
    hideStackPanel();
    stackPanelCommands_->setWindow(nullptr);
    stackPanelController_.reset();
    setupStackPanelIfNeeded();
  });
  return *stackPanelCommands_;
}

void AppModel::setupStackPanelIfNeeded() {
  if (stackPanelController_ || !env_.panelWindowSystem) return;
  StackPanelCommands& commands = stackPanel();
  StackPanelController::Environment environment{
      *env_.panelWindowSystem, env_.globalPointerMonitor, {}, {}, {}, {}, &clock()};
  environment.workAreas = [this] {
    QList<QRect> areas;
    if (!env_.screens) return QList<QRect>{primaryWorkArea()};
    for (const DisplayInfo& display : env_.screens->displays())
      areas << qtRect(display.visibleFrame, *env_.screens);
    return areas;
  };
  environment.presentationWorkArea = [this] {
    const std::optional<DisplayInfo> display = resolveQuickPastePresentationScreen();
    if (!display || !env_.screens) return primaryWorkArea();
    return qtRect(display->visibleFrame, *env_.screens);
  };
  if (env_.features && quickPasteData().thumbnails()) {
    environment.thumbnails = [this](const StoredClipboardItem& item, QObject* context,
                                    std::function<void(const QImage&)> done) {
      quickPasteData().thumbnails()->quickPasteThumbnailImage(item, context, std::move(done));
    };
  }
  // The panel is drawn in the QuickPaste palette of the scheme in force, read at every showing
  // (the desktop's scheme may have changed) and whenever the palette changes.
  environment.appearance = [this] {
    const QuickPasteAppearancePalette palette = quickPasteEffectiveAppearancePalette();
    StackPanelView::Appearance appearance;
    appearance.chrome = QuickPastePanelChromeAppearance::manual(palette);
    appearance.panelOpacity = palette.panelOpacity;
    return appearance;
  };
  stackPanelController_ = std::make_unique<StackPanelController>(commands, std::move(environment));
  commands.setWindow(stackPanelController_.get());
  StackPanelController* controller = stackPanelController_.get();
  observeQuickPastePalette(*this, controller, [controller] { controller->refreshAppearance(); });
  // The rows mask what the cards mask, and follow the setting as the cards do.
  const auto masking = [this, controller] {
    controller->view()->list()->setSensitiveContentMasking(enableSensitiveContentMasking());
  };
  masking();
  enableSensitiveContentMasking.observe(controller, masking);
}

void AppModel::showStackPanel(quint32 userTime) {
  // Asked for before the start-up warm-up built the panel (or while it waits for the
  // QuickPaste panel to be put away): built now, so the request is not lost.
  setupStackPanelIfNeeded();
  stackPanel().show(userTime);
}

void AppModel::hideStackPanel() {
  stackPanel().hide();
}

void AppModel::toggleStackPanel(quint32 userTime) {
  setupStackPanelIfNeeded();
  stackPanel().toggle(userTime);
}

} // namespace olvu
