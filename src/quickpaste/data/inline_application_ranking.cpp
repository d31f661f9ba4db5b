/*
 * Ranks installed applications against a typed query and moves the selection through the resulting
 * ids. The query is parsed once by InlineApplicationQuery::make, then rank is asked for each
 * record, and the matches are sorted and cut to the limit. Plain queries compare folded text;
 * wildcard queries use a regular expression on the name and its pinyin.
 */
#include "quickpaste/data/inline_application_ranking.h"

#include "foundation/text/folding.h"
#include "foundation/text/localized_compare.h"
#include "foundation/text/trimming.h"
#include "quickpaste/data/quick_paste_search_pattern.h"

#include <algorithm>

namespace olvu {

std::optional<InlineApplicationQuery> InlineApplicationQuery::make(const QString& query) {
  const QString trimmed = text::trimmedWhitespaceAndNewlines(query);
  if (trimmed.isEmpty()) return std::nullopt;
  InlineApplicationQuery parsed;
  QString wildcard = trimmed;
  // The full-width asterisk is replaced before the wildcard test, so both spellings take the same
  // path.
  wildcard.replace(QChar(0xFF0A), QLatin1Char('*'));
  wildcard = text::trimmedWhitespaceAndNewlines(wildcard);
  parsed.isWildcard_ = wildcard.contains(QLatin1Char('*'));
  if (parsed.isWildcard_) {
    parsed.wildcard_ = wildcard;
    QRegularExpression expression(QuickPasteSearchPattern::makeWildcardRegexPattern(wildcard),
                                  QRegularExpression::CaseInsensitiveOption |
                                      QRegularExpression::DotMatchesEverythingOption);
    // When the pattern does not compile, expression_ stays empty and wildcardFinds searches for
    // the wildcard text literally, asterisks included.
    if (expression.isValid()) parsed.expression_ = std::move(expression);
  }
  parsed.folded_ =
      text::folded(trimmed,
                   text::FoldOption::CaseInsensitive | text::FoldOption::DiacriticInsensitive,
                   text::currentFoldLocale())
          .toLower();
  return parsed;
}

bool InlineApplicationQuery::wildcardFinds(const QString& text) const {
  if (expression_) return expression_->match(text).hasMatch();
  return text.contains(wildcard_, Qt::CaseInsensitive);
}

std::optional<int> InlineApplicationQuery::rank(const InstalledApplicationRecord& record) const {
  // A record with neither a name nor a bundle id never matches, even if its pinyin would.
  const QString name = text::trimmedWhitespaceAndNewlines(inlineApplicationDisplayName(record));
  if (name.isEmpty()) return std::nullopt;
  const PinyinToken& pinyin = record.cachedPinyinToken;
  if (isWildcard_) {
    if (wildcardFinds(name)) return 2;
    if (!pinyin.full.isEmpty() && wildcardFinds(pinyin.full)) return 5;
    if (!pinyin.initials.isEmpty() && wildcardFinds(pinyin.initials)) return 6;
    return std::nullopt;
  }
  // The comparisons below work only if normalizedDisplayName was folded the same way as folded_.
  const QString& normalized = record.normalizedDisplayName;
  // The first hit wins, so the tests must run from best to worst: for "no", a normalized "notes"
  // stops at 1 and "piano" at 2, before pinyin is looked at.
  if (normalized == folded_) return 0;
  if (normalized.startsWith(folded_)) return 1;
  if (normalized.contains(folded_)) return 2;
  if (pinyin.full.startsWith(folded_)) return 3;
  if (pinyin.initials.startsWith(folded_)) return 4;
  if (pinyin.full.contains(folded_)) return 5;
  if (pinyin.initials.contains(folded_)) return 6;
  return std::nullopt;
}

QString inlineApplicationDisplayName(const InstalledApplicationRecord& record) {
  return record.appName.isEmpty() ? record.bundleId : record.appName;
}

QList<InstalledApplicationRecord>
rankedInlineApplications(const QList<InstalledApplicationRecord>& candidates, const QString& query,
                         qsizetype limit) {
  const auto parsed = InlineApplicationQuery::make(query);
  if (!parsed || limit <= 0) return {};
  struct Match {
    int rank;
    QString name;
    // Points into `candidates`, which outlives the matches; records are copied only once they make
    // the result.
    const InstalledApplicationRecord* record;
  };
  std::vector<Match> matches;
  for (const InstalledApplicationRecord& record : candidates) {
    if (const auto rank = parsed->rank(record))
      matches.push_back({*rank, inlineApplicationDisplayName(record), &record});
  }
  // The stable sort keeps the given order for records equal in rank and name.
  std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    return text::localizedStandardCompare(a.name, b.name) < 0;
  });
  QList<InstalledApplicationRecord> out;
  for (const Match& match : matches) {
    if (out.size() >= limit) break;
    out.append(*match.record);
  }
  return out;
}

std::optional<QString> movedInlineSelection(const QStringList& ids,
                                            const std::optional<QString>& selected, int step) {
  if (ids.isEmpty()) return std::nullopt;
  const qsizetype found = selected ? ids.indexOf(*selected) : -1;
  // A missing or unlisted selection counts as index 0, so a step of 1 then lands on the second id.
  const qsizetype current = found < 0 ? 0 : found;
  const qsizetype count = ids.size();
  // The remainder of a negative number is negative in C++, so count is added before the second
  // one: with 3 ids, index 0 and step -1 give -1, then 2.
  const qsizetype next = ((current + step) % count + count) % count;
  return ids.at(next);
}

} // namespace olvu
