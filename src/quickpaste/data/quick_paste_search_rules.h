#pragma once

#include "foundation/text/pinyin_token.h"
#include "model/clipboard_item.h"
#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// Whether a search may start from the store's text searches: only a query holding something
// other than ASCII letters. A query of ASCII letters alone can match any item through the
// pinyin form of its text, which the store cannot search, so it is always scanned.
namespace QuickPasteDatabasePrefilterPolicy {
bool shouldPrefilterInDatabase(const QString& query);
} // namespace QuickPasteDatabasePrefilterPolicy

// The rules a search result obeys, whichever way it was found.
namespace QuickPasteSearchRules {
// The pinyin form of a card's text; by default computed on the spot.
using PinyinLookup = std::function<PinyinToken(const QuickPasteItemSnapshot&)>;

// How much of an item's text a search looks at, in UTF-16 units: what a card carries of it
// (a copy of 100 MB is found by its first two million characters, and its pinyin form, made
// from those, stays a bounded piece of work).
inline constexpr qsizetype kSearchableTextUnits = kQuickPasteTextPreviewLength;
// The part of `text` a search looks at: all of it up to the bound, never half a surrogate pair.
QString searchableText(const QString& text);

// Whether a card belongs to a filter. Text and link are told apart by the card's text as
// well as its stored link: a text whose whole content is a web address counts as a link.
bool belongsTo(const QuickPasteItemSnapshot& snapshot, const QuickPasteCategoryFilter& filter);
// The text a card is found by first: a file's name when it has a path, else its searchable
// text.
QString primaryText(const QuickPasteItemSnapshot& snapshot);
// Whether one text field matches: an empty field never does; a wildcard pattern by its
// expression, a plain one by a containment test that ignores letter case only.
bool fieldMatches(const QString& field, const QuickPasteSearchPattern& pattern);
// Whether a card matches, trying in order its primary text (a file's name, else its text;
// none for an image), its document text, its OCR text and, except for images, the pinyin
// form of its searchable text (its syllables as they stand or joined, or a prefix of its
// initials). No pattern matches every card.
bool matches(const QuickPasteItemSnapshot& snapshot,
             const std::optional<QuickPasteSearchPattern>& pattern,
             const PinyinLookup& pinyin = nullptr);
} // namespace QuickPasteSearchRules

} // namespace olvu
