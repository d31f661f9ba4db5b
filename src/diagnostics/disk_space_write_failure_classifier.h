#pragma once

#include "foundation/error.h"

namespace olvu::DiskSpaceWriteFailureClassifier {

// True when the error, or one reachable through its underlying and detailed errors, means the
// disk is full: File code 640, POSIX 28 (ENOSPC), SQLite 13 (SQLITE_FULL), or a description
// naming a full disk. Each error object is examined once, so chains that loop end.
bool isOutOfSpace(const Error& error);

} // namespace olvu::DiskSpaceWriteFailureClassifier
