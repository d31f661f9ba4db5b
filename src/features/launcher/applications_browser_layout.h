#pragma once

#include "search/application_browser_records.h"
#include "search/application_browser_today.h"

#include <QList>
#include <QString>

namespace olvu {

// The applications browser's list as it is drawn: the rows in the browser's order with the
// headings that group them, and where each line sits.
namespace ApplicationsBrowserLayout {

inline constexpr int kWidth = 340;
inline constexpr int kSearchHeight = 46;
inline constexpr int kTabsHeight = 34;
inline constexpr int kHeadingHeight = 26;
inline constexpr int kRowHeight = 40;
inline constexpr int kIconSide = 28;
inline constexpr int kMargin = 10;
inline constexpr double kCornerRadius = 16;

struct Line {
  enum class Kind { Heading, Row };
  Kind kind = Kind::Row;
  // A heading's text (a string-table key, or a letter); empty for a row.
  QString heading;
  // A row's place in the rows; -1 for a heading.
  qsizetype row = -1;
  int top = 0; // from the top of the list
  int height = 0;
};

// The lines for `rows` in `order`. Recent usage with today's section shown: today's
// installs and updates (first in that order) under "今日安装或更新", the rest under "最近使用"
// when there were any today. Alphabetical: a heading per initial letter. Usage frequency:
// no headings.
QList<Line> lines(const QList<InstalledApplicationBrowserEntry>& rows,
                  QuickPasteApplicationSortOption order, bool showTodaySection,
                  const CalendarDay& today);

// The list's height.
int contentHeight(const QList<Line>& lines);
// The line whose row is `row`, or -1.
qsizetype lineOfRow(const QList<Line>& lines, qsizetype row);
// The scroll offset that shows `line` whole, moving `offset` as little as possible.
int offsetShowing(const Line& line, int offset, int viewportHeight);

} // namespace ApplicationsBrowserLayout
} // namespace olvu
