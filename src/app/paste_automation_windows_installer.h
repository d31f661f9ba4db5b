#pragma once

#include "features/onboarding/permission_guide.h"

#include <QRect>

#include <memory>
#include <optional>

namespace olvu {

class AppModel;
class PasteAutomationWindows;

// The paste automation's permission windows for the running app: the prompt, the guide and
// the assistant that floats its card beside Olvu's authorization page (the page that, on
// X11, says what posting keys needs) until posting works.
std::unique_ptr<PasteAutomationWindows> makePasteAutomationWindows(AppModel& model);
// The clicked control the next guide's card flies out of.
void setPasteAutomationGuideSource(PasteAutomationWindows& windows,
                                   std::optional<QRect> sourceFrame);
// The guide's card for one permission beside the authorization page, flying out of
// `sourceFrame` (the settings page's button), with no check and no callback.
void presentPermissionGuide(PasteAutomationWindows& windows, PermissionGuidePanel panel,
                            std::optional<QRect> sourceFrame);
// The shared guide for the screen-capture grant, with no source: it opens the authorization
// page and floats its card beside it.
void presentScreenRecordingGuide(PasteAutomationWindows& windows);

} // namespace olvu
