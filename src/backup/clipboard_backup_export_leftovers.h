#pragma once

#include <QString>

namespace olvu {

// The export to `target` underway, kept in the user defaults until it answers: a process killed
// meanwhile leaves its hidden staging folder beside the target, removed at the next start. The
// mark goes only once nothing of that export is left, so a start that could not remove it
// tries again at the next one.
inline constexpr char kClipboardBackupExportInProgressKey[] = "olvu.backup.exportInProgress";

struct ClipboardBackupExportLeftovers {
  int removed = 0;
  // Staging folders of the export that are still there (a removal that failed).
  int remaining = 0;
};

// True for what a staging folder of ours may hold when the export was cut short: the archive
// ("archive.zip") or the temporary file the zip library writes it through first
// ("archive.zip." and six characters).
bool isClipboardBackupStagedArchiveName(const QString& name);

// Removes the hidden staging folders an export to `target` left beside it ("." + the target's
// file name + "." + six characters, holding nothing but files of the staged archive); anything
// else is left alone. File work: off the GUI thread.
ClipboardBackupExportLeftovers removeClipboardBackupExportLeftovers(const QString& target);

} // namespace olvu
