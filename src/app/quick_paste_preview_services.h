#pragma once

#include "quickpaste/preview/quick_paste_image_preview_view.h"

namespace olvu {

class AppModel;
class QuickPastePanelAssembly;
class QuickPasteCardItemEditing;

// What every item preview of the running app shares, the preview window's and the pinned
// items' alike: the model's services, the inputs from the palette and the storage settings,
// and the item actions that go through the panel (copy, save, download, reveal).
namespace QuickPastePreviewSetup {

QuickPastePreviewServices services(AppModel& model);
void dressInputs(const AppModel& model, QuickPastePreviewInputs& inputs);
// `panel` and `editing` outlive the actions.
QuickPastePreviewActions itemActions(AppModel& model, QuickPastePanelAssembly& panel,
                                     QuickPasteCardItemEditing& editing);

} // namespace QuickPastePreviewSetup
} // namespace olvu
