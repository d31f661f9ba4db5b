#pragma once

#include <memory>

namespace olvu {

class AppModel;
class ClipboardHistoryFeature;
class ClipboardRecording;
namespace persistence {
class ModelContainer;
}

// Wires the history to the app around it: the store's write gate, the item files of the
// previews, the PNG copies of pictures, the cards and the disk-space guard.
void installClipboardHistory(AppModel& model, ClipboardHistoryFeature& history);

// The recording state over the model's clipboard monitor, clock, defaults and published
// states; `store` is the store about to be attached.
std::unique_ptr<ClipboardRecording>
makeClipboardRecording(AppModel& model, const persistence::ModelContainer* store);

} // namespace olvu
