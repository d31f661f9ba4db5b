#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The text form of an item's custom-category membership (ClipboardItem::customCategoryIDsRaw):
// each UUID once, sorted by its upper-case text, joined by "," with no blanks; the empty
// list has no text at all.
namespace QuickPasteCustomCategoryIDList {

// Keeps each UUID at its first occurrence, then sorts by the canonical text.
QList<QUuid> normalized(const QList<QUuid>& ids);

// Reads a stored text: pieces are split at ",", empty ones skipped; a piece that is not
// exactly a UUID text (no trimming) is dropped. Always normalised.
QList<QUuid> ids(const std::optional<QString>& raw);

// The stored text of a list, or none for an empty one.
std::optional<QString> rawValue(const QList<QUuid>& ids);

} // namespace QuickPasteCustomCategoryIDList
} // namespace olvu
