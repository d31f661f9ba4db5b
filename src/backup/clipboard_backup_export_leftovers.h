#pragma once

#include <QString>

namespace olvu {

// The export to `target` underway, kept in the user defaults until it answers: a process killed
// meanwhile leaves its hidden staging folder beside the target, removed at the next start.
inline constexpr char kClipboardBackupExportInProgressKey[] = "olvu.backup.exportInProgress";

// Removes the hidden staging folders an export to `target` left beside it ("." + the target's
// file name + "." + six characters, holding nothing but the partial "archive.zip"); anything
// else is left alone. Answers how many went. File work: off the GUI thread.
int removeClipboardBackupExportLeftovers(const QString& target);

} // namespace olvu
