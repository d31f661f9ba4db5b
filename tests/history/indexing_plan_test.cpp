/*
 * Checks the planner as a plain function: facts about a file and the settings go in, and out come
 * the starting states and the flags for the work to be done. The facts are made up in the tests,
 * so no file is touched. Files are covered by a table with one row per situation, copied images by
 * a separate test, since they are planned from the settings alone.
 */
#include "history/indexing_plan.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using FS = FileTextExtractionStatus;
using OS = OCRExtractionStatus;
constexpr qint64 MB = 1'048'576;

// The first value says whether the file exists, followed by its size; the last is the kind label
// that a plan may take over.
IndexedFileFacts pdf(qint64 size) {
  return {true, size, true, OCRSourceType::Pdf, true, QStringLiteral("PDF")};
}
// The size is optional so that a case can describe an image whose size could not be read.
IndexedFileFacts image(std::optional<qint64> size) {
  return {true, size, false, OCRSourceType::Image, false, std::nullopt};
}
IndexedFileFacts text(qint64 size) {
  return {true, size, false, std::nullopt, true, QStringLiteral("Text")};
}

// Facts and settings are the input; the fields after them are the expected plan.
struct Case {
  const char* name;
  std::optional<IndexedFileFacts> facts;
  IndexingSettings settings;
  FS fileStatus;
  std::optional<QString> kind;
  OS ocrStatus;
  std::optional<OCRSourceType> source;
  // A PDF whose text may be read has the first two set, and its recognition waits for that
  // extraction. If its text is too large or content search is off, only the last is set and
  // recognition works on the file directly.
  bool extract, pdfExtraction, recognizeFile;
};

TEST(IndexingPlanTest, FileStatesFollowTheFileAndTheSettings) {
  const IndexingSettings on;
  IndexingSettings ocrOff;
  ocrOff.enableOCRSearch = false;
  IndexingSettings searchOff;
  searchOff.enableFileContentSearch = false;
  // The size rows show where the text limit lies: 10 MB, or 10,485,760 bytes, is still pending and
  // one byte more is skipped. An image of unknown size is skipped like one that is too large. A
  // missing file loses its kind but keeps its source type.
  const Case cases[] = {
      {"no url", std::nullopt, on, FS::NotNeeded, {}, OS::NotNeeded, {}, false, false, false},
      {"missing pdf",
       IndexedFileFacts{false, {}, true, OCRSourceType::Pdf, true, "PDF"},
       on,
       FS::Failed,
       {},
       OS::Failed,
       OCRSourceType::Pdf,
       false,
       false,
       false},
      {"missing txt",
       IndexedFileFacts{false, {}, false, {}, true, "Text"},
       on,
       FS::Failed,
       {},
       OS::NotNeeded,
       {},
       false,
       false,
       false},
      {"folder",
       IndexedFileFacts{true, 4096, false, {}, false, {}},
       on,
       FS::NotNeeded,
       {},
       OS::NotNeeded,
       {},
       false,
       false,
       false},
      {"pdf within limit", pdf(MB), on, FS::Pending, "PDF", OS::Pending, OCRSourceType::Pdf, true,
       true, false},
      {"pdf within limit, ocr off", pdf(MB), ocrOff, FS::Pending, "PDF", OS::NotNeeded,
       OCRSourceType::Pdf, true, true, false},
      {"pdf over text limit", pdf(11 * MB), on, FS::Skipped, "PDF", OS::Pending, OCRSourceType::Pdf,
       false, false, true},
      {"pdf, content search off", pdf(MB), searchOff, FS::NotNeeded, "PDF", OS::Pending,
       OCRSourceType::Pdf, false, false, true},
      {"text file at the limit",
       text(10 * MB),
       on,
       FS::Pending,
       "Text",
       OS::NotNeeded,
       {},
       true,
       false,
       false},
      {"text file over the limit",
       text(10 * MB + 1),
       on,
       FS::Skipped,
       "Text",
       OS::NotNeeded,
       {},
       false,
       false,
       false},
      {"image file within limit",
       image(MB),
       on,
       FS::NotNeeded,
       {},
       OS::Pending,
       OCRSourceType::Image,
       false,
       false,
       true},
      {"image file of 11,000,000 bytes",
       image(11'000'000),
       on,
       FS::NotNeeded,
       {},
       OS::Skipped,
       OCRSourceType::Image,
       false,
       false,
       false},
      {"image file, size unreadable",
       image(std::nullopt),
       on,
       FS::NotNeeded,
       {},
       OS::Skipped,
       OCRSourceType::Image,
       false,
       false,
       false},
      {"image file, ocr off",
       image(MB),
       ocrOff,
       FS::NotNeeded,
       {},
       OS::NotNeeded,
       OCRSourceType::Image,
       false,
       false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const IndexingPlan plan = IndexingPlanner::planFile(c.facts, c.settings);
    EXPECT_EQ(plan.fileTextStatus, c.fileStatus);
    EXPECT_EQ(plan.fileTextKind, c.kind);
    EXPECT_EQ(plan.ocrStatus, c.ocrStatus);
    EXPECT_EQ(plan.ocrSourceType, c.source);
    EXPECT_EQ(plan.extractText, c.extract);
    EXPECT_EQ(plan.viaPdfExtraction, c.pdfExtraction);
    EXPECT_EQ(plan.recognizeFile, c.recognizeFile);
    // This flag is for copied images, whose bytes are in the item; a plan for a file must leave it
    // unset.
    EXPECT_FALSE(plan.recognizeImage);
  }
}

TEST(IndexingPlanTest, CopiedImagesAreRecognisedWhateverTheirSizeWhenOcrIsOn) {
  IndexingSettings settings;
  IndexingPlan plan = IndexingPlanner::planImage(settings);
  EXPECT_EQ(plan.ocrStatus, OS::Pending);
  EXPECT_TRUE(plan.recognizeImage);
  EXPECT_EQ(plan.ocrSourceType, OCRSourceType::Image);

  settings.enableOCRSearch = false;
  plan = IndexingPlanner::planImage(settings);
  EXPECT_EQ(plan.ocrStatus, OS::NotNeeded);
  // Switching recognition off changes the state and the flag but keeps the source type.
  EXPECT_EQ(plan.ocrSourceType, OCRSourceType::Image);
  EXPECT_FALSE(plan.recognizeImage);
  EXPECT_EQ(plan.fileTextStatus, FS::NotNeeded);
}

} // namespace
} // namespace olvu
