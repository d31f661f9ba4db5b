/*
 * Runs the repair of zeroed search limits over a table of settings and compares its return value
 * and all five fields afterwards.
 */
#include "app/startup_repairs.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Exactly 0 becomes 20, 10 or 15; -1 and small values stay. Replacing the file or OCR image limit
// also switches that search on, while replacing the page count does not: the fourth row keeps its
// OCR search off.
TEST(StartupRepairsTest, OnlyZeroLimitsAreReplaced) {
  struct Case {
    qint64 fileSize, ocrSize, pdfPages;
    bool fileSearch, ocrSearch;
    qint64 wantFileSize, wantOcrSize, wantPdfPages;
    bool wantFileSearch, wantOcrSearch, changed;
  } cases[] = {
      {0, 10, 15, false, true, 20, 10, 15, true, true, true},
      {-1, 10, 15, false, true, -1, 10, 15, false, true, false},
      {20, 0, 15, true, false, 20, 10, 15, true, true, true},
      {20, 10, 0, true, false, 20, 10, 15, true, false, true},
      {5, 3, 2, false, false, 5, 3, 2, false, false, false},
  };
  for (const auto& c : cases) {
    AppSettings settings;
    settings.maxIndexedFileSizeMB = c.fileSize;
    settings.maxOCRImageSizeMB = c.ocrSize;
    settings.maxOCRPDFPageCount = c.pdfPages;
    settings.enableFileContentSearch = c.fileSearch;
    settings.enableOCRSearch = c.ocrSearch;
    EXPECT_EQ(repairZeroSearchLimits(settings), c.changed);
    EXPECT_EQ(settings.maxIndexedFileSizeMB, c.wantFileSize);
    EXPECT_EQ(settings.maxOCRImageSizeMB, c.wantOcrSize);
    EXPECT_EQ(settings.maxOCRPDFPageCount, c.wantPdfPages);
    EXPECT_EQ(settings.enableFileContentSearch, c.wantFileSearch);
    EXPECT_EQ(settings.enableOCRSearch, c.wantOcrSearch);
  }
}

} // namespace
} // namespace olvu
