#include "capture/open_pdf.h"
#include "capture/pdf_library.h"
#include "support/pages_pdf.h"
#include "support/temp_dir.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The module opens at the first PDF, never for a file refused before parsing (a suite of its
// own, so that it starts in a process that has read no PDF yet).
TEST(PdfLibraryLoading, OpensAtTheFirstPdf) {
  if (PdfLibrary::isOpen()) GTEST_SKIP() << "an earlier test in this process read a PDF";
  test::TempDir dir;
  const QString pdf = dir.file(QStringLiteral("a.pdf"));
  test::writePagesPdf(pdf, 1);
  EXPECT_FALSE(openBoundedPdf(dir.path(), 1 << 20));
  EXPECT_FALSE(openBoundedPdf(pdf, 16));
  EXPECT_FALSE(PdfLibrary::isOpen());

  EXPECT_TRUE(openBoundedPdf(pdf, 1 << 20));
  EXPECT_TRUE(PdfLibrary::isOpen());
}

TEST(OpenPdf, OpensOnlyPdfsWithinTheBound) {
  test::TempDir dir;
  const QString pdf = dir.file(QStringLiteral("three.pdf"));
  test::writePagesPdf(pdf, 3);
  const qint64 size = QFileInfo(pdf).size();
  const QString broken = dir.write(QStringLiteral("broken.pdf"), "%PDF-1.7 nothing");
  struct Case {
    const char* name;
    QString path;
    qint64 maxBytes; // 0: opened by name, unbounded
    int pages;       // 0: not opened
  };
  for (const Case& c :
       {Case{"bounded", pdf, size, 3}, Case{"one byte over", pdf, size - 1, 0},
        Case{"not a PDF", broken, 1 << 20, 0}, Case{"folder", dir.path(), 1 << 20, 0},
        Case{"by name", pdf, 0, 3}, Case{"broken by name", broken, 0, 0},
        Case{"folder by name", dir.path(), 0, 0},
        Case{"missing by name", dir.file(QStringLiteral("none.pdf")), 0, 0}}) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<PdfDocument> document =
        c.maxBytes > 0 ? openBoundedPdf(c.path, c.maxBytes) : openPdfFile(c.path);
    ASSERT_EQ(document != nullptr, c.pages > 0);
    if (!document) continue;
    EXPECT_EQ(document->pageCount(), c.pages);
    // A5 in points, drawn at the size asked for.
    EXPECT_NEAR(document->pagePointSize(2).width(), 419.5, 1.0);
    EXPECT_EQ(document->render(2, QSize(60, 85)).size(), QSize(60, 85));
  }
}

} // namespace
} // namespace olvu
