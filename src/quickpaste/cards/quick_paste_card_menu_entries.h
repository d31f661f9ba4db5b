#pragma once

#include "model/hot_key_option.h"
#include "model/quick_paste_item_snapshot.h"

#include <QList>
#include <QString>

#include <optional>

namespace olvu {

enum class QuickPasteCardMenuCommand {
  Separator,
  Copy,
  Edit,
  Download,
  PasteFileName,
  PastePath,
  CopyPath,
  PinOnScreen,
  RevealInFolder,
  RecognizeText,
  Preview,
  OpenLink,
  MakeQRCode,
  ToggleFavorite,
  Categories,
  TogglePinned,
  Share,
  Delete,
};

// The shortcut texts the user set for the card commands (empty or unparsable: the default).
struct QuickPasteCardMenuShortcuts {
  QString copy, edit, download, pasteFileName, pastePath, copyPath, revealInFolder, recognizeText,
      preview, toggleFavorite, share, remove;
};

// What the menu needs to know of the stored item behind the card, resolved once per opening.
struct QuickPasteCardMenuFacts {
  bool itemExists = false;
  bool pinnable = false;   // a previewable image, or a text or link
  bool isFavorite = false; // the stored item's flag, else the card's
  bool hasLink = false;    // a link resolves and the card is neither image nor file
  QString fileName;
  QString path;
  // The windows around the panel that some rows open, as they can act for this item: a row
  // whose window cannot show the item is left out rather than offered to do nothing.
  bool canPreview = true;
  bool canEdit = true;            // the preview edits this item's text
  bool canRecognizeText = true;   // a recognition result or the preview's recognition
  bool hasRecognizedText = false; // the item's recognised text can show over the card
  bool canShowQRCode = true;
};

struct QuickPasteCardMenuEntry {
  QuickPasteCardMenuCommand command = QuickPasteCardMenuCommand::Separator;
  QString titleKey; // simplified-Chinese source text
  std::optional<HotKeyOption> shortcut;
  bool enabled = true;
  bool destructive = false;
  // Space has no menu key equivalent: the row draws "空格键" itself.
  bool drawsSpaceShortcut = false;
};

// The rows of a card's context menu, in order, "删除" always last.
QList<QuickPasteCardMenuEntry>
quickPasteCardMenuEntries(const QuickPasteItemSnapshot& card, const QuickPasteCardMenuFacts& facts,
                          const QuickPasteCardMenuShortcuts& shortcuts);

// The image and PDF files whose text can be recognised.
bool quickPasteCardOffersTextRecognition(const QuickPasteItemSnapshot& card);

// Links a card may open: http and https only (a stored link can come from an imported backup).
bool quickPasteCardLinkMayOpen(const QString& url);

} // namespace olvu
