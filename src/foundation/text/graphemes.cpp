#include "foundation/text/graphemes.h"

#include <QTextBoundaryFinder>

namespace olvu::text {
namespace {

// Calls `visit(start, end)` for each cluster until it returns false.
template <typename Visit> void forEachGrapheme(const QString& text, Visit visit) {
  if (text.isEmpty()) return;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype start = 0;
  while (true) {
    const qsizetype end = finder.toNextBoundary();
    if (end < 0 || end <= start) return;
    if (!visit(start, end)) return;
    start = end;
  }
}

} // namespace

qsizetype graphemeCount(const QString& text) {
  qsizetype count = 0;
  forEachGrapheme(text, [&](qsizetype, qsizetype) {
    ++count;
    return true;
  });
  return count;
}

QString graphemePrefix(const QString& text, qsizetype count) {
  if (count <= 0) return {};
  // The boundary finder works over its whole text, so a short prefix of a long text is cut
  // from a window first. A boundary depends only on what precedes it and the character
  // after it, so one found before the window's end is final.
  const qsizetype window = count * 8 + 64;
  if (text.size() > window) {
    // Never end the window between the halves of a surrogate pair.
    const QString head = text.left(text.at(window - 1).isHighSurrogate() ? window - 1 : window);
    const QString cut = graphemePrefix(head, count);
    if (cut.size() < head.size()) return cut;
  }
  qsizetype cut = 0;
  qsizetype seen = 0;
  forEachGrapheme(text, [&](qsizetype, qsizetype end) {
    cut = end;
    return ++seen < count;
  });
  return text.left(cut);
}

QStringList graphemes(const QString& text) {
  QStringList result;
  forEachGrapheme(text, [&](qsizetype start, qsizetype end) {
    result.append(text.mid(start, end - start));
    return true;
  });
  return result;
}

} // namespace olvu::text
