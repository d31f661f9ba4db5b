#pragma once

#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/cards/quick_paste_card_menu_commands.h"

#include <QPointer>

#include <functional>

namespace olvu {

class AppModel;
class QuickPasteCardGrid;
class QuickPasteCardItemEditing;
class QuickPasteItemCommands;
class QuickPasteTransientMessages;

// The card menu's actions over the running app: the panel's commands, the item edits, the
// data layer's windows and the grid's deletion. Any of `commands`, `messages` and
// `openItemWindow` may be missing; the rows that need them then do nothing.
class AppQuickPasteCardMenuActions final : public QuickPasteCardMenuActions {
public:
  using OpenItemWindow = std::function<bool(const QUuid&, QuickPasteCardMenuCommand)>;

  AppQuickPasteCardMenuActions(AppModel& model, QuickPasteCardItemEditing& editing,
                               QuickPasteItemCommands* commands,
                               QuickPasteTransientMessages* messages,
                               OpenItemWindow openItemWindow);

  // The grid whose deletion the menu's row plays, once it exists.
  void setGrid(QuickPasteCardGrid* grid) { grid_ = grid; }

  void copy(const QUuid& itemID) override;
  void pasteText(const QString& text, const QuickPasteItemSnapshot& card) override;
  void copyText(const QString& text) override;
  void revealInFolder(const QUuid& itemID) override;
  void toggleFavorite(const QUuid& itemID) override;
  void togglePinned(const QUuid& itemID) override;
  void download(const QUuid& itemID) override;
  void share(const QUuid& itemID) override;
  void pinOnScreen(const QUuid& itemID) override;
  void showRecognizedText(const QUuid& itemID) override;
  bool openItemWindow(const QUuid& itemID, QuickPasteCardMenuCommand command) override;
  void showQRCode(const QUuid& itemID) override;
  bool fileExists(const QString& path) override;
  void showSystemPreview(const QString& path, const QUuid& itemID) override;
  std::optional<QUrl> currentLink(const QuickPasteItemSnapshot& card) override;
  void openURL(const QUrl& url) override;
  void requestDeletion(const QUuid& itemID, qsizetype renderedIndex) override;
  void showErrorToast(const QString& sourceText) override;

private:
  // What needs the item whole (a picture's bytes, a file's bookmark, a text's rich form) is
  // read off the GUI thread and done when it lands: the user asked for this item, so a moved
  // selection or a hidden panel keeps it; a gone item does nothing.
  void whenWhole(const QUuid& itemID, std::function<void(const ClipboardItem&)> act);

  AppModel& model_;
  QuickPasteCardItemEditing& editing_;
  QuickPasteItemCommands* commands_;
  QuickPasteTransientMessages* messages_;
  OpenItemWindow openItemWindow_;
  QPointer<QuickPasteCardGrid> grid_;
};

} // namespace olvu
