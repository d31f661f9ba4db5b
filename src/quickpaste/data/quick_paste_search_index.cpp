#include "quickpaste/data/quick_paste_search_index.h"

#include "foundation/text/folded_search.h"
#include "quickpaste/data/quick_paste_search_rules.h"

#include <algorithm>
#include <string_view>

namespace olvu {
namespace {

constexpr text::FoldOption kFold = text::FoldOption::CaseInsensitive;

std::string utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

bool isHangulJamo(char32_t c) {
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0xA960 && c <= 0xA97F) ||
         (c >= 0xD7B0 && c <= 0xD7FF);
}

// A wildcard matches character by character (simple case folding), where the folded forms
// fold whole characters with their marks and compose them: a mark, or a jamo that composes
// with the syllable before it, can leave a literal run found by the wildcard absent from the
// folded form. Texts without either fold character by character.
bool foldsCharacterByCharacter(const QString& text) {
  for (const char32_t c : text.toUcs4()) {
    if (c < 0x80) continue;
    if (QChar::isMark(c) || isHangulJamo(c)) return false;
  }
  return true;
}

// Under the Turkic rules "I" folds to a dotless i while the wildcard, which knows no locale,
// takes "i" and "I" for one letter: runs holding any i are not looked for there.
bool holdsAnI(const QString& run) {
  for (const QChar c : run) {
    const char16_t u = c.unicode();
    if (u == 'i' || u == 'I' || u == 0x0130 || u == 0x0131) return true;
  }
  return false;
}

// Whether `text`, with its blanks removed, holds `query` (which holds none).
bool holdsJoined(std::string_view text, std::string_view query) {
  for (size_t start = 0; start < text.size(); ++start) {
    if (text[start] != query.front()) continue;
    size_t t = start;
    size_t q = 0;
    while (q < query.size() && t < text.size()) {
      if (text[t] == ' ') {
        ++t;
      } else if (text[t] == query[q]) {
        ++t;
        ++q;
      } else {
        break;
      }
    }
    if (q == query.size()) return true;
  }
  return false;
}

} // namespace

// A pattern as the index looks for it.
struct QuickPasteSearchIndex::Query {
  bool wildcard = false;
  std::string folded;            // a plain pattern's folded text
  std::vector<std::string> runs; // a wildcard's folded literal runs (the ones looked for)
  std::string lowered;           // the lower-cased query, for the pinyin form
  bool loweredHoldsBlank = false;

  Query(const QuickPasteSearchPattern& pattern, const QString& locale) {
    // A wildcard whose expression did not compile is searched for as it stands.
    wildcard = pattern.wildcardRegex.has_value();
    if (wildcard) {
      const bool turkic = text::isTurkicFoldLocale(locale);
      for (const QString& run : pattern.query.split(QLatin1Char('*'), Qt::SkipEmptyParts)) {
        if (turkic && holdsAnI(run)) continue;
        runs.push_back(utf8(text::folded(run, kFold, locale)));
      }
    } else {
      folded = utf8(text::folded(pattern.query, kFold, locale));
    }
    lowered = utf8(pattern.normalizedQuery);
    loweredHoldsBlank = lowered.find(' ') != std::string::npos;
  }
};

QuickPasteSearchIndex::QuickPasteSearchIndex(QString foldLocale)
    : foldLocale_(std::move(foldLocale)) {}

qint64 QuickPasteSearchIndex::memoryBytes() const {
  qint64 bytes = qint64(entries_.capacity() * sizeof(Entry));
  for (const Entry& entry : entries_) {
    if (entry.forms.capacity() > 15) bytes += qint64(entry.forms.capacity()) + 1;
  }
  // A hash node holds the key, the value and about two pointers of bookkeeping.
  bytes += keys_.capacity() * qint64(sizeof(qint64) + sizeof(OrderKey) + 2 * sizeof(void*));
  for (const auto& ids : categories_)
    bytes += qint64(sizeof(qint64) + 3 * sizeof(void*)) + ids.size() * qint64(sizeof(QUuid));
  return bytes;
}

std::vector<QuickPasteSearchIndex::Entry>::iterator QuickPasteSearchIndex::find(qint64 rowKey) {
  const auto key = keys_.constFind(rowKey);
  if (key == keys_.constEnd()) return entries_.end();
  const auto at = std::lower_bound(entries_.begin(), entries_.end(), *key,
                                   [](const Entry& e, const OrderKey& k) { return e.key < k; });
  return at != entries_.end() && at->key == *key ? at : entries_.end();
}

void QuickPasteSearchIndex::put(const OrderKey& key, const QuickPasteItemSnapshot& item,
                                const std::optional<PinyinToken>& pinyin) {
  remove(key.rowKey);
  Entry entry;
  entry.key = key;
  entry.id = item.id;
  const auto append = [&entry](const std::string& form) {
    const Range range{quint32(entry.forms.size()), quint32(form.size())};
    entry.forms += form;
    return range;
  };
  const bool image = item.contentType == ClipboardContentType::Image;
  const QString primary = image ? QString() : QuickPasteSearchRules::primaryText(item);
  const QString fileText = item.searchableFileText.value_or(QString());
  const QString ocrText = item.ocrText.value_or(QString());
  entry.primary = append(utf8(text::clusterFolded(primary, kFold, foldLocale_)));
  entry.fileText = append(utf8(text::clusterFolded(fileText, kFold, foldLocale_)));
  entry.ocrText = append(utf8(text::clusterFolded(ocrText, kFold, foldLocale_)));
  if (foldsCharacterByCharacter(primary) && foldsCharacterByCharacter(fileText) &&
      foldsCharacterByCharacter(ocrText))
    entry.flags |= kLiteralRuns;

  if (image) {
    entry.flags |= kImage | kPinyinKnown; // no pinyin test for images
  } else if (pinyin) {
    entry.flags |= kPinyinKnown;
    const std::string full = utf8(pinyin->full);
    // The pinyin form of a text in lower-case ASCII is the text itself: kept once.
    const std::string_view primaryForm =
        std::string_view(entry.forms).substr(entry.primary.at, entry.primary.length);
    entry.pinyin = primaryForm == full ? entry.primary : append(full);
    entry.initials = append(utf8(pinyin->initials));
    if (full.find(' ') != std::string::npos) entry.flags |= kPinyinSpaced;
  }
  if (item.contentType == ClipboardContentType::File) entry.flags |= kFile;
  const auto inList = [&item](QuickPasteCategory list) {
    return QuickPasteSearchRules::belongsTo(item, QuickPasteCategoryFilter::system(list));
  };
  if (inList(QuickPasteCategory::Text)) entry.flags |= kTextList;
  if (inList(QuickPasteCategory::Link)) entry.flags |= kLinkList;
  if (item.isFavorite) entry.flags |= kFavorite;
  if (!item.customCategoryIDs.isEmpty()) {
    entry.flags |= kCategorised;
    categories_.insert(key.rowKey, item.customCategoryIDs);
  }
  entry.forms.shrink_to_fit();

  keys_.insert(key.rowKey, key);
  if (entries_.empty() || entries_.back().key < key) {
    entries_.push_back(std::move(entry)); // the usual case: a new capture, or a build
  } else {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), key,
                                     [](const Entry& e, const OrderKey& k) { return e.key < k; });
    entries_.insert(at, std::move(entry));
  }
}

void QuickPasteSearchIndex::remove(qint64 rowKey) {
  const auto at = find(rowKey);
  if (at != entries_.end()) entries_.erase(at);
  keys_.remove(rowKey);
  categories_.remove(rowKey);
}

void QuickPasteSearchIndex::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  keys_.clear();
  categories_.clear();
}

void QuickPasteSearchIndex::setPinyin(qint64 rowKey, const PinyinToken& token) {
  const auto at = find(rowKey);
  if (at == entries_.end() || (at->flags & kPinyinKnown)) return;
  const std::string full = utf8(token.full);
  const std::string initials = utf8(token.initials);
  at->pinyin = {quint32(at->forms.size()), quint32(full.size())};
  at->forms += full;
  at->initials = {quint32(at->forms.size()), quint32(initials.size())};
  at->forms += initials;
  at->forms.shrink_to_fit();
  at->flags |= kPinyinKnown;
  if (full.find(' ') != std::string::npos) at->flags |= kPinyinSpaced;
}

std::optional<PinyinToken> QuickPasteSearchIndex::pinyinOf(qint64 rowKey) const {
  const auto at = const_cast<QuickPasteSearchIndex*>(this)->find(rowKey);
  if (at == entries_.end() || !(at->flags & kPinyinKnown) || (at->flags & kImage))
    return std::nullopt;
  const auto form = [&](Range r) { return QString::fromUtf8(at->forms.data() + r.at, r.length); };
  return PinyinToken{form(at->pinyin), form(at->initials)};
}

bool QuickPasteSearchIndex::belongs(const Entry& entry,
                                    const QuickPasteCategoryFilter& filter) const {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::Favorites:
    return entry.flags & kFavorite;
  case QuickPasteCategoryFilter::Kind::Custom:
    return (entry.flags & kCategorised) &&
           categories_.value(entry.key.rowKey).contains(filter.customId);
  case QuickPasteCategoryFilter::Kind::System:
    break;
  }
  switch (filter.category) {
  case QuickPasteCategory::All:
    return true;
  case QuickPasteCategory::Text:
    return entry.flags & kTextList;
  case QuickPasteCategory::Image:
    return entry.flags & kImage;
  case QuickPasteCategory::File:
    return entry.flags & kFile;
  case QuickPasteCategory::Link:
    return entry.flags & kLinkList;
  }
  return false;
}

bool QuickPasteSearchIndex::mayMatch(const Entry& entry, const Query& query) {
  const std::string_view forms(entry.forms);
  const auto form = [&](Range r) { return forms.substr(r.at, r.length); };
  const auto fieldMayMatch = [&](Range r) {
    if (r.length == 0) return false; // an empty field never matches
    const std::string_view field = form(r);
    if (!query.wildcard) return !query.folded.empty() && field.find(query.folded) != field.npos;
    if (!(entry.flags & kLiteralRuns)) return true;
    return std::all_of(query.runs.begin(), query.runs.end(),
                       [&](const std::string& run) { return field.find(run) != field.npos; });
  };
  if (fieldMayMatch(entry.primary) || fieldMayMatch(entry.fileText) || fieldMayMatch(entry.ocrText))
    return true;
  if (entry.flags & kImage) return false;
  if (!(entry.flags & kPinyinKnown)) return true;
  // The pinyin test compares the lower-cased query as it stands, wildcard or not.
  const std::string_view full = form(entry.pinyin);
  const std::string_view lowered(query.lowered);
  if (form(entry.initials).starts_with(lowered) || full.find(lowered) != full.npos) return true;
  return (entry.flags & kPinyinSpaced) && !query.loweredHoldsBlank && !lowered.empty() &&
         holdsJoined(full, lowered);
}

void QuickPasteSearchIndex::forEachCandidate(const QuickPasteSearchPattern& pattern,
                                             const QuickPasteCategoryFilter& filter,
                                             const Visitor& visit) const {
  const Query query(pattern, foldLocale_);
  for (auto entry = entries_.rbegin(); entry != entries_.rend(); ++entry) {
    if (!belongs(*entry, filter) || !mayMatch(*entry, query)) continue;
    if (!visit(entry->id, entry->key.rowKey)) return;
  }
}

} // namespace olvu
