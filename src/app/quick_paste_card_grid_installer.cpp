#include "app/quick_paste_card_grid_installer.h"

#include "app/app_model.h"
#include "app/app_model_panel.h"
#include "app/applications_feature.h"
#include "app/quick_paste_card_drag_data.h"
#include "app/quick_paste_card_item_edits.h"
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

#include <QClipboard>
#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

namespace olvu {

namespace {

using namespace std::chrono_literals;

QString localized(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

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

std::optional<QUrl> resolvedLink(const QuickPasteItemSnapshot& card, const ClipboardItem* item) {
  return quickPasteItemLink(item && item->detectedLinkURLString ? item->detectedLinkURLString
                                                                : card.detectedLinkURLString,
                            item ? item->plainText : card.plainText);
}

constexpr const char* kPermissionPromptDismissedKey =
    "olvu.quickPastePermissionPrompt.dismissedDayStart";

struct Installed {
  explicit Installed(AppModel& model, QuickPasteTransientMessages* messages)
      : editing(model, messages) {}
  QPointer<QuickPasteCardGrid> grid;
  QString directoryName;
  QImage directoryIcon;
  QuickPasteCardItemEditing editing;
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

std::optional<QUrl> quickPasteItemLink(const std::optional<QString>& detected,
                                       const QString& plainText) {
  if (detected && QUrl(*detected).isValid()) return QUrl(*detected);
  if (const auto found = quickPasteDetectedLinkURLString(plainText)) return QUrl(*found);
  return std::nullopt;
}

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

QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services) {
  QuickPasteDataFeature& data = model.quickPasteData();
  auto shared = std::make_shared<Installed>(model, services.messages);
  QPointer<QuickPastePanelWindowController> window = services.window;
  QuickPasteItemCommands* commands = services.commands;
  QuickPasteTransientMessages* messages = services.messages;
  const auto lookup = [&model](const QUuid& id) -> std::optional<StoredClipboardItem> {
    if (!model.modelContext()) return std::nullopt;
    return ClipboardItemLookup::clipboardItem(*model.modelContext(), id);
  };
  const auto toast = [messages](const char* key, bool isError) {
    if (messages) messages->showToast(localized(key), isError);
  };

  QuickPasteCardGridHost host;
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
  host.pastePlainText = [commands](int index, const QuickPasteItemSnapshot& card) {
    if (commands) commands->pasteByDisplayedIndex(index, card, PasteFormat::PlainText, true);
  };
  host.beginContextMenu = [window] {
    if (window) window->beginContextMenuInteraction();
  };
  host.endContextMenu = [window] {
    if (window) window->endContextMenuInteraction(350ms);
  };
  host.isLockArmed = [&model] { return model.quickPasteLockArmed(); };
  host.showLockedToast = [toast] { toast("请先解锁后继续使用 Olvu。", true); };
  // While a card is dragged out the panel steps down to floating and, a moment later, leaves
  // the screen (unmapped, not destroyed: the drag's source window lives on).
  host.dragData = [&model](const QuickPasteItemSnapshot& card) {
    return quickPasteCardDragMimeData(model, card);
  };
  fillQuickPasteCardLooks(
      host, model, [shared] { return shared->directoryName; },
      [shared] { return shared->directoryIcon; });

  // Deletion.
  host.itemProtection = [lookup](const QUuid& id) -> std::optional<bool> {
    const auto item = lookup(id);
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

  // The search the cards follow.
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
    return clipboardMode() ? state.quickPasteCurrentQuery().trimmed() : QString();
  };
  host.showsEmptySearchState = [&state, clipboardMode] {
    return clipboardMode() && !state.quickPasteCurrentQuery().trimmed().isEmpty() &&
           state.displayedItems().isEmpty() && !state.quickPasteIsLoading();
  };
  host.isKeyRepeating = [&state] { return state.isKeyRepeating(); };
  host.refreshQuickLookIfVisible = [&model, &state] {
    // The system preview follows the selected file card while it is up.
    SystemQuickLookController& system = model.systemQuickLookController();
    const qint64 index = state.selectedIndex();
    if (!system.isVisible() || system.isHiding() || index < 0 ||
        index >= state.displayedItems().size())
      return;
    const QuickPasteItemSnapshot& card = state.displayedItems()[index];
    if (card.contentType == ClipboardContentType::File && card.resolvedFilePath &&
        system.currentItemID() != card.id)
      system.showPreview(QUrl::fromLocalFile(*card.resolvedFilePath), card.id);
  };

  // The palette of the scheme in force.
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

  // Card frames on screen, for the windows opened beside a card.
  host.updateCardFrame = [&data](const QUuid& id, const QRectF& frame) {
    data.cardFrames().update(id, frame);
  };
  host.removeCardFrame = [&data](const QUuid& id) { data.cardFrames().remove(id); };

  // Drag-out: the panel floats lower while a card is dragged to another application, and
  // takes its level back when the drag ends.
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

  // The permission card. X11 asks no permission of Olvu's pastes: both count as granted, so
  // the card lists nothing and stays away.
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

  // The context menu, built per right-click from the stored item behind the card.
  const auto openItemWindow = services.openItemWindow;
  const auto hasItemWindow = services.hasItemWindow;
  host.buildMenu = [&model, &data, lookup, commands, toast, shared, openItemWindow,
                    hasItemWindow](const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                                   QWidget* parent) -> QMenu* {
    const auto stored = lookup(card.id);
    const ClipboardItem* item = stored ? &**stored : nullptr;
    QuickPasteCardMenuFacts facts;
    facts.itemExists = item != nullptr;
    facts.isFavorite = item ? item->isFavorite : card.isFavorite;
    const bool imageOrFile = card.contentType == ClipboardContentType::Image ||
                             card.contentType == ClipboardContentType::File;
    facts.hasLink = !imageOrFile && resolvedLink(card, item).has_value();
    // Decided on the kind, as ⌘H is: the look-up leaves a picture's bytes out.
    facts.pinnable = item && data.pinning() &&
                     QuickPastePinning::mayPinOnScreen(card.contentType, card.resolvedFilePath);
    if (card.resolvedFilePath) {
      facts.path = *card.resolvedFilePath;
      facts.fileName = QFileInfo(facts.path).fileName();
    }
    const auto hasWindow = [hasItemWindow](QuickPasteCardMenuCommand command) {
      return hasItemWindow && hasItemWindow(command);
    };
    facts.canPreview = hasWindow(QuickPasteCardMenuCommand::Preview) ||
                       (card.contentType == ClipboardContentType::File && !facts.path.isEmpty());
    facts.canEdit = item && QuickPastePreviewPredicates::isTextPreviewable(*item) &&
                    hasWindow(QuickPasteCardMenuCommand::Edit);
    // An item recognised already shows its text (or that there is none) over the card.
    facts.canRecognizeText = (item && item->ocrText && data.ocrPresentation()) ||
                             hasWindow(QuickPasteCardMenuCommand::RecognizeText);
    facts.canShowQRCode = model.hasQuickPasteQRCodeHost();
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

    QList<QuickPasteCardMenuCategory> categories;
    const QList<QUuid> member =
        item ? QuickPasteCustomCategoryIDList::ids(item->customCategoryIDsRaw)
             : card.customCategoryIDs;
    for (const auto& category : model.quickPaste().quickPasteCustomCategories())
      categories.append({category.id, category.name, member.contains(category.id)});

    const QString path = facts.path, fileName = facts.fileName;
    const auto openWindow = openItemWindow;
    auto run = [&model, &data, lookup, commands, toast, shared, card, renderedIndex, path, fileName,
                openWindow](QuickPasteCardMenuCommand command) {
      using C = QuickPasteCardMenuCommand;
      const auto now = lookup(card.id);
      // What needs the item whole (a picture's bytes, a file's bookmark, a text's rich form) is
      // read off the GUI thread and done when it lands: the user asked for this item, so a
      // moved selection or a hidden panel keeps it; a gone item does nothing.
      const auto whole = [&model, id = card.id](auto act) {
        model.quickPastePanel().whenItemIsRead(id, nullptr, false, std::move(act));
      };
      const auto editItem = [&](const auto& change) {
        shared->editing.edit(card.id, [&](QuickPasteItemEdits& edits, ClipboardItem& item) {
          change(edits, item);
          return true;
        });
      };
      switch (command) {
      case C::Copy:
        model.quickPastePanel().copyItem(card.id, nullptr, false);
        break;
      case C::PasteFileName:
      case C::PastePath:
        if (commands) {
          commands->pasteDerivedText(command == C::PastePath ? path : fileName, card.appBundleId,
                                     card.appName, true);
        }
        break;
      case C::CopyPath:
        QGuiApplication::clipboard()->setText(path);
        break;
      case C::RevealInFolder:
        whole([shared](const ClipboardItem& item) { shared->editing.reveal(item); });
        break;
      case C::ToggleFavorite:
        editItem(
            [](QuickPasteItemEdits& edits, ClipboardItem& item) { edits.toggleFavorite(item); });
        break;
      case C::TogglePinned:
        editItem([](QuickPasteItemEdits& edits, ClipboardItem& item) { edits.togglePinned(item); });
        break;
      case C::Download:
        whole([&data](const ClipboardItem& item) {
          if (data.downloads()) data.downloads()->downloadQuickPasteItem(item);
        });
        break;
      case C::Share:
        whole(
            [&model](const ClipboardItem& item) { model.quickPastePanel().showSharePicker(item); });
        break;
      case C::PinOnScreen:
        whole([&model, &data, id = card.id](const ClipboardItem& item) {
          model.quickPastePanel().pinOnScreen(item, data.cardFrames().anchor(id, {}), nullptr);
        });
        break;
      case C::RecognizeText:
        // Text already recognised shows over the card; the rest is the preview's work.
        if (now && (*now)->ocrText && !(*now)->ocrText->isEmpty() && data.ocrPresentation()) {
          data.ocrPresentation()->showOCRResultForItem(**now);
        } else if (!openWindow || !openWindow(card.id, command)) {
          toast("未识别到文字内容", true);
        }
        break;
      case C::MakeQRCode:
        model.showQuickPasteQRCode(card.id);
        break;
      case C::Preview:
        if (openWindow && openWindow(card.id, command)) break;
        // Without the item preview a file still shows in the desktop's preview.
        if (card.contentType == ClipboardContentType::File && QFileInfo::exists(path))
          model.systemQuickLookController().showPreview(QUrl::fromLocalFile(path), card.id);
        break;
      case C::Edit:
        if (openWindow) openWindow(card.id, command);
        break;
      case C::OpenLink: {
        const auto url = resolvedLink(card, now ? &**now : nullptr);
        // A stored link can come from an imported backup: only web links are opened.
        if (url && quickPasteCardLinkMayOpen(url->toString())) {
          QDesktopServices::openUrl(*url);
        } else {
          toast("链接无效，无法访问", true);
        }
        break;
      }
      case C::Delete:
        if (shared->grid)
          shared->grid->deletion().requestDisplayedItemDeletion(card.id, renderedIndex);
        break;
      case C::Separator:
      case C::Categories:
        break;
      }
    };
    auto toggleCategory = [&data, lookup, card](const QUuid& categoryID) {
      auto now = lookup(card.id);
      if (now && data.customCategories()) {
        data.customCategories()->toggleQuickPasteCustomCategoryMembership(*now, categoryID);
      }
    };
    return buildQuickPasteCardMenu(quickPasteCardMenuEntries(card, facts, shortcuts), categories,
                                   run, toggleCategory, parent);
  };

  QWidget* slot = view.cardGridSlot();
  auto* grid = new QuickPasteCardGrid(std::move(host), model.clock(), slot);
  shared->grid = grid;
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid, 0, Qt::AlignTop);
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
