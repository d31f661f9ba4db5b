#include "capture/pdf_document.h"
#include "foundation/worker_pool.h"
#include "quickpaste/preview/embedded_file_preview.h"
#include "quickpaste/preview/pdf_page_view.h"
#include "support/pages_pdf.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace olvu {
namespace {

QString writePdf(const test::TempDir& dir, const QString& name, int pages) {
  const QString path = dir.file(name);
  test::writePagesPdf(path, pages);
  return path;
}

TEST(EmbeddedFilePreview, BuildsInAWindowAndLoadsAPdfOnce) {
  test::TempDir dir;
  const QUrl pdf = QUrl::fromLocalFile(writePdf(dir, QStringLiteral("a.pdf"), 3));
  EmbeddedFilePreview preview(workerPool());
  preview.resize(400, 300);
  const QUuid token = QUuid::createUuid();
  preview.setFile(pdf, token, true, false);
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.buildCount(), 0); // not in a window yet

  preview.show();
  ASSERT_TRUE(test::waitUntil([&] { return preview.pdfDocument() != nullptr; }));
  EXPECT_EQ(preview.buildCount(), 1);
  EXPECT_EQ(preview.pdfDocument()->pageCount(), 3);
  ASSERT_NE(preview.pdfView(), nullptr); // made with the first document
  preview.pdfView()->jumpToPage(1);
  EXPECT_EQ(preview.pdfView()->currentPage(), 1);

  // A new token rebuilds once, but the same document is not loaded again.
  preview.setFile(pdf, QUuid::createUuid(), true, false);
  preview.setFile(pdf, QUuid::createUuid(), true, false);
  ASSERT_TRUE(test::waitUntil([&] { return preview.buildCount() == 2; }));
  EXPECT_EQ(preview.pdfLoadCount(), 1);

  // A folder given as a PDF is not opened.
  preview.setFile(QUrl::fromLocalFile(dir.path()), token, true, false);
  ASSERT_TRUE(test::waitUntil([&] { return preview.pdfLoadCount() == 2; }));
  ASSERT_TRUE(test::waitUntil(
      [&] { return preview.pdfView()->document() == nullptr && !preview.pdfDocument(); }));
}

// A document that comes after the preview moved on to another kind of file is dropped.
TEST(EmbeddedFilePreview, APdfLeftBeforeItLoadsIsNotShown) {
  test::TempDir dir;
  const QUrl pdf = QUrl::fromLocalFile(writePdf(dir, QStringLiteral("a.pdf"), 40));
  const QUrl text = QUrl::fromLocalFile(dir.write(QStringLiteral("a.txt"), "words"));
  EmbeddedFilePreview preview(workerPool());
  preview.resize(400, 300);
  preview.show();
  preview.setFile(pdf, QUuid::createUuid(), true, false);
  ASSERT_TRUE(test::waitUntil([&] { return preview.pdfLoadCount() == 1; }));
  preview.setFile(text, QUuid::createUuid(), false, false);
  ASSERT_TRUE(test::waitUntil([&] { return preview.fileView() != nullptr; }));
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.pdfView(), nullptr);
  EXPECT_EQ(preview.pdfDocument(), nullptr);
}

} // namespace
} // namespace olvu
