#pragma once

#include "foundation/error.h"

#include <QString>

#include <expected>

namespace olvu {

// Zips `folder` so that the archive holds the folder itself (its name as the one top-level
// entry) with everything below it. The archive is written to a temporary file beside
// `archivePath` and moved over it only when complete, so a failure leaves whatever was there
// untouched and no partial archive.
std::expected<void, Error> zipFolderKeepingParent(const QString& folder,
                                                  const QString& archivePath);

} // namespace olvu
