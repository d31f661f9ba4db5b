#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace olvu {

// The stored text form of a UUID: 36 characters, upper-case hexadecimal with hyphens,
// no braces ("E621E1F8-C36C-495A-93FC-0C247A3E6E5F").
QString uuidText(const QUuid& id);

// Parses exactly the 8-4-4-4-12 hexadecimal form (either letter case). Braces, blanks or
// any other shape give no UUID.
std::optional<QUuid> uuidFromText(QStringView text);

} // namespace olvu
