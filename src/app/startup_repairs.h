#pragma once

#include "model/app_settings.h"

namespace olvu {

// Limits of zero (left by older versions) are replaced at launch: indexed file size 20 MB
// with file-content search on, OCR image size 10 MB with OCR search on, 15 PDF pages. Only
// 0 is replaced; negative and positive values stay. Returns whether anything changed.
bool repairZeroSearchLimits(AppSettings& settings);

} // namespace olvu
