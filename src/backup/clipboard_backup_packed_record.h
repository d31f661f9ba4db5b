#pragma once

#include "backup/clipboard_backup_record.h"

#include <QByteArray>

namespace olvu {

// A record without its payload bytes, packed while an archive is merged: texts as UTF-8 in
// one block, so 100k records waiting for the merge cost about what their texts weigh, not a
// UTF-16 copy of each plus an allocation per string. Payload fields are not kept.
QByteArray packClipboardBackupRecord(const ClipboardBackupRecord& record);
ClipboardBackupRecord unpackClipboardBackupRecord(const QByteArray& packed);

} // namespace olvu
