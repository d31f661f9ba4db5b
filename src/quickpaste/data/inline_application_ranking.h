#pragma once

#include "search/application_browser_records.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// How well an installed application matches what the user typed in the search bar's
// application mode: 0 (the folded name is the query) to 6 (the pinyin initials contain it);
// none when it does not match. Wildcard queries ("*" one character, "**" two or more, the
// full-width asterisk too) rank only 2 (name), 5 (full pinyin) or 6 (initials).
class InlineApplicationQuery {
public:
  // None for a query that is empty once trimmed.
  static std::optional<InlineApplicationQuery> make(const QString& query);

  std::optional<int> rank(const InstalledApplicationRecord& record) const;

private:
  bool wildcardFinds(const QString& text) const;

  QString folded_;   // the trimmed query, folded for case and diacritics and lower-cased
  QString wildcard_; // the trimmed query with "*" for the full-width asterisk, when it has one
  bool isWildcard_ = false;
  std::optional<QRegularExpression> expression_;
};

// The matching records, best rank first, ties by the file manager's name order, then in
// the order given; at most `limit`.
QList<InstalledApplicationRecord>
rankedInlineApplications(const QList<InstalledApplicationRecord>& candidates, const QString& query,
                         qsizetype limit);

// A record's display name: its name, or its bundle id when the name is empty.
QString inlineApplicationDisplayName(const InstalledApplicationRecord& record);

// The selection after an arrow key: `step` places on from the selected id (the first id
// when none is selected or it is not listed), wrapping around; none for an empty list.
std::optional<QString> movedInlineSelection(const QStringList& ids,
                                            const std::optional<QString>& selected, int step);

} // namespace olvu
