/*
 * Grades how well file names match the query words and orders hits by those grades. A plain word
 * is tried against a name from the strictest kind of match to the loosest, and the first that
 * holds gives the grade. Sorting grades a hit once per pattern, reduces the grades to three keys,
 * breaks ties with facts about the file, and only then cuts to the limit. Regrouping with folders
 * first is separate and uses no grades.
 */
#include "search/file_name_ranking.h"

#include "foundation/text/folding.h"
#include "foundation/text/graphemes.h"
#include "foundation/text/localized_compare.h"

#include <QFileInfo>

#include <algorithm>

namespace olvu {

namespace {

// Larger than any real offset, so taking the minimum keeps it only when nothing was found.
constexpr qint64 kNoIndex = std::numeric_limits<qint64>::max();

// Offsets count characters as the user sees them; a text of ASCII counts its units.
qint64 characterOffset(const QString& text, qsizetype unitOffset) {
  // Only the part before the offset matters. A match after one emoji of two units has unit offset
  // 2 but character offset 1.
  bool ascii = true;
  for (qsizetype i = 0; i < unitOffset && ascii; ++i)
    ascii = text[i].unicode() < 0x80;
  return ascii ? unitOffset : text::graphemeCount(text.left(unitOffset));
}

QString withoutExtension(const QString& name) {
  // The base name keeps everything before the last dot; a leading dot is no extension.
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // "archive.tar.gz" gives "archive.tar"; ".bashrc" (dot at 0) and "README" (no dot, -1) stay
  // whole.
  return dot > 0 ? name.left(dot) : name;
}

bool isLowerCase(QStringView c) {
  return text::everyScalar(c, [](char32_t s) { return QChar::isLower(s); });
}
bool isUpperCase(QStringView c) {
  return text::everyScalar(c, [](char32_t s) { return QChar::isUpper(s); });
}
bool isLetterOrNumber(QStringView c) {
  return QChar::isLetterOrNumber(text::firstScalar(c));
}

// A hit's grades over all the patterns. Because `worst` is compared first, grades 4 and 4 (worst
// 4, total 8) beat grades 0 and 6 (worst 6, total 6): one weak word outweighs one perfect word.
struct Keys {
  int worst = 0;
  int total = 0;
  qint64 best = kNoIndex;
};

} // namespace

// `pattern` must already be folded. The name is folded twice: `lowered` for comparing, `caseKept`
// for seeing humps. "bar" gives 4 in "foo-bar" and 3 in "fooBar", but none in "foobar".
std::optional<qint64> wordBoundaryMatchIndex(const QString& pattern, const QString& name) {
  const QString lowered = foldedForFileSearch(name);
  const QString caseKept =
      text::folded(name, text::FoldOption::DiacriticInsensitive, text::currentFoldLocale());
  const QList<QStringView> l = text::graphemeViews(lowered);
  const QList<QStringView> k = text::graphemeViews(caseKept);
  const QList<QStringView> q = text::graphemeViews(pattern);
  // An empty pattern would compare equal at the first position, so it is turned away here.
  if (q.isEmpty() || q.size() > l.size()) return std::nullopt;
  for (qsizetype i = 0; i + q.size() <= l.size(); ++i) {
    // An occurrence inside a word does not end the loop: "port" in "report port" is passed over at
    // 2 and accepted at 7.
    if (!std::equal(q.begin(), q.end(), l.begin() + i)) continue;
    if (i == 0) return 0;
    if (!isLetterOrNumber(l[i - 1])) return i;
    // The two foldings may give lists of different lengths, so the index is checked before `k` is
    // read.
    if (i < k.size() && isLowerCase(k[i - 1]) && isUpperCase(k[i])) return i;
  }
  return std::nullopt;
}

// `patternIndex` must be a valid index into `patterns`; it is not checked.
FileNameMatchGrade fileNameMatchQuality(const QString& name,
                                        const CompiledFileNamePatterns& patterns,
                                        qsizetype patternIndex) {
  const FileNameSearchPattern& pattern = patterns.patterns()[patternIndex];
  const QString n = foldedForFileSearch(name);
  const QString b = foldedForFileSearch(withoutExtension(name));
  // The base name is added only when it differs, which spares names without an extension a second
  // round of the same tests.
  QList<QString> c{n};
  if (b != n) c.append(b);
  const FileNameMatchForms forms = FileNameMatchForms::of(name);
  const QString* pinyinForms[] = {&forms.pinyin, &forms.compactPinyin, &forms.initials};

  if (pattern.regexPattern) {
    const auto& regex = patterns.regex(patternIndex);
    // An expression that failed to compile grades as `noMatch`.
    if (!regex) return {};
    for (const QString& text : c) {
      if (regex->containsMatch(text)) return {FileNameMatchQuality::wildcardMatch, 0};
    }
    for (const QString* text : pinyinForms) {
      if (regex->containsMatch(*text)) return {FileNameMatchQuality::pinyinSubstring, 0};
    }
    return {};
  }

  const QString& p = pattern.normalizedValue;
  // The order of the tests matters, since a name that passes a strict one would pass looser ones
  // too. For "report": "report" is exactName, "Report.txt" exactBaseName, "reports.txt"
  // namePrefix, "my-report.txt" wordBoundary at 3 and "myreport.txt" nameSubstring at 2.
  if (n == p) return {FileNameMatchQuality::exactName, 0};
  if (b != n && b == p) return {FileNameMatchQuality::exactBaseName, 0};
  for (const QString& text : c) {
    if (text.startsWith(p)) return {FileNameMatchQuality::namePrefix, 0};
  }
  // Passes the name as it came, because the folded `n` has lost the capitals that mark humps.
  if (const auto boundary = wordBoundaryMatchIndex(p, name)) {
    return {FileNameMatchQuality::wordBoundary, *boundary};
  }
  qint64 smallest = kNoIndex;
  for (const QString& text : c) {
    const qsizetype at = text.indexOf(p);
    if (at >= 0) smallest = std::min(smallest, characterOffset(text, at));
  }
  if (smallest != kNoIndex) return {FileNameMatchQuality::nameSubstring, smallest};
  // Pinyin is tried only after the name itself has failed, so a direct match outranks one through
  // pinyin.
  for (const QString* text : pinyinForms) {
    if (text->startsWith(p)) return {FileNameMatchQuality::pinyinPrefix, 0};
  }
  for (const QString* text : pinyinForms) {
    const qsizetype at = text->indexOf(p);
    if (at >= 0) smallest = std::min(smallest, characterOffset(*text, at));
  }
  if (smallest != kNoIndex) return {FileNameMatchQuality::pinyinSubstring, smallest};
  return {};
}

FileNameMatchGrade fileNameMatchQuality(const QString& name, const FileNameSearchPattern& pattern) {
  // Compiles the pattern for this one call; for many names, compile once and use the other
  // overload.
  return fileNameMatchQuality(name, CompiledFileNamePatterns({pattern}), 0);
}

QList<FileSearchResultItem> sortedFileNameResults(QList<FileSearchResultItem> hits,
                                                  const CompiledFileNamePatterns& patterns,
                                                  qsizetype limit) {
  struct Entry {
    Keys keys;
    qsizetype depth;
    QDateTime modified;
    FileSearchResultItem hit;
  };
  QList<Entry> entries;
  entries.reserve(hits.size());
  // A hit without a modified date gets this very early one, so it sorts behind hits with a later
  // date.
  const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);
  for (FileSearchResultItem& hit : hits) {
    Keys keys;
    for (qsizetype i = 0; i < patterns.patterns().size(); ++i) {
      const FileNameMatchGrade grade = fileNameMatchQuality(hit.displayName, patterns, i);
      const int number = static_cast<int>(grade.quality);
      keys.worst = std::max(keys.worst, number);
      keys.total += number;
      keys.best = std::min(keys.best, grade.index);
    }
    // "/home/a/b.txt" has three parts and so depth 4. The added 1 is the same for all hits and
    // does not change their order.
    const qsizetype depth = hit.url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts).size() + 1;
    const QDateTime modified = hit.modifiedDate.value_or(distantPast);
    // Depth and date are read from the hit above, before it is moved from.
    entries.append({keys, depth, modified, std::move(hit)});
  }
  const bool graded = !patterns.patterns().isEmpty();
  // Each test returns only when its values differ, so the comparison stays a strict ordering, as
  // std::stable_sort requires. Hits equal in all of them keep the order they arrived in.
  std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (graded) {
      if (a.keys.worst != b.keys.worst) return a.keys.worst < b.keys.worst;
      if (a.keys.total != b.keys.total) return a.keys.total < b.keys.total;
      if (a.keys.best != b.keys.best) return a.keys.best < b.keys.best;
    }
    if (a.hit.isDirectory != b.hit.isDirectory) return a.hit.isDirectory;
    if (a.modified != b.modified) return a.modified > b.modified;
    if (a.depth != b.depth) return a.depth < b.depth;
    if (const int byName = text::localizedStandardCompare(a.hit.displayName, b.hit.displayName))
      return byName < 0;
    return text::localizedStandardCompare(a.hit.path, b.hit.path) < 0;
  });
  QList<FileSearchResultItem> sorted;
  sorted.reserve(std::min(limit, entries.size()));
  // The cut comes after the full sort, so the hits dropped are the lowest ranked.
  for (Entry& entry : entries) {
    if (sorted.size() >= limit) break;
    sorted.append(std::move(entry.hit));
  }
  return sorted;
}

// Two passes over the same list with opposite tests: no hit is lost or doubled, and the order
// within each group is kept.
QList<FileSearchResultItem> foldersFirst(const QList<FileSearchResultItem>& hits) {
  QList<FileSearchResultItem> ordered;
  ordered.reserve(hits.size());
  for (const FileSearchResultItem& hit : hits) {
    if (hit.isDirectory) ordered.append(hit);
  }
  for (const FileSearchResultItem& hit : hits) {
    if (!hit.isDirectory) ordered.append(hit);
  }
  return ordered;
}

} // namespace olvu
