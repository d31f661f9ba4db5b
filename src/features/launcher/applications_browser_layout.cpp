/*
 * Turns the ordered application rows into one stack of headings and rows with pixel positions, and
 * answers the scrolling questions about that stack. The rows are walked once with a running top,
 * so lines touch without gaps; the other functions work from the finished list and keep no state.
 */
#include "features/launcher/applications_browser_layout.h"

#include <algorithm>

namespace olvu::ApplicationsBrowserLayout {

namespace {

bool isToday(const InstalledApplicationBrowserEntry& row, const CalendarDay& today) {
  return isNewInstallOn(row, today) || isUpdatedOn(row, today);
}

} // namespace

QList<Line> lines(const QList<InstalledApplicationBrowserEntry>& rows,
                  QuickPasteApplicationSortOption order, bool showTodaySection,
                  const CalendarDay& today) {
  QList<Line> out;
  int top = 0;
  auto heading = [&](const QString& text) {
    out.append({Line::Kind::Heading, text, -1, top, kHeadingHeight});
    top += kHeadingHeight;
  };
  // Testing the first row is enough because today's installs and updates come first in this order;
  // without one there, recent usage gets no headings.
  const bool todaySection = order == QuickPasteApplicationSortOption::RecentUsage &&
                            showTodaySection && !rows.isEmpty() && isToday(rows.front(), today);
  QString lastLetter;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const InstalledApplicationBrowserEntry& row = rows[i];
    if (todaySection) {
      if (i == 0)
        heading(QStringLiteral("今日安装或更新"));
      else if (isToday(rows[i - 1], today) && !isToday(row, today))
        heading(QStringLiteral("最近使用"));
    } else if (order == QuickPasteApplicationSortOption::Alphabetical) {
      const QString letter = row.initialLetter.isEmpty() ? QStringLiteral("#") : row.initialLetter;
      // Rows A, A, B give heading A at 0, rows at 26 and 66, then heading B at 106.
      if (i == 0 || letter != lastLetter) heading(letter);
      lastLetter = letter;
    }
    out.append({Line::Kind::Row, {}, i, top, kRowHeight});
    top += kRowHeight;
  }
  return out;
}

int contentHeight(const QList<Line>& lines) {
  return lines.isEmpty() ? 0 : lines.back().top + lines.back().height;
}

// Headings carry -1, so `row` must be a real row's place.
qsizetype lineOfRow(const QList<Line>& lines, qsizetype row) {
  for (qsizetype i = 0; i < lines.size(); ++i)
    if (lines[i].row == row) return i;
  return -1;
}

int offsetShowing(const Line& line, int offset, int viewportHeight) {
  if (line.top < offset) return line.top;
  // With offset 100 and a viewport of 300, a line from 400 to 440 gives offset 140.
  if (line.top + line.height > offset + viewportHeight)
    return line.top + line.height - viewportHeight;
  return offset;
}

} // namespace olvu::ApplicationsBrowserLayout
