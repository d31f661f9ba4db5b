#pragma once

namespace olvu {

class AppModel;
class ClipboardBackupFeature;

// Wires the backup archive to the app: the file dialogs, the app lock's prompt for the export,
// the Downloads folder, the import's read budget from the store volume's free space, the
// store write gate and the refreshes after an import.
void installClipboardBackupFeature(AppModel& model, ClipboardBackupFeature& backup);

} // namespace olvu
