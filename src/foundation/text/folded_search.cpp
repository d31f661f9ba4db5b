#include "foundation/text/folded_search.h"

#include <QTextBoundaryFinder>

#include <vector>

namespace olvu::text {
namespace {

// The folded text with, for each of its UTF-16 units, the unfolded cluster it came from.
struct FoldedText {
  QString text;
  std::vector<qsizetype> clusterStart; // per folded unit
  std::vector<qsizetype> clusterEnd;   // per folded unit
};

FoldedText foldByCluster(const QString& text, FoldOption options, const QString& localeId) {
  FoldedText out;
  out.text.reserve(text.size());
  out.clusterStart.reserve(text.size());
  out.clusterEnd.reserve(text.size());
  // ASCII folds without ICU (lower case; no marks, no width forms), except under the Turkic
  // rules, where "I" folds to a dotless i.
  const bool asciiShortcut = !isTurkicFoldLocale(localeId);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = finder.toNextBoundary();
    if (end <= start) end = text.size();
    const QStringView cluster = QStringView(text).sliced(start, end - start);
    if (asciiShortcut && cluster.size() == 1 && cluster.front().unicode() < 0x80) {
      const QChar c = cluster.front();
      out.text.append(hasOption(options, FoldOption::CaseInsensitive) ? c.toLower() : c);
    } else {
      out.text.append(folded(cluster.toString(), options, localeId));
    }
    out.clusterStart.resize(out.text.size(), start);
    out.clusterEnd.resize(out.text.size(), end);
    start = end;
  }
  return out;
}

} // namespace

std::optional<TextRange> foldedFind(const QString& text, const QString& query, FoldOption options,
                                    const QString& localeId) {
  const QString needle = folded(query, options, localeId);
  if (needle.isEmpty() || text.isEmpty()) return std::nullopt;
  const FoldedText haystack = foldByCluster(text, options, localeId);
  const qsizetype at = haystack.text.indexOf(needle);
  if (at < 0) return std::nullopt;
  const qsizetype last = at + needle.size() - 1;
  const qsizetype start = haystack.clusterStart[static_cast<size_t>(at)];
  const qsizetype end = haystack.clusterEnd[static_cast<size_t>(last)];
  return TextRange{start, end - start};
}

} // namespace olvu::text
