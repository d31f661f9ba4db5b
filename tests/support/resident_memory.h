#pragma once

#include <QString>
#include <QtGlobal>

namespace olvu::test {

// Resident kilobytes of this process's mappings, from /proc/self/smaps; -1 when no mapping
// is concerned (or smaps cannot be read).
// The mapping that holds `at`.
qint64 residentKilobytesAt(const void* at);
// The mappings of files in `folder` (unlinked ones too).
qint64 residentKilobytesOfFilesIn(const QString& folder);

} // namespace olvu::test
