/*
 * Splits text into word tokens with ICU, joins picked tokens into a string and applies a drag to a
 * selection. A selection is a list of token indices in picking order: the drag appends or removes
 * indices, and the text functions read them in that order.
 */
#include "quickpaste/preview/ocr_token_selection.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace olvu {

namespace OCRTokenSelection {

QStringList tokens(const QString& text) {
  QStringList result;
  if (text.isEmpty()) return result;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> words(
      icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  // Without a word iterator the text is split at spaces only, so punctuation stays attached to its
  // word.
  if (U_FAILURE(status)) return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  // ICU and QString both count UTF-16 units, so the boundaries found here index the text directly.
  const icu::UnicodeString source(reinterpret_cast<const UChar*>(text.utf16()),
                                  static_cast<int32_t>(text.size()));
  words->setText(source);
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE;
       start = end, end = words->next()) {
    // The status describes the segment that ends at the current boundary.
    if (words->getRuleStatus() == UBRK_WORD_NONE) continue;
    result.append(text.mid(start, end - start));
  }
  return result;
}

bool isASCIIWordToken(const QString& token) {
  if (token.isEmpty()) return false;
  for (const QChar c : token) {
    const char16_t u = c.unicode();
    const bool alnum =
        (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    if (!alnum) return false;
  }
  return true;
}

QStringList orderedTokens(const QStringList& tokens, const QList<int>& selection) {
  QStringList picked;
  for (const int index : selection)
    if (index >= 0 && index < tokens.size()) picked.append(tokens.at(index));
  return picked;
}

QString orderedText(const QStringList& tokens, const QList<int>& selection) {
  const QStringList picked = orderedTokens(tokens, selection);
  QString text;
  for (qsizetype i = 0; i < picked.size(); ++i) {
    // Picking Hello, world and 你好 gives "Hello world你好", as the last pair is not ASCII on both
    // sides.
    if (i > 0 && isASCIIWordToken(picked.at(i - 1)) && isASCIIWordToken(picked.at(i)))
      text.append(QLatin1Char(' '));
    text.append(picked.at(i));
  }
  return text;
}

} // namespace OCRTokenSelection

bool OCRTokenDragSelection::update(std::optional<int> index, QList<int>& selection) {
  if (!index) return false;
  // Fixed before the first chip changes, so later chips follow it whatever their own state.
  if (!mode_) mode_ = selection.contains(*index) ? Mode::Deselect : Mode::Select;
  if (handled_.contains(*index)) return false;
  handled_.insert(*index);
  if (*mode_ == Mode::Select) {
    if (selection.contains(*index)) return false;
    selection.append(*index);
    return true;
  }
  return selection.removeAll(*index) > 0;
}

void OCRTokenDragSelection::reset() {
  mode_.reset();
  handled_.clear();
}

} // namespace olvu
