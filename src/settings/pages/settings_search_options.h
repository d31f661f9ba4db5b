#pragma once

#include "settings/shell/settings_dropdown_option.h"

#include <QList>

namespace olvu {

// The search page's choices: indexed file size 5/10/20/50 MB, OCR image size 5/10/20 MB,
// OCR PDF pages 5/10/15/20 and the six translation languages, each in its own language.
QList<SettingsDropdownOption> indexedFileSizeDropdownOptions();
QList<SettingsDropdownOption> ocrImageSizeDropdownOptions();
QList<SettingsDropdownOption> ocrPDFPageDropdownOptions();
QList<SettingsDropdownOption> translationTargetLanguageDropdownOptions();

} // namespace olvu
