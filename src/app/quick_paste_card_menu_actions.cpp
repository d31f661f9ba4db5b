/*
 * Carries out the rows of a card's context menu by passing each to the part of the app that does
 * the work. Actions that need the item's full content go through whenWhole, whose callback may run
 * after the method has returned, while favourite and pin edit the stored item directly through
 * QuickPasteCardItemEditing. Paste commands, messages, the grid and the window opener are
 * optional, and an action without its part does nothing.
 */
#include "app/quick_paste_card_menu_actions.h"

#include "app/app_model.h"
#include "app/app_model_environment.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/history/stored_item_lookup.h"
#include "foundation/app_localization.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/commands/quick_paste_item_edits.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>

namespace olvu {

AppQuickPasteCardMenuActions::AppQuickPasteCardMenuActions(AppModel& model,
                                                           QuickPasteCardItemEditing& editing,
                                                           QuickPasteItemCommands* commands,
                                                           QuickPasteTransientMessages* messages,
                                                           OpenItemWindow openItemWindow)
    : model_(model), editing_(editing), commands_(commands), messages_(messages),
      openItemWindow_(std::move(openItemWindow)) {}

void AppQuickPasteCardMenuActions::whenWhole(const QUuid& itemID,
                                             std::function<void(const ClipboardItem&)> act) {
  // act gets the item only once its content has been read, so it must hold values or long-lived
  // objects and no reference to the caller's locals.
  model_.quickPastePanel().whenItemIsRead(itemID, nullptr, false, std::move(act));
}

void AppQuickPasteCardMenuActions::copy(const QUuid& itemID) {
  model_.quickPastePanel().copyItem(itemID, nullptr, false);
}

void AppQuickPasteCardMenuActions::pasteText(const QString& text,
                                             const QuickPasteItemSnapshot& card) {
  if (commands_) commands_->pasteDerivedText(text, card.appBundleId, card.appName, true);
}

void AppQuickPasteCardMenuActions::copyText(const QString& text) {
  // setText without a mode fills the ordinary clipboard; the X11 selection pasted with the middle
  // button is left alone.
  QGuiApplication::clipboard()->setText(text);
}

void AppQuickPasteCardMenuActions::revealInFolder(const QUuid& itemID) {
  whenWhole(itemID, [this](const ClipboardItem& item) { editing_.reveal(item); });
}

void AppQuickPasteCardMenuActions::toggleFavorite(const QUuid& itemID) {
  // The row is looked up anew, so the toggle starts from the stored state and not from what the
  // card shows; for an item already gone nothing happens.
  editing_.edit(itemID, [](QuickPasteItemEdits& edits, ClipboardItem& item) {
    edits.toggleFavorite(item);
    return true;
  });
}

void AppQuickPasteCardMenuActions::togglePinned(const QUuid& itemID) {
  editing_.edit(itemID, [](QuickPasteItemEdits& edits, ClipboardItem& item) {
    edits.togglePinned(item);
    return true;
  });
}

void AppQuickPasteCardMenuActions::download(const QUuid& itemID) {
  QuickPasteDataFeature& data = model_.quickPasteData();
  whenWhole(itemID, [&data](const ClipboardItem& item) {
    if (data.downloads()) data.downloads()->downloadQuickPasteItem(item);
  });
}

void AppQuickPasteCardMenuActions::share(const QUuid& itemID) {
  // Capturing this reference by reference binds the lambda to the model itself, not to this
  // object, so it stays usable after the method returns.
  AppModel& model = model_;
  whenWhole(itemID,
            [&model](const ClipboardItem& item) { model.quickPastePanel().showSharePicker(item); });
}

// The pinned window opens where the menu was used: its top at the pointer.
void AppQuickPasteCardMenuActions::pinOnScreen(const QUuid& itemID) {
  AppModel& model = model_;
  const auto& pointer = model.environment().pointerLocation;
  std::optional<QRectF> frame;
  // The pointer is read before the item, so moving it during the read does not move the window. At
  // (400, 300) the frame is a 1 by 1 rectangle with its top left corner there; without a pointer
  // position pinOnScreen gets no frame.
  if (const std::optional<QPointF> at = pointer ? pointer() : std::nullopt)
    frame = QRectF(*at, QSizeF(1, 1));
  whenWhole(itemID, [&model, frame](const ClipboardItem& item) {
    model.quickPastePanel().pinOnScreen(item, frame, nullptr);
  });
}

// The menu was built from the item's row: its text is read again off the GUI thread.
void AppQuickPasteCardMenuActions::showRecognizedText(const QUuid& itemID) {
  QuickPastePanelAssembly& panel = model_.quickPastePanel();
  panel.showRecognizedTextOnceRead(itemID,
                                   [&model = model_] { return model.quickPaste().panelShown(); });
}

bool AppQuickPasteCardMenuActions::openItemWindow(const QUuid& itemID,
                                                  QuickPasteCardMenuCommand command) {
  // Calling an empty std::function would throw, so a missing opener is answered with false.
  return openItemWindow_ && openItemWindow_(itemID, command);
}

void AppQuickPasteCardMenuActions::showQRCode(const QUuid& itemID) {
  model_.quickPastePanel().qrCode().show(itemID);
}

bool AppQuickPasteCardMenuActions::fileExists(const QString& path) {
  // A folder counts as existing too; a symbolic link whose target is gone does not.
  return QFileInfo::exists(path);
}

void AppQuickPasteCardMenuActions::showSystemPreview(const QString& path, const QUuid& itemID) {
  // The id lets the preview be matched with its item: the deletion edits compare the two to decide
  // whether to hide it.
  model_.previews().systemQuickLook().showPreview(QUrl::fromLocalFile(path), itemID);
}

std::optional<QUrl> AppQuickPasteCardMenuActions::currentLink(const QuickPasteItemSnapshot& card) {
  const std::optional<StoredClipboardItem> stored = lookUpStoredItem(model_, card.id);
  // When the item is no longer stored, the link has to come from the card alone.
  return quickPasteCardLink(card, stored ? &**stored : nullptr);
}

void AppQuickPasteCardMenuActions::openURL(const QUrl& url) {
  QDesktopServices::openUrl(url);
}

void AppQuickPasteCardMenuActions::requestDeletion(const QUuid& itemID, qsizetype renderedIndex) {
  // Nothing is deleted here: the grid runs the deletion from the id and the rendered index.
  if (grid_) grid_->deletion().requestDisplayedItemDeletion(itemID, renderedIndex);
}

void AppQuickPasteCardMenuActions::showErrorToast(const QString& sourceText) {
  // Callers pass the source text, since the translation is looked up here.
  if (messages_) messages_->showToast(AppLocalization::currentString(sourceText), true);
}

} // namespace olvu
