#include "app/quick_paste_card_grid_installer.h"

#include "app/app_model.h"
#include "app/app_model_panel.h"
#include "app/applications_feature.h"
#include "app/quick_paste_card_drag_data.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_card_menu_actions.h"
#include "app/quick_paste_data_feature.h"
#include "app/quick_paste_palette_observer.h"
#include "capture/thumbnail_store.h"
#include "foundation/app_localization.h"
#include "foundation/notification_center.h"
#include "foundation/persistence/model_context.h"
#include "foundation/preferences.h"
#include "foundation/published.h"
#include "foundation/worker_pool.h"
#include "model/custom_category_id_list.h"
#include "model/hex_color.h"
#include "model/link_detection.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_grid_rules.h"
#include "quickpaste/cards/quick_paste_card_menu.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_card_frames.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_custom_categories.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_panel_chrome_appearance.h"
#include "quickpaste/data/quick_paste_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/data/quick_paste_search_mode_switch.h"
#include "quickpaste/data/quick_paste_thumbnails.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/panel/quick_paste_permission_prompt_presentation.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"
#include "search/application_icon_cache.h"
#include "store/clipboard_item_lookup.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace olvu {

namespace {

using namespace std::chrono_literals;

// The application that opens folders, as the desktop's MIME defaults name it.
struct DirectoryHandler {
  QString name;
  QString iconName;
};

DirectoryHandler readDirectoryHandler() {
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                           QStringLiteral("inode/directory")});
  if (!query.waitForFinished(2000)) return {};
  const QString desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
  if (desktopId.isEmpty() || desktopId.contains(QLatin1Char('/'))) return {};
  const QString path = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024) return {};
  DirectoryHandler handler;
  bool inEntry = false;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inEntry = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inEntry) continue;
    if (line.startsWith(QLatin1String("Name=")) && handler.name.isEmpty())
      handler.name = line.mid(5);
    if (line.startsWith(QLatin1String("Icon=")) && handler.iconName.isEmpty())
      handler.iconName = line.mid(5);
  }
  return handler;
}

constexpr const char* kPermissionPromptDismissedKey =
    "olvu.quickPastePermissionPrompt.dismissedDayStart";

struct Installed {
  Installed(AppModel& model, const QuickPasteCardGridServices& services)
      : editing(model, services.messages),
        menuActions(model, editing, services.commands, services.messages, services.openItemWindow) {
  }
  QPointer<QuickPasteCardGrid> grid;
  QString directoryName;
  QImage directoryIcon;
  QuickPasteCardItemEditing editing;
  AppQuickPasteCardMenuActions menuActions;
};

// The rendered index of the card of an item, none when it is not among the cards.
std::optional<qsizetype> renderedIndexOf(const QuickPasteCardGrid& grid, const QUuid& itemID) {
  const QList<QuickPasteCardEntry>& entries = grid.renderedEntries();
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (std::holds_alternative<QuickPasteItemSnapshot>(entries[i].value) &&
        entries[i].id() == itemID)
      return i;
  return std::nullopt;
}

} // namespace

void fillQuickPasteCardLooks(QuickPasteCardGridHost& host, AppModel& model,
                             std::function<QString()> directoryName,
                             std::function<QImage()> directoryIcon) {
  QuickPasteDataFeature& data = model.quickPasteData();
  ApplicationIconCache& icons = model.applications().icons();
  ThumbnailStore* thumbnailStore = data.thumbnailStore();
  host.analysis = &model.contentAnalysis();
  host.pool = &workerPool();
  host.cardTextSize = [&model] { return int(model.quickPasteCardTextSize()); };
  host.maskingEnabled = [&model] { return model.enableSensitiveContentMasking(); };
  host.cachedAppIcon = [&icons, directoryIcon](const QString& key) {
    if (key == QuickPasteCardContent::kDirectoryHandlerKey) return directoryIcon();
    return icons.icon(key);
  };
  host.loadAppIcon = [&icons](const QString& key, QObject* context,
                              QuickPasteCardGridHost::ImageCallback done) {
    if (key == QuickPasteCardContent::kDirectoryHandlerKey) return;
    icons.loadIconFromDisk(key, context, std::move(done));
  };
  host.cachedThumbnail = [thumbnailStore](const QUuid& id) {
    return thumbnailStore ? thumbnailStore->memoryCachedThumbnail(id) : QImage();
  };
  host.loadThumbnail = [&data](const QuickPasteItemSnapshot& card, QObject* context,
                               QuickPasteCardGridHost::ImageCallback done) {
    if (data.thumbnails())
      data.thumbnails()->quickPasteThumbnailImage(card, context, std::move(done));
  };
  host.directoryHandlerName = std::move(directoryName);
}

QuickPasteCardDragContent quickPasteCardDragContent(const QuickPasteItemSnapshot& card,
                                                    const ClipboardItem* item) {
  QuickPasteCardDragContent content;
  content.type = card.contentType;
  content.text = item ? item->plainText : card.plainText;
  const auto path = card.resolvedFilePath;
  if (card.contentType == ClipboardContentType::File && path && QFileInfo::exists(*path))
    content.filePath = *path;
  if (card.contentType == ClipboardContentType::Image && item) content.imageBytes = item->content;
  return content;
}

namespace {

using Shared = std::shared_ptr<Installed>;

std::optional<StoredClipboardItem> lookUp(AppModel& model, const QUuid& id) {
  if (!model.modelContext()) return std::nullopt;
  return ClipboardItemLookup::clipboardItem(*model.modelContext(), id);
}

// Paging, the image copies made ahead, the selection's neighbours and the plain paste.
void fillPagingAndPaste(QuickPasteCardGridHost& host, AppModel& model,
                        const QuickPasteCardGridServices& services, const Shared& shared) {
  QuickPasteDataFeature& data = model.quickPasteData();
  host.state = &model.quickPaste();
  host.loadMoreForItem = [&data](const QUuid& id) {
    if (data.paging()) data.paging()->loadMoreQuickPasteItemsIfNeeded(id);
  };
  host.loadMoreForMetrics = [&data](const QuickPasteCardGridScrollMetrics& metrics,
                                    double distance) {
    if (data.paging()) data.paging()->loadMoreQuickPasteItemsIfNeeded(metrics, distance);
  };
  // The card's bytes are read off the GUI thread; a card scrolled past by the time they
  // arrive has no copy made.
  host.prewarmImage = [&data, shared](const QuickPasteItemSnapshot& card) {
    if (QuickPasteThumbnails* thumbnails = data.thumbnails())
      thumbnails->prewarmImageCopy(
          card, [shared, id = card.id] { return shared->grid && shared->grid->isInView(id); });
  };
  host.hideRecentApps = [&model] { model.quickPaste().recentAppsDrawerVisible.set(false); };
  host.pastePlainText = [commands = services.commands](int index,
                                                       const QuickPasteItemSnapshot& card) {
    if (commands) commands->pasteByDisplayedIndex(index, card, PasteFormat::PlainText, true);
  };
  host.updateCardFrame = [&data](const QUuid& id, const QRectF& frame) {
    data.cardFrames().update(id, frame);
  };
  host.removeCardFrame = [&data](const QUuid& id) { data.cardFrames().remove(id); };
}

// The lock, the menu's grace and the deletion with its protection and brakes.
void fillLockAndDeletion(QuickPasteCardGridHost& host, AppModel& model,
                         const QuickPasteCardGridServices& services, const Shared& shared) {
  QPointer<QuickPastePanelWindowController> window = services.window;
  host.beginContextMenu = [window] {
    if (window) window->beginContextMenuInteraction();
  };
  host.endContextMenu = [window] {
    if (window) window->endContextMenuInteraction(350ms);
  };
  host.isLockArmed = [&model] { return model.quickPasteLockArmed(); };
  host.showLockedToast = [shared] {
    shared->menuActions.showErrorToast(QStringLiteral("请先解锁后继续使用 Olvu。"));
  };
  host.itemProtection = [&model](const QUuid& id) -> std::optional<bool> {
    const auto item = lookUp(model, id);
    if (!item) return std::nullopt;
    return (*item)->isQuickPasteRetentionProtected();
  };
  host.recordAndDelete = [shared](const QUuid& id, bool allowsProtected) {
    shared->editing.deleteItem(id, allowsProtected);
  };
  host.delayedDeletionEnabled = [&model] { return model.enableDelayedClipboardDeletion(); };
  host.suppressDismiss = [window, &model] {
    if (window) window->setSuppressDismissUntil(model.clock().now().addMSecs(500));
  };
}

// The search the cards follow, and the desktop's preview following the selected file card.
void fillSearch(QuickPasteCardGridHost& host, AppModel& model) {
  QuickPasteDataFeature& data = model.quickPasteData();
  QuickPastePanelFlowState& flow = data.panelFlowState();
  QuickPasteState& state = model.quickPaste();
  const auto clipboardMode = [&flow] {
    return flow.quickPasteSearchMode() == QuickPasteSearchMode::Clipboard;
  };
  host.isClipboardSearchMode = clipboardMode;
  host.switchToClipboardSearch = [&data] {
    if (QuickPastePanelFlows* flows = data.panelFlows())
      flows->searchModes().switchQuickPasteSearchModeClearingSearch(
          QuickPasteSearchMode::Clipboard, QuickPasteSearchModeLayoutAnimation::Animated);
  };
  // The query the list was loaded for: the cards mark what filtered them.
  host.searchText = [&state, clipboardMode] {
    return quickPasteCardSearchText(clipboardMode(), state.quickPasteCurrentQuery());
  };
  host.showsEmptySearchState = [&state, clipboardMode] {
    return quickPasteCardShowsEmptySearch(clipboardMode(), state.quickPasteCurrentQuery(),
                                          state.displayedItems().isEmpty(),
                                          state.quickPasteIsLoading());
  };
  host.isKeyRepeating = [&state] { return state.isKeyRepeating(); };
  host.refreshQuickLookIfVisible = [&model, &state] {
    SystemQuickLookController& system = model.systemQuickLookController();
    const auto card = quickPasteQuickLookFollowCard(system.isVisible() && !system.isHiding(),
                                                    state.selectedIndex(), state.displayedItems(),
                                                    system.currentItemID());
    if (card) system.showPreview(QUrl::fromLocalFile(*card->resolvedFilePath), card->id);
  };
}

// The palette of the scheme in force.
void fillColors(QuickPasteCardGridHost& host, AppModel& model) {
  const auto palette = [&model] { return model.quickPasteEffectiveAppearancePalette(); };
  host.colors = [palette] {
    const QuickPasteAppearancePalette p = palette();
    QuickPasteCardColors colors;
    colors.selectedAccent = hexColor(p.cardSelectedTopBarHex, colors.selectedAccent);
    colors.topBar = hexColor(p.cardTopBarHex, colors.topBar);
    return colors;
  };
  host.usesDarkTheme = [palette] { return palette().colorScheme == ColorScheme::Dark; };
  host.emptyStateTextColor = [palette] {
    return QuickPastePanelChromeAppearance::manual(palette()).emptyStateTextColor;
  };
}

// Drag-out: the panel floats lower while a card is dragged to another application, and
// takes its level back when the drag ends. While a card is dragged out the panel steps down
// to floating and, a moment later, leaves the screen (unmapped, not destroyed: the drag's
// source window lives on).
void fillDragOut(QuickPasteCardGridHost& host, AppModel& model) {
  QuickPasteDataFeature& data = model.quickPasteData();
  host.dragData = [&model](const QuickPasteItemSnapshot& card) {
    return quickPasteCardDragMimeData(model, card);
  };
  host.dragStarted = [&data] {
    if (QuickPastePinning* pinning = data.pinning()) pinning->beginQuickPasteCardExternalDrag();
  };
  host.dragEnded = [&data] {
    QuickPastePanelController* panel = data.panelController();
    if (!panel) return;
    if (const auto level = panel->levelBeforeCardExternalDrag()) {
      panel->setLevel(*level);
      panel->setLevelBeforeCardExternalDrag(std::nullopt);
    }
    // Ordered out while the drag lasted: the panel is down for good.
    if (!panel->isVisible() && data.panelFlows())
      data.panelFlows()->hideQuickPastePanel(QStringLiteral("card-drag"));
  };
}

// The permission card. X11 asks no permission of Olvu's pastes: both count as granted, so
// the card lists nothing and stays away.
void fillPermissionPrompt(QuickPasteCardGridHost& host, AppModel& model) {
  Preferences& defaults = model.defaults();
  host.permissionPrompt = [&defaults, &model] {
    return QuickPastePermissionPromptPresentation::missingPermissionsToShow(
        QuickPastePermissionPromptStatus{.accessibilityGranted = true,
                                         .screenRecordingGranted = true},
        defaults.date(QString::fromLatin1(kPermissionPromptDismissedKey)), model.clock().now());
  };
  host.dismissPermissionPromptForToday = [&defaults, &model] {
    const QDateTime now = model.clock().now().toLocalTime();
    defaults.set(QString::fromLatin1(kPermissionPromptDismissedKey),
                 QDateTime(now.date(), QTime(0, 0)));
  };
  host.openAuthorizationSettings = [&model] {
    model.openSettingsWindow(QStringLiteral("authorization"));
  };
}

QuickPasteCardMenuShortcuts menuShortcuts(AppModel& model) {
  QuickPasteCardMenuShortcuts shortcuts;
  shortcuts.copy = model.quickPasteCopyShortcut();
  shortcuts.edit = model.quickPasteEditShortcut();
  shortcuts.download = model.quickPasteDownloadShortcut();
  shortcuts.pasteFileName = model.quickPastePasteFileNameShortcut();
  shortcuts.pastePath = model.quickPastePasteFilePathShortcut();
  shortcuts.copyPath = model.quickPasteCopyFilePathShortcut();
  shortcuts.revealInFolder = model.quickPasteRevealInFinderShortcut();
  shortcuts.recognizeText = model.quickPasteOCRShortcut();
  shortcuts.preview = model.quickPastePreviewShortcut();
  shortcuts.toggleFavorite = model.quickPasteToggleFavoriteShortcut();
  shortcuts.share = model.quickPasteShareShortcut();
  shortcuts.remove = model.quickPasteDeleteShortcut();
  return shortcuts;
}

// The context menu, built per right-click from the stored item behind the card.
void fillMenu(QuickPasteCardGridHost& host, AppModel& model,
              const QuickPasteCardGridServices& services, const Shared& shared) {
  host.buildMenu = [&model, shared, hasItemWindow = services.hasItemWindow](
                       const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                       QWidget* parent) -> QMenu* {
    QuickPasteDataFeature& data = model.quickPasteData();
    const auto stored = lookUp(model, card.id);
    const ClipboardItem* item = stored ? &**stored : nullptr;
    const auto hasWindow = [&hasItemWindow](QuickPasteCardMenuCommand command) {
      return hasItemWindow && hasItemWindow(command);
    };
    const QuickPasteCardMenuFacts facts = quickPasteCardMenuFacts(
        card, item,
        {.pinning = data.pinning() != nullptr,
         .recognizedTextShown = data.ocrPresentation() != nullptr,
         .qrCode = model.quickPastePanel().qrCode().hasHost(),
         .previewWindow = hasWindow(QuickPasteCardMenuCommand::Preview),
         .editWindow = hasWindow(QuickPasteCardMenuCommand::Edit),
         .recognizeWindow = hasWindow(QuickPasteCardMenuCommand::RecognizeText)});
    QList<QuickPasteCardMenuCategory> categories;
    const QList<QUuid> member =
        item ? QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw)
             : card.customCategoryIDs;
    for (const auto& category : model.quickPaste().quickPasteCustomCategories())
      categories.append({category.id, category.name, member.contains(category.id)});
    auto run = [shared, card, renderedIndex, facts](QuickPasteCardMenuCommand command) {
      runQuickPasteCardMenuCommand(command, card, renderedIndex, facts, shared->menuActions);
    };
    auto toggleCategory = [&model, card](const QUuid& categoryID) {
      auto now = lookUp(model, card.id);
      if (now && model.quickPasteData().customCategories()) {
        model.quickPasteData().customCategories()->toggleQuickPasteCustomCategoryMembership(
            *now, categoryID);
      }
    };
    return buildQuickPasteCardMenu(quickPasteCardMenuEntries(card, facts, menuShortcuts(model)),
                                   categories, run, toggleCategory, parent);
  };
}

// The grid repaints with what its cards show: text size, masking, the lock, the search and
// the palette; it follows the row mode and the delete key.
void observeModel(QuickPasteCardGrid* grid, AppModel& model,
                  const QuickPasteCardGridServices& services) {
  QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
  QuickPasteState& state = model.quickPaste();
  model.quickPastePanelRowMode.observe(grid, [grid, &model] {
    grid->setRowMode(model.quickPastePanelRowMode());
    grid->setFixedHeight(int(QuickPasteCardGridLayout::gridHeight(model.quickPastePanelRowMode())));
  });
  const auto repaint = [grid] { grid->viewport()->update(); };
  model.quickPasteCardTextSize.observe(grid, repaint);
  model.enableSensitiveContentMasking.observe(grid, repaint);
  model.quickPasteLockArmed.observe(grid, repaint);
  flow.searchText.observe(grid, repaint);
  state.quickPasteCurrentQuery.observe(grid, repaint);
  flow.quickPasteSearchMode.observe(grid, repaint);
  observeQuickPastePalette(model, grid, repaint);
  if (Published<bool>* held = services.controlAloneHeld)
    held->observe(grid, [grid, held] { grid->setShowsFooterByteCount((*held)()); });
  // The delete key's road: the selected card plays the same deletion as the menu's row.
  QObject::connect(&state, &QuickPasteState::animatedDeletionRequested, grid,
                   [grid](const QUuid& id) {
                     if (const auto index = renderedIndexOf(*grid, id))
                       grid->deletion().requestDisplayedItemDeletion(id, *index);
                   });
}

} // namespace

QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services) {
  auto shared = std::make_shared<Installed>(model, services);
  QuickPasteCardGridHost host;
  fillPagingAndPaste(host, model, services, shared);
  fillLockAndDeletion(host, model, services, shared);
  fillQuickPasteCardLooks(
      host, model, [shared] { return shared->directoryName; },
      [shared] { return shared->directoryIcon; });
  fillSearch(host, model);
  fillColors(host, model);
  fillDragOut(host, model);
  fillPermissionPrompt(host, model);
  fillMenu(host, model, services, shared);

  QWidget* slot = view.cardGridSlot();
  auto* grid = new QuickPasteCardGrid(std::move(host), model.clock(), slot);
  shared->grid = grid;
  shared->menuActions.setGrid(grid);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid, 0, Qt::AlignTop);
  observeModel(grid, model, services);

  // The folder handler's name and icon, read once off the GUI thread.
  workerPool().submit(readDirectoryHandler, grid, [shared, grid](const DirectoryHandler& handler) {
    shared->directoryName = handler.name;
    if (!handler.iconName.isEmpty()) {
      shared->directoryIcon =
          ApplicationIconCache::renderThemeIcon(handler.iconName, ApplicationIconCache::kIconSize);
    }
    grid->viewport()->update();
  });
  return grid;
}

} // namespace olvu
