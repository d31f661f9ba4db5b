/*
 * Converts the paste destination to and from its stored text; a missing or unknown value reads
 * back as ActiveApplication, so only "clipboard" selects the clipboard.
 */
#include "app/quick_paste_automation_policy.h"

namespace olvu {

QString toRaw(PasteDestinationMode mode) {
  return mode == PasteDestinationMode::Clipboard ? QStringLiteral("clipboard")
                                                 : QStringLiteral("activeApplication");
}

PasteDestinationMode pasteDestinationModeFromStored(const std::optional<QString>& stored) {
  return stored == QStringLiteral("clipboard") ? PasteDestinationMode::Clipboard
                                               : PasteDestinationMode::ActiveApplication;
}

} // namespace olvu
