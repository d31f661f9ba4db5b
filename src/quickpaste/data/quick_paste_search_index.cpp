#include "quickpaste/data/quick_paste_search_index.h"

#include "foundation/json_date.h"
#include "foundation/text/folded_search.h"
#include "quickpaste/data/quick_paste_search_rules.h"

#include <algorithm>
#include <cstring>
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

// Which bytes occur in a text, one bit for each byte value modulo 64: a text lacking a bit
// of the query's cannot hold the query, which rules out most items at the cost of one test.
quint64 bytesIn(std::string_view text) {
  quint64 bits = 0;
  for (const char c : text)
    bits |= quint64(1) << (quint8(c) & 63);
  return bits;
}

bool holds(std::string_view text, std::string_view part) {
  return memmem(text.data(), text.size(), part.data(), part.size()) != nullptr;
}

// Whether `text`, with its blanks removed, holds `query` (which holds none).
bool holdsJoined(std::string_view text, std::string_view query) {
  const char* const end = text.data() + text.size();
  for (const char* start = text.data();; ++start) {
    start = static_cast<const char*>(memchr(start, query.front(), size_t(end - start)));
    if (!start) return false;
    const char* t = start;
    size_t q = 0;
    while (q < query.size() && t < end) {
      if (*t == ' ') {
        ++t;
      } else if (*t == query[q]) {
        ++t;
        ++q;
      } else {
        break;
      }
    }
    if (q == query.size()) return true;
  }
}

bool isAsciiLetterOrDigit(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Calls `take` with each initial of an ASCII pinyin form, as `PinyinToken::of` picks them
// (the first character of each run of letters and digits), until it returns false.
template <class Take> void forEachInitial(std::string_view full, Take take) {
  bool inRun = false;
  for (const char c : full) {
    const bool runCharacter = isAsciiLetterOrDigit(c);
    if (runCharacter && !inRun && !take(c)) return;
    inRun = runCharacter;
  }
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return quint8(c) < 0x80; });
}

std::string initialsOf(std::string_view asciiFull) {
  std::string initials;
  forEachInitial(asciiFull, [&initials](char c) {
    initials += c;
    return true;
  });
  return initials;
}

qint64 unpinned() {
  static const qint64 distantPast = JsonDate::distantPast().toMSecsSinceEpoch();
  return distantPast;
}

} // namespace

QuickPasteSearchIndex::Parts QuickPasteSearchIndex::Entry::parts() const {
  if (!(flags & kParts)) return {formsSize, formsSize, formsSize, formsSize};
  Parts kept;
  std::memcpy(&kept, forms - sizeof(Parts), sizeof(Parts));
  return kept;
}

QuickPasteSearchIndex::Forms::Forms(const Entry& entry) {
  const std::string_view all = entry.all();
  const Parts at = entry.parts();
  const auto part = [&all](quint32 from, quint32 to) { return all.substr(from, to - from); };
  primary = part(0, at.fileTextAt);
  fileText = part(at.fileTextAt, at.ocrTextAt);
  ocrText = part(at.ocrTextAt, at.pinyinAt);
  pinyin = entry.flags & kPinyinIsPrimary ? primary : part(at.pinyinAt, at.initialsAt);
  keptInitials = part(at.initialsAt, entry.formsSize);
}

void QuickPasteSearchIndex::setForms(Entry& entry, std::string_view text, const Parts& parts) {
  forms_.release(entry.block(), entry.blockSize());
  const quint32 size = quint32(text.size());
  const bool partsKept = parts.fileTextAt != size || parts.ocrTextAt != size ||
                         parts.pinyinAt != size || parts.initialsAt != size;
  entry.formsSize = size;
  if (partsKept) {
    entry.flags |= kParts;
    std::string block(sizeof(Parts), '\0');
    std::memcpy(block.data(), &parts, sizeof(Parts));
    block += text;
    entry.forms = forms_.keep(block) + sizeof(Parts);
  } else {
    entry.flags &= ~kParts;
    entry.forms = forms_.keep(text);
  }
}

void QuickPasteSearchIndex::compactForms() {
  forms_.compact([this](const auto& move) {
    for (Entry& entry : entries_) {
      if (entry.blockSize() == 0) continue;
      const qsizetype offset = entry.flags & kParts ? qsizetype(sizeof(Parts)) : 0;
      entry.forms = move(entry.block(), entry.blockSize()) + offset;
    }
  });
}

// A pattern as the index looks for it.
struct QuickPasteSearchIndex::Query {
  bool wildcard = false;
  std::string folded;            // a plain pattern's folded text
  std::vector<std::string> runs; // a wildcard's folded literal runs (the ones looked for)
  std::string lowered;           // the lower-cased query, for the pinyin form
  quint64 fieldBytes = 0;        // bytes a field must hold to match
  quint64 pinyinBytes = 0;       // bytes the pinyin forms must hold to match
  bool loweredIsFolded = false;  // the plain field test looked for `lowered` already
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
    fieldBytes = bytesIn(folded);
    for (const std::string& run : runs)
      fieldBytes |= bytesIn(run);
    pinyinBytes = bytesIn(lowered);
    loweredIsFolded = !wildcard && lowered == folded;
    loweredHoldsBlank = lowered.find(' ') != std::string::npos;
  }
};

QuickPasteSearchIndex::QuickPasteSearchIndex(QString foldLocale,
                                             std::shared_ptr<FileBackedPages> pages)
    : foldLocale_(std::move(foldLocale)), pages_(pages),
      entries_(FileBackedAllocator<Entry>(pages)), forms_(std::move(pages)) {}

void QuickPasteSearchIndex::releaseResidentPages() {
  if (pages_) pages_->releaseResident();
}

void QuickPasteSearchIndex::restoreResidentPages() {
  if (pages_) pages_->restoreResident();
}

qint64 QuickPasteSearchIndex::rowKeySum() const {
  qint64 sum = 0;
  for (const Entry& entry : entries_)
    sum += entry.rowKey;
  return sum;
}

qint64 QuickPasteSearchIndex::memoryBytes() const {
  qint64 bytes = qint64(entries_.capacity() * sizeof(Entry)) + forms_.memoryBytes();
  // A hash slot costs a byte of its span's offset table and, when used, a node of key and
  // value in the span's storage, which grows ahead of its use (counted as the slot's too).
  const auto hashBytes = [](qsizetype capacity, qint64 node) { return capacity * (1 + node); };
  bytes += hashBytes(outOfLine_.capacity(), 2 * sizeof(qint64));
  bytes += hashBytes(pins_.capacity(), 2 * sizeof(qint64));
  for (const auto& ids : categories_)
    bytes += qint64(sizeof(qint64) + 3 * sizeof(void*)) + ids.size() * qint64(sizeof(QUuid));
  return bytes;
}

QuickPasteSearchIndex::OrderKey QuickPasteSearchIndex::keyOf(const Entry& entry) const {
  return {entry.flags & kPinned ? pins_.value(entry.rowKey, unpinned()) : unpinned(),
          entry.timestamp, entry.rowKey};
}

QuickPasteSearchIndex::Entries::const_iterator
QuickPasteSearchIndex::lowerBound(const OrderKey& key) const {
  return std::lower_bound(entries_.begin(), entries_.end(), key,
                          [this](const Entry& e, const OrderKey& k) { return keyOf(e) < k; });
}

qsizetype QuickPasteSearchIndex::indexOf(qint64 rowKey) const {
  const qsizetype none = qsizetype(entries_.size());
  if (const auto timestamp = outOfLine_.constFind(rowKey); timestamp != outOfLine_.constEnd()) {
    const OrderKey key{pins_.value(rowKey, unpinned()), *timestamp, rowKey};
    const auto at = lowerBound(key);
    return at != entries_.end() && at->rowKey == rowKey ? at - entries_.begin() : none;
  }
  // The entries in line ascend by row key: a binary search that steps over the others, or,
  // where they stand in a long run, a walk through all.
  size_t low = 0, high = entries_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    size_t probe = middle;
    while (probe < high && (entries_[probe].flags & kOutOfLine)) {
      if (++probe - middle == kLookAround) {
        const auto at = std::find_if(entries_.begin(), entries_.end(), [rowKey](const Entry& e) {
          return e.rowKey == rowKey && !(e.flags & kOutOfLine);
        });
        return at - entries_.begin();
      }
    }
    if (probe == high) {
      high = middle;
    } else if (entries_[probe].rowKey == rowKey) {
      return qsizetype(probe);
    } else if (entries_[probe].rowKey < rowKey) {
      low = probe + 1;
    } else {
      high = middle;
    }
  }
  return none;
}

QuickPasteSearchIndex::Entries::iterator QuickPasteSearchIndex::find(qint64 rowKey) {
  return entries_.begin() + indexOf(rowKey);
}

qsizetype QuickPasteSearchIndex::inLineBefore(size_t at) const {
  for (size_t i = at, steps = 0; i > 0; --i, ++steps) {
    if (steps == kLookAround) return kUnknown;
    if (!(entries_[i - 1].flags & kOutOfLine)) return qsizetype(i - 1);
  }
  return kNone;
}

qsizetype QuickPasteSearchIndex::inLineFrom(size_t at) const {
  for (size_t i = at, steps = 0; i < entries_.size(); ++i, ++steps) {
    if (steps == kLookAround) return kUnknown;
    if (!(entries_[i].flags & kOutOfLine)) return qsizetype(i);
  }
  return kNone;
}

bool QuickPasteSearchIndex::fitsInLine(size_t at, qint64 rowKey) {
  // An entry that cannot tell is kept out of line, which is always right.
  const qsizetype before = inLineBefore(at), after = inLineFrom(at);
  if (before == kUnknown || after == kUnknown) return false;
  if (after >= 0 && entries_[size_t(after)].rowKey <= rowKey) return false;
  if (before < 0 || entries_[size_t(before)].rowKey < rowKey) return true;
  // One entry in line before, out of order with those before it, is set out of line instead
  // (an old item saved again under a new row key), so that it does not push out of line
  // every item after it.
  const qsizetype earlier = inLineBefore(size_t(before));
  if (earlier == kUnknown || (earlier >= 0 && entries_[size_t(earlier)].rowKey >= rowKey))
    return false;
  Entry& moved = entries_[size_t(before)];
  moved.flags |= kOutOfLine;
  outOfLine_.insert(moved.rowKey, moved.timestamp);
  return true;
}

void QuickPasteSearchIndex::put(const OrderKey& key, const QuickPasteItemSnapshot& item,
                                const std::optional<PinyinToken>& pinyin) {
  remove(key.rowKey);
  Entry entry;
  entry.timestamp = key.timestamp;
  entry.rowKey = key.rowKey;
  entry.id = item.id;
  const bool image = item.contentType == ClipboardContentType::Image;
  const QString primary = image ? QString() : QuickPasteSearchRules::primaryText(item);
  const QString fileText = item.searchableFileText.value_or(QString());
  const QString ocrText = item.ocrText.value_or(QString());
  std::string forms = utf8(text::clusterFolded(primary, kFold, foldLocale_));
  Parts parts;
  parts.fileTextAt = quint32(forms.size());
  forms += utf8(text::clusterFolded(fileText, kFold, foldLocale_));
  parts.ocrTextAt = quint32(forms.size());
  forms += utf8(text::clusterFolded(ocrText, kFold, foldLocale_));
  parts.pinyinAt = parts.initialsAt = quint32(forms.size());
  entry.bytes = bytesIn(forms);
  if (foldsCharacterByCharacter(primary) && foldsCharacterByCharacter(fileText) &&
      foldsCharacterByCharacter(ocrText))
    entry.flags |= kLiteralRuns;
  if (image) {
    entry.flags |= kImage | kPinyinKnown; // no pinyin test for images
  } else if (pinyin) {
    addPinyin(entry, forms, parts, *pinyin);
  }
  setForms(entry, forms, parts);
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

  if (key.pinnedAt != unpinned()) {
    entry.flags |= kPinned;
    pins_.insert(key.rowKey, key.pinnedAt);
  }
  // The usual case, a new capture or a build, goes at the end.
  const size_t at = entries_.empty() || keyOf(entries_.back()) < key
                        ? entries_.size()
                        : size_t(lowerBound(key) - entries_.cbegin());
  if ((entry.flags & kPinned) || !fitsInLine(at, key.rowKey)) {
    entry.flags |= kOutOfLine;
    outOfLine_.insert(key.rowKey, key.timestamp);
  }
  entries_.insert(entries_.begin() + qsizetype(at), entry);
}

void QuickPasteSearchIndex::remove(qint64 rowKey) {
  const auto at = find(rowKey);
  if (at != entries_.end()) {
    forms_.release(at->block(), at->blockSize());
    if (at->flags & kOutOfLine) outOfLine_.remove(rowKey);
    entries_.erase(at);
    if (forms_.wantsCompaction()) compactForms();
  }
  pins_.remove(rowKey);
  categories_.remove(rowKey);
}

void QuickPasteSearchIndex::reserve(qsizetype count) {
  entries_.reserve(size_t(count));
}

void QuickPasteSearchIndex::clear() {
  entries_.clear();
  entries_.shrink_to_fit();
  forms_.clear();
  outOfLine_.clear();
  pins_.clear();
  categories_.clear();
}

void QuickPasteSearchIndex::setPinyin(qint64 rowKey, const PinyinToken& token) {
  const auto at = find(rowKey);
  if (at == entries_.end() || (at->flags & kPinyinKnown)) return;
  std::string forms(at->all());
  Parts parts = at->parts();
  addPinyin(*at, forms, parts, token);
  setForms(*at, forms, parts);
  if (forms_.wantsCompaction()) compactForms();
}

void QuickPasteSearchIndex::addPinyin(Entry& entry, std::string& forms, Parts& parts,
                                      const PinyinToken& token) {
  const std::string full = utf8(token.full);
  const std::string initials = utf8(token.initials);
  forms.resize(parts.pinyinAt);
  // The pinyin form of a text in lower-case ASCII is the text itself: kept once.
  if (std::string_view(forms).substr(0, parts.fileTextAt) == full) {
    entry.flags |= kPinyinIsPrimary;
  } else {
    forms += full;
  }
  parts.initialsAt = quint32(forms.size());
  // Initials that can be read from the form again are not kept.
  if (isAscii(full) && initialsOf(full) == initials) {
    entry.flags |= kInitialsDerived;
  } else {
    forms += initials;
  }
  entry.bytes |= bytesIn(full) | bytesIn(initials);
  entry.flags |= kPinyinKnown;
  if (full.find(' ') != std::string::npos) entry.flags |= kPinyinSpaced;
}

bool QuickPasteSearchIndex::initialsStartWith(const Forms& forms, quint16 flags,
                                              std::string_view prefix) {
  if (!(flags & kInitialsDerived)) return forms.keptInitials.starts_with(prefix);
  size_t matched = 0;
  forEachInitial(forms.pinyin, [&](char c) {
    if (matched == prefix.size() || c != prefix[matched]) return false;
    ++matched;
    return true;
  });
  return matched == prefix.size();
}

std::optional<PinyinToken> QuickPasteSearchIndex::pinyinOf(qint64 rowKey) const {
  const auto at = const_cast<QuickPasteSearchIndex*>(this)->find(rowKey);
  if (at == entries_.end() || !(at->flags & kPinyinKnown) || (at->flags & kImage))
    return std::nullopt;
  const auto form = [](std::string_view part) {
    return QString::fromUtf8(part.data(), qsizetype(part.size()));
  };
  const Forms forms(*at);
  return PinyinToken{form(forms.pinyin), at->flags & kInitialsDerived
                                             ? form(initialsOf(forms.pinyin))
                                             : form(forms.keptInitials)};
}

bool QuickPasteSearchIndex::belongs(const Entry& entry,
                                    const QuickPasteCategoryFilter& filter) const {
  switch (filter.kind) {
  case QuickPasteCategoryFilter::Kind::Favorites:
    return entry.flags & kFavorite;
  case QuickPasteCategoryFilter::Kind::Custom:
    return (entry.flags & kCategorised) &&
           categories_.value(entry.rowKey).contains(filter.customId);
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

QuickPasteSearchIndex::Match QuickPasteSearchIndex::match(const Entry& entry, const Query& query) {
  const auto held = [&entry](quint64 bytes) { return (bytes & ~entry.bytes) == 0; };
  // A wildcard over forms that do not fold character by character can match any field.
  const bool fieldsMay =
      query.wildcard && !(entry.flags & kLiteralRuns) ? true : held(query.fieldBytes);
  const bool pinyinMay =
      !(entry.flags & kImage) && (!(entry.flags & kPinyinKnown) || held(query.pinyinBytes));
  if (!fieldsMay && !pinyinMay) return Match::No;
  const Forms forms(entry);
  if (fieldsMay) {
    const auto fieldMayMatch = [&](std::string_view field) {
      if (field.empty()) return false; // an empty field never matches
      if (!query.wildcard) return !query.folded.empty() && holds(field, query.folded);
      if (!(entry.flags & kLiteralRuns)) return true;
      return std::all_of(query.runs.begin(), query.runs.end(),
                         [&](const std::string& run) { return holds(field, run); });
    };
    // A plain query is found in the folded field exactly as the rules look for it (UTF-8
    // finds what UTF-16 finds); a wildcard's runs only say it may match.
    if (fieldMayMatch(forms.primary) || fieldMayMatch(forms.fileText) ||
        fieldMayMatch(forms.ocrText))
      return query.wildcard ? Match::Maybe : Match::Certain;
  }
  if (!pinyinMay) return Match::No;
  if (!(entry.flags & kPinyinKnown)) return Match::Maybe;
  // The pinyin test compares the lower-cased query as it stands, wildcard or not.
  const std::string_view lowered(query.lowered);
  if (initialsStartWith(forms, entry.flags, lowered)) return Match::Certain;
  const std::string_view full = forms.pinyin;
  // Already looked for in the primary text, which this form is.
  const bool searched = fieldsMay && (entry.flags & kPinyinIsPrimary) && query.loweredIsFolded;
  if (!searched && holds(full, lowered)) return Match::Certain;
  return (entry.flags & kPinyinSpaced) && !query.loweredHoldsBlank && !lowered.empty() &&
                 holdsJoined(full, lowered)
             ? Match::Certain
             : Match::No;
}

void QuickPasteSearchIndex::forEachCandidate(const QuickPasteSearchPattern& pattern,
                                             const QuickPasteCategoryFilter& filter,
                                             const Visitor& visit,
                                             const std::optional<OrderKey>& after) const {
  const Query query(pattern, foldLocale_);
  // Display order runs from the back: the items after `after` are those below it.
  auto first = entries_.rbegin();
  if (after) {
    first = std::make_reverse_iterator(lowerBound(*after));
  }
  for (auto entry = first; entry != entries_.rend(); ++entry) {
    if (!belongs(*entry, filter)) continue;
    const Match found = match(*entry, query);
    if (found == Match::No) continue;
    if (!visit(entry->id, keyOf(*entry), found == Match::Certain)) return;
  }
}

} // namespace olvu
