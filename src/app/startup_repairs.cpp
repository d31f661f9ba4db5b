/*
 * Three independent checks edit the settings in place, so one call can repair several limits, and
 * a second call finds no zeros and returns false.
 */
#include "app/startup_repairs.h"

namespace olvu {

bool repairZeroSearchLimits(AppSettings& settings) {
  bool changed = false;
  if (settings.maxIndexedFileSizeMB == 0) {
    settings.maxIndexedFileSizeMB = 20;
    settings.enableFileContentSearch = true;
    changed = true;
  }
  if (settings.maxOCRImageSizeMB == 0) {
    settings.maxOCRImageSizeMB = 10;
    settings.enableOCRSearch = true;
    changed = true;
  }
  if (settings.maxOCRPDFPageCount == 0) {
    settings.maxOCRPDFPageCount = 15;
    changed = true;
  }
  return changed;
}

} // namespace olvu
