/*
 * Works out the path and the name a card's commands use from plain facts, without touching the
 * disk. For an image card the name builds on the path, so both agree on whether a PNG copy is
 * still to be written.
 */
#include "quickpaste/commands/quick_paste_card_file_text.h"

#include "foundation/text/trimming.h"

#include <QUrl>

namespace olvu {
namespace {

std::optional<QString> nonEmpty(const std::optional<QString>& path) {
  if (!path || path->isEmpty()) return std::nullopt;
  return path;
}

} // namespace

QuickPasteCardFileText QuickPasteCardFileTexts::path(const QuickPasteCardFileFacts& facts) {
  if (facts.cardType == ClipboardContentType::Image && facts.storedType) {
    if (*facts.storedType != ClipboardContentType::Image)
      return {nonEmpty(facts.storedResolvedFilePath), false};
    const std::optional<QString> copy = nonEmpty(facts.imageCopyPath);
    // Until the copy exists the result has no text and the flag set; afterwards it has the path
    // and the flag clear.
    return {copy, !copy};
  }
  return {nonEmpty(facts.cardResolvedFilePath), false};
}

QuickPasteCardFileText QuickPasteCardFileTexts::name(const QuickPasteCardFileFacts& facts) {
  QuickPasteCardFileText path;
  if (facts.cardType == ClipboardContentType::File)
    path = {nonEmpty(facts.cardResolvedFilePath), false};
  else if (facts.cardType == ClipboardContentType::Image)
    path = QuickPasteCardFileTexts::path(facts);
  else
    return {};
  if (path.text) {
    // A path ending in a slash, such as "/tmp/a/", has an empty last component, so the card's text
    // is used.
    const QString last = QUrl::fromLocalFile(*path.text).fileName();
    if (!last.isEmpty()) return {last, false};
  }
  const QString trimmed = text::trimmedWhitespaceAndNewlines(facts.cardPlainText);
  return {trimmed.isEmpty() ? std::nullopt : std::optional(trimmed), path.needsImageCopy};
}

} // namespace olvu
