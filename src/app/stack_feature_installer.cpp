#include "app/stack_feature_installer.h"

#include "app/app_model.h"
#include "app/clipboard_history_feature.h"
#include "app/hot_key_targets.h"
#include "app/quick_paste_appearance_colors.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_history_guard.h"
#include "app/quick_paste_palette_observer.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/applications/frontmost_application_tracker.h"
#include "features/stack/stack_feature.h"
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

QuickPastePanelFlows* panelFlows(AppModel& model) {
  QuickPasteDataFeature* data = model.feature<QuickPasteDataFeature>();
  return data ? data->panelFlows() : nullptr;
}

StackPanelCommands::Host commandsHost(AppModel& model) {
  StackPanelCommands::Host host;
  host.lockArmed = [&model] { return quickPasteHistoryRequiresUnlock(model); };
  host.showLockNotice = [&model] { model.hotKeyTargets().showQuickPasteLockNotice(); };
  host.recentItems = [&model](int limit) {
    persistence::ModelContext* context = model.modelContext();
    return context ? ClipboardItemLookup::recentClipboardItems(*context, limit)
                   : std::vector<StoredClipboardItem>{};
  };
  host.refreshPasteTarget = [&model] {
    model.frontmost().refreshLastExternalFrontmostApplication();
  };
  host.paste = [&model](const ClipboardItem& item, PasteFormat format) {
    // Through the app's one gate (the lock, the destination setting), and kept from being
    // captured again as the panel's pastes are.
    if (QuickPasteItemCommands* commands = model.quickPastePanel().commands())
      commands->paste(item, format);
  };
  host.hideQuickPastePanel = [&model](const QString& reason) {
    Q_EMIT model.events().quickPastePanelHideRequested(reason);
    // The stack panel opens next and takes the keyboard: the hide must not hand it to the
    // application in front a turn later.
    if (QuickPastePanelFlows* flows = panelFlows(model)) flows->keepFocusAfterPendingHide();
  };
  // The QuickPaste panel's loaded pages stay while the stack panel is open (it counts as a
  // window that shows them) and go once both are idle.
  host.cancelLoadedItemsRelease = [&model] {
    if (QuickPastePanelFlows* flows = panelFlows(model)) flows->loadedItems().cancelRelease();
  };
  host.scheduleLoadedItemsRelease = [&model](std::chrono::milliseconds delay) {
    if (QuickPastePanelFlows* flows = panelFlows(model))
      flows->loadedItems().scheduleLoadedClipboardItemsReleaseIfIdle(delay);
  };
  return host;
}

} // namespace

void installStackFeature(AppModel& model, StackFeature& stack) {
  StackFeature::Host host;
  host.list = [&model]() -> StackList* {
    ClipboardHistoryFeature* history = model.feature<ClipboardHistoryFeature>();
    return history ? history->stack() : nullptr;
  };
  host.commands = commandsHost(model);
  host.workAreas = [&model] {
    Screens* screens = model.screens();
    if (!screens) return QList<QRect>{primaryWorkArea()};
    QList<QRect> areas;
    for (const DisplayInfo& display : screens->displays())
      areas << qtRect(display.visibleFrame, *screens);
    return areas;
  };
  host.presentationWorkArea = [&model] {
    const std::optional<DisplayInfo> display = model.resolveQuickPastePresentationScreen();
    if (!display || !model.screens()) return primaryWorkArea();
    return qtRect(display->visibleFrame, *model.screens());
  };
  host.thumbnails = [&model] {
    QuickPasteDataFeature* data = model.feature<QuickPasteDataFeature>();
    if (!data || !data->thumbnails()) return StackListView::ThumbnailSource();
    return StackListView::ThumbnailSource([data](const StoredClipboardItem& item, QObject* context,
                                                 std::function<void(const QImage&)> done) {
      data->thumbnails()->quickPasteThumbnailImage(item, context, std::move(done));
    });
  };
  // The panel is drawn in the QuickPaste palette of the scheme in force, read at every showing
  // (the desktop's scheme may have changed) and whenever the palette changes.
  host.appearance = [&model] {
    const QuickPasteAppearancePalette palette = model.appearance().effectivePalette();
    StackPanelView::Appearance appearance;
    appearance.chrome = QuickPastePanelChromeAppearance::manual(palette);
    appearance.panelOpacity = palette.panelOpacity;
    return appearance;
  };
  host.observeAppearance = [&model](QObject* context, std::function<void()> refresh) {
    observeQuickPastePalette(model, context, std::move(refresh));
  };
  stack.setHost(std::move(host));
  model.interfaceLanguagePreference.observe(&stack, [&stack] { stack.rebuildPanel(); });
}

} // namespace olvu
