/*
 * Decides whether an item belongs to a category filter and whether it matches a search pattern.
 * The two questions are independent, so a caller that wants both must ask both. Matching goes
 * through the item's fields in turn and stops at the first hit, leaving the pinyin form, which may
 * have to be computed, to the end. Nothing here keeps state between calls.
 */
#include "quickpaste/data/quick_paste_search_rules.h"

#include "foundation/text/folded_search.h"
#include "foundation/text/pinyin_token.h"
#include "foundation/text/trimming.h"
#include "model/link_detection.h"

#include <QFileInfo>

namespace olvu {

// One character other than an ASCII letter is enough: "abc" gives false, "ab1" and "a b" give
// true. An empty query gives false.
bool QuickPasteDatabasePrefilterPolicy::shouldPrefilterInDatabase(const QString& query) {
  for (const char32_t scalar : query.toUcs4()) {
    const bool asciiLetter = (scalar >= 'a' && scalar <= 'z') || (scalar >= 'A' && scalar <= 'Z');
    if (!asciiLetter) return true;
  }
  return false;
}

namespace {

bool isTextual(ClipboardContentType type) {
  return type == ClipboardContentType::Text || type == ClipboardContentType::Code;
}

bool hasStoredLink(const QuickPasteItemSnapshot& snapshot) {
  return snapshot.detectedLinkURLString.has_value();
}

bool belongsToSystem(const QuickPasteItemSnapshot& s, QuickPasteCategory category) {
  switch (category) {
  case QuickPasteCategory::All:
    return true;
  case QuickPasteCategory::Text:
    // The exact complement of the link test below for text and code items: each of them falls
    // under either Text or Link, never both. A change to one condition needs the same change in
    // the other.
    return isTextual(s.contentType) && !hasStoredLink(s) && !quickPasteIsLinkText(s.plainText);
  case QuickPasteCategory::Image:
    return s.contentType == ClipboardContentType::Image;
  case QuickPasteCategory::File:
    return s.contentType == ClipboardContentType::File;
  case QuickPasteCategory::Link:
    return s.contentType == ClipboardContentType::Link ||
           (isTextual(s.contentType) && (hasStoredLink(s) || quickPasteIsLinkText(s.plainText)));
  }
  return false;
}

} // namespace

QString QuickPasteSearchRules::searchableText(const QString& text) {
  if (text.size() <= kSearchableTextUnits) return text;
  // When the last unit within the bound is the first half of a surrogate pair, the cut moves one
  // unit back and the result is one unit shorter than the bound.
  const qsizetype end = text[kSearchableTextUnits - 1].isHighSurrogate() ? kSearchableTextUnits - 1
                                                                         : kSearchableTextUnits;
  return text.first(end);
}

QString QuickPasteSearchRules::primaryText(const QuickPasteItemSnapshot& s) {
  if (s.contentType == ClipboardContentType::File && s.resolvedFilePath) {
    const QString path = *s.resolvedFilePath;
    if (!text::trimmedWhitespaceAndNewlines(path).isEmpty()) {
      const QString name = QFileInfo(path).fileName();
      // A path that ends in a slash has no file name; such an item, like one with a blank path, is
      // found by its text instead.
      if (!name.isEmpty()) return name;
    }
  }
  return searchableText(s.plainText);
}

namespace {

bool optionalFieldMatches(const std::optional<QString>& field,
                          const QuickPasteSearchPattern& pattern) {
  return field && QuickPasteSearchRules::fieldMatches(*field, pattern);
}

bool pinyinMatches(const PinyinToken& token, const QuickPasteSearchPattern& pattern) {
  // The query is taken literally here, so a wildcard's "*" must occur in the form itself to match.
  // Initials match from their start only: "nh" is found by "n" or "nh" but not by "h".
  const QString& query = pattern.normalizedQuery;
  if (token.initials.startsWith(query) || token.full.contains(query)) return true;
  // Typed without blanks, syllables run together: "nihao" finds "ni hao".
  return token.full.contains(QLatin1Char(' ')) &&
         QString(token.full).remove(QLatin1Char(' ')).contains(query);
}

} // namespace

bool QuickPasteSearchRules::belongsTo(const QuickPasteItemSnapshot& snapshot,
                                      const QuickPasteCategoryFilter& filter) {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::Favorites:
    return snapshot.isFavorite;
  case QuickPasteCategoryFilter::Kind::Custom:
    return snapshot.customCategoryIDs.contains(filter.customId);
  case QuickPasteCategoryFilter::Kind::System:
    break;
  }
  return belongsToSystem(snapshot, filter.category);
}

bool QuickPasteSearchRules::fieldMatches(const QString& field,
                                         const QuickPasteSearchPattern& pattern) {
  if (field.isEmpty()) return false;
  // A wildcard whose expression did not compile is searched for literally, "*" included.
  if (pattern.wildcardRegex) return pattern.firstMatchRange(field).has_value();
  return text::foldedFind(field, pattern.query, text::FoldOption::CaseInsensitive,
                          text::currentFoldLocale())
      .has_value();
}

bool QuickPasteSearchRules::matches(const QuickPasteItemSnapshot& snapshot,
                                    const std::optional<QuickPasteSearchPattern>& pattern,
                                    const PinyinLookup& pinyin) {
  if (!pattern) return true;
  const bool image = snapshot.contentType == ClipboardContentType::Image;
  // An image skips its primary text but can still be found by its document text or OCR text below.
  if (!image && fieldMatches(primaryText(snapshot), *pattern)) return true;
  if (optionalFieldMatches(snapshot.searchableFileText, *pattern)) return true;
  if (optionalFieldMatches(snapshot.ocrText, *pattern)) return true;
  if (image) return false;
  // Made from the item's text even for a file whose primary text is its name, so a file name is
  // not searched by its own pinyin.
  return pinyinMatches(
      pinyin ? pinyin(snapshot) : PinyinToken::of(searchableText(snapshot.plainText)), *pattern);
}

} // namespace olvu
