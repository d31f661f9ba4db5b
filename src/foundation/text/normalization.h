#pragma once

#include <QString>

namespace olvu::text {

// Canonically composed form (NFC): "e" + U+0301 becomes "é".
QString composedNfc(const QString& text);

// Canonically decomposed form (NFD).
QString decomposedNfd(const QString& text);

} // namespace olvu::text
