#pragma once

#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace olvu {

struct ClipboardItem;

// What the rows of a card's context menu do to the item behind the card, as the app lends
// it: the panel's commands, the item's store and the windows around the panel. Calls that
// name an item by id read it whole off the GUI thread first where they need its content; a
// gone item does nothing. GUI thread.
class QuickPasteCardMenuActions {
public:
  virtual ~QuickPasteCardMenuActions() = default;

  virtual void copy(const QUuid& itemID) = 0;
  // Pastes a text made from the card (its file's name or path) into the card's application.
  virtual void pasteText(const QString& text, const QuickPasteItemSnapshot& card) = 0;
  virtual void copyText(const QString& text) = 0;
  virtual void revealInFolder(const QUuid& itemID) = 0;
  virtual void toggleFavorite(const QUuid& itemID) = 0;
  virtual void togglePinned(const QUuid& itemID) = 0;
  virtual void download(const QUuid& itemID) = 0;
  virtual void share(const QUuid& itemID) = 0;
  virtual void pinOnScreen(const QUuid& itemID) = 0;
  // Shows the text recognised in the item over its card once the item is read.
  virtual void showRecognizedText(const QUuid& itemID) = 0;
  // Opens the window around the panel the row asks for; false when none opened.
  virtual bool openItemWindow(const QUuid& itemID, QuickPasteCardMenuCommand command) = 0;
  virtual void showQRCode(const QUuid& itemID) = 0;
  virtual bool fileExists(const QString& path) = 0;
  // The desktop's own preview of a file.
  virtual void showSystemPreview(const QString& path, const QUuid& itemID) = 0;
  // The card's link as its stored item has it now (the card's own when the item is gone).
  virtual std::optional<QUrl> currentLink(const QuickPasteItemSnapshot& card) = 0;
  virtual void openURL(const QUrl& url) = 0;
  // Plays the card's deletion as the grid does for the delete key.
  virtual void requestDeletion(const QUuid& itemID, qsizetype renderedIndex) = 0;
  // An error toast with a source text.
  virtual void showErrorToast(const QString& sourceText) = 0;
};

// Runs a row of the context menu of `card` (at `renderedIndex` among the cards); `facts` are
// those the menu was built with (the file's name and path).
void runQuickPasteCardMenuCommand(QuickPasteCardMenuCommand command,
                                  const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                                  const QuickPasteCardMenuFacts& facts,
                                  QuickPasteCardMenuActions& actions);

// What the app can do for a card's menu beyond the item itself.
struct QuickPasteCardMenuAbilities {
  bool pinning = false;             // the pin-on-screen window exists
  bool recognizedTextShown = false; // a recognition result can be shown over a card
  bool qrCode = false;              // the QR code window has a host
  bool previewWindow = false;       // the item preview
  bool editWindow = false;          // the preview in edit mode
  bool recognizeWindow = false;     // the preview's recognition
};

// The facts a card's menu is built with, from the stored item behind it (null: gone).
QuickPasteCardMenuFacts quickPasteCardMenuFacts(const QuickPasteItemSnapshot& card,
                                                const ClipboardItem* item,
                                                const QuickPasteCardMenuAbilities& abilities);

// The link of an item: the one detected at capture, else its text when that is one address.
std::optional<QUrl> quickPasteItemLink(const std::optional<QString>& detected,
                                       const QString& plainText);
// The link of a card, read from its stored item when there is one.
std::optional<QUrl> quickPasteCardLink(const QuickPasteItemSnapshot& card,
                                       const ClipboardItem* item);

} // namespace olvu
