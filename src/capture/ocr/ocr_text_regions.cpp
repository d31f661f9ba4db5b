/*
 * Groups positioned text lines into blocks by walking them in reading order and giving each to the
 * cheapest group that accepts it, or to a new group. Acceptance rests on vertical gap, horizontal
 * alignment and text classifiers that recognise list items, citation marks, source notes and
 * headings. The order of the acceptance tests matters, since the first one that decides ends the
 * matter. A group's rectangle and lines grow as it takes lines in, so earlier choices influence
 * later ones and no line is moved afterwards. Thresholds pair a share of a height or width with
 * fixed limits in points.
 */
#include "capture/ocr/ocr_text_regions.h"

#include "foundation/text/character_properties.h"
#include "foundation/text/graphemes.h"
#include "foundation/text/trimming.h"

#include <algorithm>
#include <cmath>

namespace olvu {

namespace {

QString trimmed(const QString& text) {
  return text::trimmedWhitespaceAndNewlines(text);
}

// Counts runs of non-blank characters, so text written without spaces is one word whatever its
// length.
qsizetype wordCount(const QString& text) {
  qsizetype count = 0;
  bool inWord = false;
  for (const char32_t c : text.toUcs4()) {
    const bool space = text::isWhitespaceOrNewline(c);
    if (!space && !inWord) ++count;
    inWord = !space;
  }
  return count;
}

QString fromScalar(char32_t c) {
  return QString::fromUcs4(&c, 1);
}

// Two UTF-16 units are enough to hold a surrogate pair, so the first scalar is never cut in half.
// Gives 0 for an empty cluster.
char32_t firstScalar(const QString& cluster) {
  const auto scalars = cluster.left(2).toUcs4();
  return scalars.isEmpty() ? 0 : scalars.front();
}

// A character (grapheme cluster) is a number when its first scalar has a numeric value.
bool isNumberCharacter(const QString& cluster) {
  return !cluster.isEmpty() && text::isNumericCharacter(firstScalar(cluster));
}

double width(const OCRRecognizedTextRegion& r) {
  return r.rect.width();
}
double height(const OCRRecognizedTextRegion& r) {
  return r.rect.height();
}

} // namespace

// Tops at 100 and 103 count as one row, so the smaller left edge wins; at 100 and 105 the higher
// one comes first.
bool isBeforeInReadingOrder(const OCRRecognizedTextRegion& a, const OCRRecognizedTextRegion& b) {
  const double dy = a.rect.top() - b.rect.top();
  if (std::abs(dy) > 4) return a.rect.top() < b.rect.top();
  return a.rect.left() < b.rect.left();
}

namespace {

// Stable insertion sort: safe with the reading-order comparison, which is not a strict weak
// ordering across chains of nearly level rows. Line counts are small.
std::vector<OCRRecognizedTextRegion> inReadingOrder(std::vector<OCRRecognizedTextRegion> items) {
  for (std::size_t i = 1; i < items.size(); ++i) {
    std::size_t j = i;
    // Stops at the first neighbour that the item does not precede, so equal items keep their
    // order.
    while (j > 0 && isBeforeInReadingOrder(items[i], items[j - 1]))
      --j;
    if (j != i) std::rotate(items.begin() + j, items.begin() + i, items.begin() + i + 1);
  }
  return items;
}

} // namespace

// Accepts short numeric marks such as [12] or (3). The limit of 8 characters applies to the text
// as given, with its brackets and any surrounding blanks; brackets need not be paired.
bool isInlineCitationLine(const QString& text) {
  const qsizetype length = text::graphemeCount(text);
  if (length < 1 || length > 8) return false;
  QString inner = trimmed(text);
  static const QString brackets = QStringLiteral("[]()（）");
  while (!inner.isEmpty() && brackets.contains(inner.front()))
    inner.remove(0, 1);
  while (!inner.isEmpty() && brackets.contains(inner.back()))
    inner.chop(1);
  inner = trimmed(inner);
  if (inner.isEmpty()) return false;
  const QStringList characters = text::graphemes(inner);
  return std::all_of(characters.begin(), characters.end(), isNumberCharacter);
}

// One to three digits, a mark, then a blank or the end: "12. Text" and "3)" pass, while "3.5"
// fails at the 5 and "2024. Text" has too many digits.
bool isOrderedListItemLine(const QString& text) {
  const QStringList characters = text::graphemes(trimmed(text));
  qsizetype digits = 0;
  while (digits < characters.size() && isNumberCharacter(characters[digits]))
    ++digits;
  if (digits < 1 || digits > 3 || digits == characters.size()) return false;
  static const QStringList marks{QStringLiteral("."), QStringLiteral(")"), QStringLiteral("、"),
                                 QStringLiteral("．")};
  if (!marks.contains(characters[digits])) return false;
  const qsizetype next = digits + 1;
  return next == characters.size() || text::isWhitespaceOrNewline(firstScalar(characters[next]));
}

bool isBulletListItemLine(const QString& text) {
  const QStringList characters = text::graphemes(trimmed(text));
  if (characters.isEmpty()) return false;
  static const QString bullets = QStringLiteral("•·‣⁃◦▪▫■□●○-–—*");
  // Every scalar of the first character must be a bullet, so a bullet carrying a combining mark is
  // refused.
  for (const auto c : characters.front().toUcs4()) {
    if (!bullets.contains(fromScalar(c))) return false;
  }
  if (characters.size() == 1) return true;
  const QString& second = characters[1];
  const char32_t c = firstScalar(second);
  // The blank after a bullet may be missing: "•Text" and "-5" pass, "--" does not.
  if (text::isWhitespaceOrNewline(c) || QChar::isLetter(c)) return true;
  return isNumberCharacter(second);
}

// Accepts a bracketed note of 4 to 44 characters and at most five words, such as "(Source: field
// data)". Both brackets must be of the same kind, ASCII or full width.
bool isParenthesizedSourceNoteLine(const QString& text) {
  const QString line = trimmed(text);
  const qsizetype length = text::graphemeCount(line);
  if (length <= 3 || length >= 45) return false;
  const bool ascii = line.startsWith(u'(') && line.endsWith(u')');
  const bool fullWidth = line.startsWith(u'（') && line.endsWith(u'）');
  if (!ascii && !fullWidth) return false;
  const QString inner = trimmed(line.mid(1, line.size() - 2));
  if (inner.isEmpty() || wordCount(inner) > 5) return false;
  static const QString allowed = QStringLiteral(".&+-:/");
  for (const char32_t c : inner.toUcs4()) {
    const bool letter = QChar::isLetter(c) || QChar::isMark(c);
    const bool digit = QChar::isDigit(c);
    // Blanks are allowed inside the note, but line and paragraph breaks are not.
    const bool blank = text::isWhitespaceOrNewline(c) && c != u'\n' && c != u'\r' && c != 0x2028 &&
                       c != 0x2029 && c != 0x85 && c != 0x0B && c != 0x0C;
    const bool symbol = c < 0x80 && allowed.contains(QChar(c));
    if (!letter && !digit && !blank && !symbol) return false;
  }
  return true;
}

// Anything of at most eight words without closing punctuation passes: "Chapter 3" does, "It
// ended." does not. Callers add size and distance tests, since the text alone would also admit a
// paragraph's short last line.
bool isStandaloneHeadingLine(const QString& text) {
  if (text.isEmpty() || wordCount(text) > 8) return false;
  const auto scalars = text.right(2).toUcs4();
  static const QString closing = QStringLiteral(".。!！?？,，;；:：-–—");
  return !closing.contains(fromScalar(scalars.back()));
}

// Keeps a small footnote mark from setting the position and height against which the next line is
// measured.
const OCRRecognizedTextRegion& OCRTextRegionGroup::layoutReferenceLine() const {
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    if (!isInlineCitationLine(trimmed(it->text))) return *it;
  }
  return lines.back();
}

double
OCRTextRegionGroup::representativeLineHeight(const std::vector<OCRRecognizedTextRegion>& lines) {
  if (lines.empty()) return 12;
  std::vector<double> heights;
  for (const auto& line : lines) {
    if (!isInlineCitationLine(trimmed(line.text))) heights.push_back(line.sourceLineHeight);
  }
  if (heights.empty()) {
    for (const auto& line : lines)
      heights.push_back(line.sourceLineHeight);
  }
  std::sort(heights.begin(), heights.end());
  // Heights 10, 12, 14 and 30 give index 1, hence 12: one oversized line does not shift the
  // result.
  return heights[(heights.size() - 1) / 2];
}

// The gap is the caller's, taken from the reference line's bottom. With a group 600 wide and
// heights of 12 and 10, a note may lie up to 12 below, be 270 wide and start 48 to either side;
// overlapping the group replaces the last condition.
bool shouldAttachTrailingSourceNote(const OCRRecognizedTextRegion& line,
                                    const OCRTextRegionGroup& group, double verticalGap) {
  if (!isParenthesizedSourceNoteLine(line.text) || verticalGap < 0) return false;
  const double r = OCRTextRegionGroup::representativeLineHeight(group.lines);
  const double w = group.rect.width();
  const bool closeBelow = verticalGap <= std::max(std::max(r, height(line)) * 0.9, 12.0);
  const bool narrow = std::max(width(line), 1.0) <= std::max(0.45 * w, 220.0);
  const bool aligned = std::abs(line.rect.left() - group.rect.left()) <= std::max(0.08 * w, 18.0) ||
                       line.rect.intersects(group.rect);
  return closeBelow && narrow && aligned;
}

// Decides whether a line may join a group. Hard limits come first, then the cases that accept or
// refuse by kind of text, and plain alignment last.
bool shouldMergeTextRegion(const OCRRecognizedTextRegion& line, const OCRTextRegionGroup& group) {
  const OCRRecognizedTextRegion& ref = group.layoutReferenceLine();
  const double h = std::max(height(ref), height(line));
  const double gap = line.rect.top() - ref.rect.bottom();
  const double r = OCRTextRegionGroup::representativeLineHeight(group.lines);
  const double w = group.rect.width();
  const QString text = trimmed(line.text);

  // Lines of equal height on one row have a gap of -h, so neighbouring columns stay apart.
  if (gap < -0.55 * h) return false;
  // For h = 20 the gap may reach 17; the ceiling of 30 takes over for tall lines, as at h = 40,
  // where 0.85 h would be 34.
  if (gap > std::min(std::max(0.85 * h, 12.0), 30.0)) return false;
  if (gap >= 0 && (isOrderedListItemLine(text) || isBulletListItemLine(text))) return false;
  // A small mark close below joins without any alignment test, wherever it sits across the group.
  // One too wide or too far goes on to the general tests.
  if (gap >= 0 && isInlineCitationLine(text)) {
    if (gap <= std::max(std::max(r, height(line)) * 0.85, 10.0) &&
        width(line) <= std::max(0.08 * w, 34.0))
      return true;
  }
  if (shouldAttachTrailingSourceNote(line, group, gap)) return true;
  if (gap >= 0 && group.lines.size() == 1 &&
      isStandaloneHeadingLine(trimmed(group.lines.front().text)) &&
      text::graphemeCount(text) >= 36) {
    // A long, much wider line under a heading starts a paragraph of its own.
    if (gap <= std::max(0.7 * h, 18.0) &&
        std::max(width(line), 1.0) >= 1.75 * std::max(width(group.lines.front()), 1.0))
      return false;
  }
  // The minimum gap spares a paragraph's tightly set last line: at h = 20 it is 3.2.
  if (group.lines.size() > 1 && gap >= std::max(0.16 * h, 3.0) && isStandaloneHeadingLine(text) &&
      !isInlineCitationLine(text)) {
    // A short or taller line after a paragraph is a heading of its own.
    if (gap <= std::max(1.25 * h, 20.0)) {
      const double lw = std::max(width(line), 1.0);
      const double gw = std::max(w, 1.0);
      // In a group 500 wide, a line of 200 is split off by its width alone; one of 280 only if it
      // is at least 1.12 times the usual line height.
      if (1.65 * lw <= gw && (lw <= 0.48 * gw || height(line) >= 1.12 * r)) return false;
    }
  }
  // A line wholly below the group does not intersect it, so its overlap is 0 and the edges or
  // centres decide.
  const QRectF intersection = group.rect.intersected(line.rect);
  const double overlap = (intersection.isValid() ? intersection.width() : 0.0) /
                         std::max(std::min(width(line), w), 1.0);
  const double m = std::max(w, width(line));
  // At a width of 200 the edges may differ by 84; narrow text gets at least 42 and wide text at
  // most 120.
  const double tolerance = std::clamp(0.42 * m, 42.0, 120.0);
  if (overlap >= 0.2 || std::abs(group.rect.left() - line.rect.left()) <= tolerance ||
      std::abs(group.rect.right() - line.rect.right()) <= tolerance)
    return true;
  return std::abs(group.rect.center().x() - line.rect.center().x()) <= std::max(0.45 * m, 64.0);
}

// Distance below the group weighs most: 5 below, 10 off at the left and 20 off at the centre cost
// 20 + 10 + 4 = 34. The strict comparison keeps the earlier group on a tie. Empty when no group
// accepts the line.
std::optional<std::size_t> bestTextRegionGroupIndex(const OCRRecognizedTextRegion& line,
                                                    const std::vector<OCRTextRegionGroup>& groups) {
  std::optional<std::size_t> best;
  double bestCost = 0;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const OCRTextRegionGroup& group = groups[i];
    if (!shouldMergeTextRegion(line, group)) continue;
    const double cost = 4 * std::max(line.rect.top() - group.rect.bottom(), 0.0) +
                        std::abs(line.rect.left() - group.rect.left()) +
                        0.2 * std::abs(line.rect.center().x() - group.rect.center().x());
    if (!best || cost < bestCost) {
      best = i;
      bestCost = cost;
    }
  }
  return best;
}

std::vector<OCRRecognizedTextRegion>
groupedTextRegions(const std::vector<OCRRecognizedTextRegion>& lines) {
  std::vector<OCRTextRegionGroup> groups;
  // Sorting first lets a line meet the groups formed by the lines above it.
  for (const OCRRecognizedTextRegion& line : inReadingOrder(lines)) {
    if (const auto index = bestTextRegionGroupIndex(line, groups)) {
      OCRTextRegionGroup& group = groups[*index];
      group.lines.push_back(line);
      group.rect = group.rect.united(line.rect);
    } else {
      groups.push_back({{line}, line.rect});
    }
  }
  std::vector<OCRRecognizedTextRegion> blocks;
  for (const OCRTextRegionGroup& group : groups) {
    QStringList texts;
    for (const auto& line : group.lines)
      texts.append(line.text);
    blocks.push_back({texts.join(u' '), group.rect,
                      std::max(OCRTextRegionGroup::representativeLineHeight(group.lines), 1.0)});
  }
  // Sorted again because a group's rectangle may have grown to the left or upwards since its first
  // line set its place.
  return inReadingOrder(std::move(blocks));
}

} // namespace olvu
