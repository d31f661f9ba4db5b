/*
 * Decides what a card's context menu may offer and carries out the row that was picked. The facts
 * are gathered first, and the same facts come back with the chosen command, so a pasted path or
 * file name is the one the menu was built with. Links differ: the facts hold only that one exists,
 * and the address is asked for again when its row runs. The effects themselves go through the
 * actions interface.
 */
#include "quickpaste/cards/quick_paste_card_menu_commands.h"

#include "model/clipboard_item.h"
#include "model/link_detection.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include <QFileInfo>

namespace olvu {

void runQuickPasteCardMenuCommand(QuickPasteCardMenuCommand command,
                                  const QuickPasteItemSnapshot& card, qsizetype renderedIndex,
                                  const QuickPasteCardMenuFacts& facts,
                                  QuickPasteCardMenuActions& actions) {
  using C = QuickPasteCardMenuCommand;
  switch (command) {
  case C::Copy:
    actions.copy(card.id);
    break;
  case C::PasteFileName:
  case C::PastePath:
    actions.pasteText(command == C::PastePath ? facts.path : facts.fileName, card);
    break;
  case C::CopyPath:
    actions.copyText(facts.path);
    break;
  case C::RevealInFolder:
    actions.revealInFolder(card.id);
    break;
  case C::ToggleFavorite:
    actions.toggleFavorite(card.id);
    break;
  case C::TogglePinned:
    actions.togglePinned(card.id);
    break;
  case C::Download:
    actions.download(card.id);
    break;
  case C::Share:
    actions.share(card.id);
    break;
  case C::PinOnScreen:
    actions.pinOnScreen(card.id);
    break;
  case C::RecognizeText:
    // Text already recognised shows over the card; the rest is the preview's work.
    if (facts.hasRecognizedText) {
      actions.showRecognizedText(card.id);
    } else if (!actions.openItemWindow(card.id, command)) {
      // Reached when no window opened, for instance for an item recognised with an empty text
      // while no recognition window exists: the row is offered, yet hasRecognizedText is false.
      actions.showErrorToast(QStringLiteral("未识别到文字内容"));
    }
    break;
  case C::MakeQRCode:
    actions.showQRCode(card.id);
    break;
  case C::Preview:
    // A window that opened ends the case here, so the desktop's preview is not started beside it.
    if (actions.openItemWindow(card.id, command)) break;
    // Without the item preview a file still shows in the desktop's preview.
    if (card.contentType == ClipboardContentType::File && !facts.path.isEmpty() &&
        actions.fileExists(facts.path))
      actions.showSystemPreview(facts.path, card.id);
    break;
  case C::Edit:
    actions.openItemWindow(card.id, command);
    break;
  case C::OpenLink: {
    const auto url = actions.currentLink(card);
    // A stored link can come from an imported backup: only web links are opened.
    if (url && quickPasteCardLinkMayOpen(url->toString())) {
      actions.openURL(*url);
    } else {
      actions.showErrorToast(QStringLiteral("链接无效，无法访问"));
    }
    break;
  }
  case C::Delete:
    actions.requestDeletion(card.id, renderedIndex);
    break;
  // Neither has an action here: categories are toggled through the separate callback handed to
  // buildQuickPasteCardMenu.
  case C::Separator:
  case C::Categories:
    break;
  }
}

// A null item is allowed: favourite state and link then come from the card, while pinning and
// editing are off because both need the stored item.
QuickPasteCardMenuFacts quickPasteCardMenuFacts(const QuickPasteItemSnapshot& card,
                                                const ClipboardItem* item,
                                                const QuickPasteCardMenuAbilities& abilities) {
  QuickPasteCardMenuFacts facts;
  facts.itemExists = item != nullptr;
  facts.isFavorite = item ? item->isFavorite : card.isFavorite;
  const bool imageOrFile = card.contentType == ClipboardContentType::Image ||
                           card.contentType == ClipboardContentType::File;
  facts.hasLink = !imageOrFile && quickPasteCardLink(card, item).has_value();
  // Decided on the kind, as ⌘H is: the look-up leaves a picture's bytes out.
  facts.pinnable = item && abilities.pinning &&
                   QuickPastePinning::mayPinOnScreen(card.contentType, card.resolvedFilePath);
  if (card.resolvedFilePath) {
    facts.path = *card.resolvedFilePath;
    facts.fileName = QFileInfo(facts.path).fileName();
  }
  // Mirrors the Preview command: a file with a path can fall back to the desktop's preview even
  // without the item preview. Whether the file still exists is checked only when the row runs.
  facts.canPreview = abilities.previewWindow ||
                     (card.contentType == ClipboardContentType::File && !facts.path.isEmpty());
  facts.canEdit =
      item && QuickPastePreviewPredicates::isTextPreviewable(*item) && abilities.editWindow;
  // An item recognised already shows its text (or that there is none) over the card.
  facts.canRecognizeText =
      (item && item->ocrText && abilities.recognizedTextShown) || abilities.recognizeWindow;
  facts.hasRecognizedText =
      item && item->ocrText && !item->ocrText->isEmpty() && abilities.recognizedTextShown;
  facts.canShowQRCode = abilities.qrCode;
  return facts;
}

std::optional<QUrl> quickPasteItemLink(const std::optional<QString>& detected,
                                       const QString& plainText) {
  // A detected link that does not parse as a valid URL is not final: the text is tried next.
  if (detected && QUrl(*detected).isValid()) return QUrl(*detected);
  if (const auto found = quickPasteDetectedLinkURLString(plainText)) return QUrl(*found);
  return std::nullopt;
}

std::optional<QUrl> quickPasteCardLink(const QuickPasteItemSnapshot& card,
                                       const ClipboardItem* item) {
  // A link detected on the stored item wins, then the one on the card; the text is tried after
  // both, and comes from the stored item if it exists.
  return quickPasteItemLink(item && item->detectedLinkURLString ? item->detectedLinkURLString
                                                                : card.detectedLinkURLString,
                            item ? item->plainText : card.plainText);
}

} // namespace olvu
