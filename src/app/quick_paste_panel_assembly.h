#pragma once

#include "app/quick_paste_panel_card_keys.h"
#include "app/quick_paste_panel_key_route.h"
#include "app/quick_paste_panel_side_windows.h"
#include "features/share/item_qr_code.h"
#include "features/share/item_share_picker.h"
#include "model/clipboard_item.h"
#include "quickpaste/assembly/quick_paste_item_reads.h"
#include "quickpaste/assembly/quick_paste_recent_apps_drawer.h"
#include "quickpaste/assembly/quick_paste_top_bar_installation.h"
#include "quickpaste/cards/quick_paste_card_menu_entries.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPasteCardItemEditing;
struct QuickPastePanelFocusResetInputs;
class GlobalPointerMonitor;
class PanelWindowSystem;
class QuickPasteBrowserInstallation;
class QuickPasteCardGrid;
class QuickPasteDataFeature;
class QuickPasteItemCommands;
class QuickPastePanelController;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteRecentAppsDrawerPanelController;

// The QuickPaste panel as the running app assembles it, once: the window the data layer builds
// on first need (over the window system and the desktop-wide pointer presses) and its view
// state, composed with its parts, each owning its state: the commands that paste the chosen
// item into the application that was in front, the item reads (`QuickPasteItemReads`), the
// key route through the key map (`QuickPastePanelKeyRoute`) and the card keys
// (`QuickPastePanelCardKeys`), the recent-apps drawer (`QuickPasteRecentAppsDrawer`), the top
// bar, the previews and browser, and the windows beside the panel
// (`QuickPastePanelSideWindows`). GUI thread, owned by the model and reached through
// `AppModel::quickPastePanel()`.
class QuickPastePanelAssembly final : public QObject {
  Q_OBJECT
public:
  // Without a window system or a pointer monitor no panel window is ever built.
  // Without the data layer there is no panel and no key does anything.
  QuickPastePanelAssembly(AppModel& model, QuickPasteDataFeature* data,
                          PanelWindowSystem* windowSystem, GlobalPointerMonitor* pointerMonitor);
  ~QuickPastePanelAssembly() override;

  // The panel's keyboard: true when the event was consumed.
  bool handlePanelKeyEvent(const HotKeyEvent& event) { return keys_ && keys_->handle(event); }
  // The facts the key map decides on, as the model and the panel's focus hold them now.
  QuickPasteKeyMapState keyMapState() const { return keys_->keyMapState(); }
  // Runs a decided key action; its own result for the actions that report one.
  bool perform(const QuickPasteKeyDecision& decision) { return keys_ && keys_->perform(decision); }

  QuickPasteTransientMessages& messages() { return messages_; }
  QuickPasteItemCommands* commands() const { return commands_.get(); }
  // The card edits the panel and its previews share.
  QuickPasteCardItemEditing& editing() const { return *editing_; }
  // The bar in the panel's top slot and the windows around the panel, once built.
  QuickPasteTopBarInstallation* topBar() const { return topBar_.get(); }
  QuickPasteBrowserInstallation* browser() const { return browser_.get(); }
  // The panel's window and view once built.
  QuickPastePanelWindowController* windowController() const;
  QuickPastePanelView* view() const;
  // The card grid in the panel's slot, once built.
  QuickPasteCardGrid* cardGrid() const;

  // The share menu of an item at the pointer; a missing image or file says so instead.
  void showSharePicker(const ClipboardItem& item) { sharePicker_->showSharePicker(item); }
  // The share menu of a payload at the pointer (the about page's recommendation, too).
  void sharePayload(const SharePayload& payload) { sharePicker_->sharePayload(payload); }
  // The QR code of an item's link, hosted by the panel.
  ItemQRCode& qrCode() { return qrCode_; }

  // The stored items the commands act on, read off the GUI thread (`QuickPasteItemReads`).
  using ItemDone = QuickPasteItemReads::ItemDone;
  using ItemPayload = QuickPasteItemReads::ItemPayload;
  // The stored item of `id` with its payloads (or its row alone), none when it is gone, read on
  // the page reader's thread and handed to `done` here; before the store's reader exists it is
  // read at once.
  void readItem(const QUuid& id, ItemDone done, ItemPayload payload = ItemPayload::Loaded) {
    reads_.readItem(id, std::move(done), payload);
  }
  // Whether an answer that landed late still acts: not while the lock is armed, and only
  // while `stillWanted` (when given) holds.
  bool stillWants(const std::function<bool()>& stillWanted) const {
    return reads_.stillWants(stillWanted);
  }
  // `act` on the item of `id` once it is read (with `payload`): dropped when the lock was armed
  // meanwhile or `stillWanted` (when given) no longer holds; a gone item shows the file-not-found
  // banner when `bannerWhenGone`, else nothing. `notDone`, when given, runs instead of `act` when
  // the read was dropped or the item is gone.
  void whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                      std::function<void(const ClipboardItem&)> act,
                      std::function<void()> notDone = nullptr,
                      ItemPayload payload = ItemPayload::Loaded) {
    reads_.whenItemIsRead(id, std::move(stillWanted), bannerWhenGone, std::move(act),
                          std::move(notDone), payload);
  }
  // `item` pinned on screen; a picture is decoded off the GUI thread and its window comes when
  // it lands, under the same rule as a read's answer.
  void pinOnScreen(const ClipboardItem& item, const std::optional<QRectF>& frame,
                   std::function<bool()> stillWanted) {
    reads_.pinOnScreen(item, frame, std::move(stillWanted));
  }
  // The item's recognised text over its card once its row is read off the GUI thread, under
  // the same rule as a read's answer; a gone item shows the file-not-found banner.
  void showRecognizedTextOnceRead(const QUuid& id, std::function<bool()> stillWanted) {
    reads_.showRecognizedTextOnceRead(id, std::move(stillWanted));
  }
  // The item copied in its rich form once read (⌘C, the browser's and the preview's copy);
  // `copied`, when given, learns whether the pasteboard took it (false when dropped or gone).
  void copyItem(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                std::function<void(bool)> copied = nullptr) {
    reads_.copyItem(id, std::move(stillWanted), bannerWhenGone, std::move(copied));
  }

  // `pressServerTime`: the display server's time of the key press that asked (0: unknown).
  void togglePanel(quint32 pressServerTime = 0);
  void showPanel();
  // The panel beside the appearance settings (the settings page asks for it).
  void showForSettingsPreview();
  void hidePanel(const QString& reason);
  // Drops a built panel so that the next showing builds it in the interface language now set.
  void rebuildPanel();
  // The panel is up with nothing over its content, so the launch-at-login invitation may
  // show.
  bool panelAllowsLaunchAtLoginPrompt() const;
  // The X server's time now (0: unknown), read when the launch-at-login invitation comes up:
  // a key pressed before it is decided as if it were not there.
  void setServerTime(std::function<quint32()> serverTime) {
    if (keys_) keys_->setServerTime(std::move(serverTime));
  }
  // The recent-apps drawer beside the panel, built with the panel's window system.
  QuickPasteRecentAppsDrawerPanelController* recentAppsDrawer() const {
    return drawer_.controller();
  }
  // Closes the drawer when it is flagged open or on screen: the applications browser's text,
  // selection and edit mode are cleared and the installed applications, their icons in memory
  // and every icon load let go of, so the next opening loads them again.
  void hideRecentAppsDrawer(bool animated) { drawer_.hide(animated); }
  // Gives the drawer's applications browser the keyboard while the drawer is up.
  void focusRecentAppsDrawer() { drawer_.focus(); }
  // Closes the item preview and the system preview, and tells the panel's views.
  void hidePreviews();

  // Opens the settings window on a page ("general", "authorization"...): the panels go down
  // now and "OpenSettings" is posted 0.08 s later. While the lock is armed the panel shows
  // "请先解锁" instead.
  void openSettingsWindow(const QString& destination) {
    sideWindows_->openSettingsWindow(destination);
  }
  // Hides the standalone file-search window when it is flagged or on screen.
  void hideFileSearchWindow() { sideWindows_->hideFileSearchWindow(); }
  // The modal dialogs of the file-search and settings flows (Qt's unless tests set others).
  ModalDialogs& modalDialogs() { return sideWindows_->modalDialogs(); }
  void setModalDialogs(std::unique_ptr<ModalDialogs> dialogs);
  // The card menu's preview and edit rows: the preview window over that card (false when
  // none opened).
  bool openItemWindow(const QUuid& itemID, QuickPasteCardMenuCommand command);

private:
  std::unique_ptr<QuickPastePanelController> makePanel();
  void panelBuilt();
  // The panel view's answers: the quit question, the invitation, the QR card, the lock.
  void connectPanelView(QuickPastePanelView& panelView);
  // The protected-deletion question of the cards, asked and answered on the panel's card.
  void connectProtectedDeletion(QuickPastePanelView& panelView, QuickPasteCardGrid& grid);
  void pushViewState();
  // The glass in the user's palette of the scheme in force.
  void refreshAppearance();
  bool hasItemWindow(QuickPasteCardMenuCommand command) const;
  // What the panel's reset on each showing reads and clears.
  QuickPastePanelFocusResetInputs focusResetInputs();
  // The model's QR host: the link as a QR code in the middle of the panel, else (no valid
  // link) the error toast.
  bool presentQRCode(const QUrl& link);
  void setQRCodeURL(const std::optional<QUrl>& url);

  AppModel& model_;
  QuickPasteDataFeature* data_;
  PanelWindowSystem* windowSystem_;
  GlobalPointerMonitor* pointerMonitor_;
  QuickPasteTransientMessages messages_;
  std::unique_ptr<ItemSharePicker> sharePicker_;
  ItemQRCode qrCode_;
  std::unique_ptr<QuickPasteItemCommands> commands_;
  std::unique_ptr<QuickPasteCardItemEditing> editing_;
  QuickPasteItemReads reads_;
  QuickPasteRecentAppsDrawer drawer_;
  // The key route and the card keys, with the data layer only.
  std::unique_ptr<QuickPastePanelCardKeys> cardKeys_;
  std::unique_ptr<QuickPastePanelKeyRoute> keys_;
  std::unique_ptr<QuickPastePanelSideWindows> sideWindows_;
  QuickPastePanelWindowController* window_ = nullptr; // owned by the data layer
  // The bar in the panel's top slot.
  std::unique_ptr<QuickPasteTopBarInstallation> topBar_;
  // The full-screen browser and the item preview around the panel.
  std::unique_ptr<QuickPasteBrowserInstallation> browser_;
  // The card grid in the panel's slot, owned by the slot.
  QPointer<QuickPasteCardGrid> grid_;
};

} // namespace olvu
