/*
 * Maps the stored paste destination to its mode; an absent value compares unequal to the text and
 * so gives ActiveApplication.
 */
#include "quickpaste/data/quick_paste_automation_policy.h"

namespace olvu {

PasteDestinationMode pasteDestinationModeFromStored(const std::optional<QString>& stored) {
  return stored == QStringLiteral("clipboard") ? PasteDestinationMode::Clipboard
                                               : PasteDestinationMode::ActiveApplication;
}

} // namespace olvu
