#pragma once

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <optional>

namespace olvu {

// The fills and borders of one file-search row in its state. Selection outranks hover.
struct FileSearchResultRowStyle {
  // The icon tile behind the file's icon.
  QColor tileFill;
  QColor tileBorder;
  double tileBorderWidth = 0;
  // The card: a gradient from the top-leading to the bottom-trailing corner, and its border.
  QColor cardGradientStart;
  QColor cardGradientEnd;
  QColor cardBorder;
  double cardBorderWidth = 0;

  static FileSearchResultRowStyle forState(bool selected, bool hovered, const QColor& accent);
};

// The row's date line: none without a date; else the date in the locale's abbreviated form
// with the short time, in the user's time zone ("Dec 15, 2026 8:05 AM").
std::optional<QString> fileSearchModifiedDateText(const std::optional<QDateTime>& date,
                                                  const QLocale& locale);

} // namespace olvu
