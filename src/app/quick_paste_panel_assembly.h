#pragma once

#include "features/share/item_qr_code.h"
#include "features/share/item_share_picker.h"
#include "model/clipboard_item.h"
#include "model/hot_key_option.h"
#include "quickpaste/cards/quick_paste_card_menu_entries.h"
#include "quickpaste/commands/quick_paste_card_file_text.h"
#include "quickpaste/commands/quick_paste_key_map.h"
#include "quickpaste/commands/quick_paste_transient_messages.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class QuickPasteCardItemEditing;
class GlobalPointerMonitor;
class ModalDialogs;
class PanelWindowSystem;
class PasteAutomationGate;
class PasteAutomationWindows;
class PinnedQuickPasteItemView;
class QuickPasteBrowserInstallation;
class QuickPasteCardGrid;
class QuickPasteDataFeature;
class QuickPasteItemCommands;
class QuickPastePanelController;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteRecentAppsDrawerPanelController;
class QuickPasteTopBarInstallation;
class Timer;

// The QuickPaste panel as the running app assembles it, once: the window the data layer builds
// on first need (over the window system and the desktop-wide pointer presses), the key route
// from the window through the key map to the commands, the commands that paste the chosen
// item into the application that was in front, and the windows beside the panel (the
// recent-apps drawer, the previews, pinned items, the settings window's opening). GUI thread,
// owned by the model and reached through `AppModel::quickPastePanel()`.
class QuickPastePanelAssembly final : public QObject {
  Q_OBJECT
public:
  // Without a window system or a pointer monitor no panel window is ever built.
  // Without the data layer there is no panel and no key does anything.
  QuickPastePanelAssembly(AppModel& model, QuickPasteDataFeature* data,
                          PanelWindowSystem* windowSystem, GlobalPointerMonitor* pointerMonitor);
  ~QuickPastePanelAssembly() override;

  // The panel's keyboard: true when the event was consumed.
  bool handlePanelKeyEvent(const HotKeyEvent& event);
  // The facts the key map decides on, as the model and the panel's focus hold them now.
  QuickPasteKeyMapState keyMapState() const;
  // Runs a decided key action; its own result for the actions that report one.
  bool perform(const QuickPasteKeyDecision& decision);

  QuickPasteTransientMessages& messages() { return messages_; }
  QuickPasteItemCommands* commands() const { return commands_.get(); }
  // The panel's window and view once built.
  QuickPastePanelWindowController* windowController() const;
  QuickPastePanelView* view() const;

  // The share menu of an item at the pointer; a missing image or file says so instead.
  void showSharePicker(const ClipboardItem& item) { sharePicker_->showSharePicker(item); }
  // The share menu of a payload at the pointer (the about page's recommendation, too).
  void sharePayload(const SharePayload& payload) { sharePicker_->sharePayload(payload); }
  // The QR code of an item's link, hosted by the panel.
  ItemQRCode& qrCode() { return qrCode_; }

  using ItemDone = std::function<void(const std::optional<ClipboardItem>&)>;
  using ItemPayload = QuickPasteBrowserPageReader::ItemPayload;
  // The stored item of `id` with its payloads (or its row alone), none when it is gone, read on
  // the page reader's thread and handed to `done` here; before the store's reader exists it is
  // read at once.
  void readItem(const QUuid& id, ItemDone done, ItemPayload payload = ItemPayload::Loaded);
  // Whether an answer that landed late still acts: not while the lock is armed, and only
  // while `stillWanted` (when given) holds.
  bool stillWants(const std::function<bool()>& stillWanted) const;
  // `act` on the item of `id` once it is read (with `payload`): dropped when the lock was armed
  // meanwhile or `stillWanted` (when given) no longer holds; a gone item shows the file-not-found
  // banner when `bannerWhenGone`, else nothing. `notDone`, when given, runs instead of `act` when
  // the read was dropped or the item is gone.
  void whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                      std::function<void(const ClipboardItem&)> act,
                      std::function<void()> notDone = nullptr,
                      ItemPayload payload = ItemPayload::Loaded);
  // `item` pinned on screen; a picture is decoded off the GUI thread and its window comes when
  // it lands, under the same rule as a read's answer.
  void pinOnScreen(const ClipboardItem& item, const std::optional<QRectF>& frame,
                   std::function<bool()> stillWanted);
  // The item's recognised text over its card once its row is read off the GUI thread, under
  // the same rule as a read's answer; a gone item shows the file-not-found banner.
  void showRecognizedTextOnceRead(const QUuid& id, std::function<bool()> stillWanted);
  // The item copied in its rich form once read (⌘C, the browser's and the preview's copy);
  // `copied`, when given, learns whether the pasteboard took it (false when dropped or gone).
  void copyItem(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                std::function<void(bool)> copied = nullptr);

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
  void setServerTime(std::function<quint32()> serverTime) { serverTime_ = std::move(serverTime); }
  // The recent-apps drawer beside the panel, built with the panel's window system.
  QuickPasteRecentAppsDrawerPanelController* recentAppsDrawer() const { return drawer_.get(); }
  // Closes the drawer when it is flagged open or on screen: the applications browser's text,
  // selection and edit mode are cleared and the installed applications, their icons in memory
  // and every icon load let go of, so the next opening loads them again.
  void hideRecentAppsDrawer(bool animated);
  // Gives the drawer's applications browser the keyboard while the drawer is up.
  void focusRecentAppsDrawer();
  // Closes the item preview and the system preview, and tells the panel's views.
  void hidePreviews();

  // Opens the settings window on a page ("general", "authorization"...): the panels go down
  // now and "OpenSettings" is posted 0.08 s later. While the lock is armed the panel shows
  // "请先解锁" instead.
  void openSettingsWindow(const QString& destination);
  // Hides the standalone file-search window when it is flagged or on screen.
  void hideFileSearchWindow();
  // The modal dialogs of the file-search and settings flows (Qt's unless tests set others).
  ModalDialogs& modalDialogs();
  void setModalDialogs(std::unique_ptr<ModalDialogs> dialogs);

private:
  std::unique_ptr<QuickPastePanelController> makePanel();
  void panelBuilt();
  // The protected-deletion question of the cards, asked and answered on the panel's card.
  void connectProtectedDeletion(QuickPastePanelView& panelView, QuickPasteCardGrid& grid);
  void pushViewState();
  // The glass in the user's palette of the scheme in force.
  void refreshAppearance();
  // The selected card of the shown list; none when the selection is past it.
  const QuickPasteItemSnapshot* selectedCard() const;
  // Whether the panel is up with the card of `id` selected.
  bool selects(const QUuid& id) const;
  // The keys of the panel and its previews, of the search and of the cards: none when the
  // decision is not theirs.
  std::optional<bool> performPanelKey(const QuickPasteKeyDecision& decision);
  std::optional<bool> performSearchKey(const QuickPasteKeyDecision& decision);
  bool performInlineResultKey(const QuickPasteKeyDecision& decision);
  bool performCardKey(const QuickPasteKeyDecision& decision);
  bool runOnSelectedItem(QuickPasteKeyAction action);
  // The card menu's preview and edit rows: the preview window over that card (false when
  // none opened).
  bool openItemWindow(const QUuid& itemID, QuickPasteCardMenuCommand command);
  bool hasItemWindow(QuickPasteCardMenuCommand command) const;
  // The model's QR host: the link as a QR code in the middle of the panel, else (no valid
  // link) the error toast.
  bool presentQRCode(const QUrl& link);
  void setQRCodeURL(const std::optional<QUrl>& url);
  bool pasteSelectedCard();
  // Return on a query whose cards have not come yet: the search runs now if the typing
  // pause still holds it back, and the paste waits for its first page. False when the cards
  // shown answer the query.
  bool pasteOnceTheSearchAnswers();
  void dropPasteOnAnswer();
  bool pasteCard(int index);
  void moveSelection(QuickPasteCardDirection direction, bool isRepeat);
  // The card commands that change the stored item (favourite), pin it on screen or reveal
  // its file.
  bool runItemEdit(QuickPasteKeyAction action);
  // The selected card's file: its name or path pasted, or its path copied.
  bool runFileKey(QuickPasteKeyAction action);
  // ⌘E: the selected card's preview in edit mode; ⌘O: its recognised text over the card.
  bool openSelectedItemWindow(QuickPasteKeyAction action);
  // What the key map knows of the selected card's file without reading the store: an
  // image's PNG copy once written in this run.
  QuickPasteCardFileFacts selectedCardFileFacts() const;
  // A file key on the facts gathered for `card`; an image's copy still being written defers
  // it until the copy is there.
  void runFileKeyOn(QuickPasteKeyAction action, const QuickPasteItemSnapshot& card,
                    const QuickPasteCardFileFacts& facts);
  void runFileKeyOnceImageCopyIsWritten(QuickPasteKeyAction action,
                                        const QuickPasteItemSnapshot& card,
                                        const QuickPasteCardFileFacts& facts);
  void switchSearchMode(bool reverse);
  // The drawer window, folded away whenever the model says it is gone.
  void installRecentAppsDrawer();
  // The pinned windows' hooks: pastes through the model's paste gate into the remembered
  // application, reported as Olvu's own writes; items shown with the panel's preview, copy,
  // edit and reveal.
  void installPinnedWindows();
  PinnedQuickPasteItemView* makePinnedItemView(const ClipboardItem& item,
                                               std::function<void()> close);
  void pastePinnedItem(const ClipboardItem& item);

  AppModel& model_;
  QuickPasteDataFeature* data_;
  PanelWindowSystem* windowSystem_;
  GlobalPointerMonitor* pointerMonitor_;
  QuickPasteTransientMessages messages_;
  std::unique_ptr<ItemSharePicker> sharePicker_;
  ItemQRCode qrCode_;
  std::unique_ptr<QuickPasteItemCommands> commands_;
  std::unique_ptr<QuickPasteCardItemEditing> editing_;
  QuickPastePanelWindowController* window_ = nullptr; // owned by the data layer
  // The bar in the panel's top slot.
  std::unique_ptr<QuickPasteTopBarInstallation> topBar_;
  // The full-screen browser and the item preview around the panel.
  std::unique_ptr<QuickPasteBrowserInstallation> browser_;
  // The card grid in the panel's slot, owned by the slot.
  QPointer<QuickPasteCardGrid> grid_;
  std::unique_ptr<QuickPasteRecentAppsDrawerPanelController> drawer_;
  std::function<quint32()> serverTime_;
  // The X server's time when the launch-at-login invitation came up (0: unknown or not up),
  // and that of the panel key being decided (0: none or unknown). A key pressed before the
  // invitation came up (the timer fired while it waited in the queue of a busy machine) was
  // meant for the cards: it must not press the invitation's buttons unseen.
  quint32 launchAtLoginPromptShownAt_ = 0;
  quint32 panelKeyTime_ = 0;
  // A file key waiting for an image's PNG copy.
  QMetaObject::Connection pendingFileKey_;
  QMetaObject::Connection pendingFileKeyFailure_;
  // A Return waiting for its query's first page; given up when the panel hides.
  QMetaObject::Connection pasteOnAnswer_;
  QMetaObject::Connection pasteOnAnswerHidden_;
  // The drawer's closing after its flag went down: the search and edit state, the window, and
  // what the applications browser loaded.
  void releaseRecentAppsDrawer(bool animated);
  bool hidingRecentAppsDrawer_ = false;
  std::unique_ptr<ModalDialogs> modalDialogs_;
  // The settings window's opening, posted after the panels went down.
  std::unique_ptr<Timer> openSettingsTimer_;
};

} // namespace olvu
