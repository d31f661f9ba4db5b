#include "foundation/worker_pool.h"
#include "quickpaste/cards/quick_paste_card_cells.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QIcon>
#include <gtest/gtest.h>

namespace olvu {
namespace {

QuickPasteCardInputs card(const QString& text) {
  QuickPasteCardInputs in;
  in.item.id = QUuid::createUuid();
  in.item.plainText = text;
  return in;
}

void settle() {
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
}

// The plain look, painting on the shared worker pool.
struct PooledLooks final : QuickPasteCardLooks {
  WorkerPool* pool() const override { return &workerPool(); }
};

TEST(QuickPasteCardCells, ReadyImagesArePaintedOnTheWorkersOncePerState) {
  PooledLooks looks;
  QuickPasteCardCells cells(looks);
  int arrivals = 0;
  QObject::connect(&cells, &QuickPasteCardCells::cellChanged, [&] { ++arrivals; });
  QuickPasteCardInputs in = card(QStringLiteral("hello"));

  EXPECT_FALSE(cells.readyImage(in, 2).has_value()) << "nothing is painted on the GUI thread";
  EXPECT_FALSE(cells.readyImage(in, 2).has_value());
  settle();
  EXPECT_EQ(arrivals, 1) << "asked twice, painted once";
  const auto painted = cells.readyImage(in, 2);
  ASSERT_TRUE(painted.has_value());
  EXPECT_EQ(painted->devicePixelRatio(), 2);
  EXPECT_EQ(cells.paintCount(), 1);

  // A newer state while an older one is being painted: the older image never counts as the
  // newer, and the card keeps showing its last image meanwhile.
  in.isSelected = true;
  const auto whileRepainting = cells.readyImage(in, 2);
  ASSERT_TRUE(whileRepainting.has_value());
  EXPECT_EQ(whileRepainting->cacheKey(), painted->cacheKey());
  in.isSelected = false;
  (void)cells.readyImage(in, 2); // the painted state again: nothing new to paint
  in.isSelected = true;
  (void)cells.readyImage(in, 2);
  settle();
  const auto selected = cells.readyImage(in, 2);
  ASSERT_TRUE(selected.has_value());
  EXPECT_NE(selected->cacheKey(), painted->cacheKey());
  EXPECT_EQ(cells.image(in, 2).cacheKey(), selected->cacheKey());

  // A card that left the view takes no late image.
  const QuickPasteCardInputs gone = card(QStringLiteral("gone"));
  (void)cells.readyImage(gone, 2);
  cells.keepOnly({in.item.id});
  settle();
  EXPECT_EQ(cells.count(), 1);
}

// Without an icon theme a file card shows the app's own document symbol, as the panel's file
// rows do, never the unknown-file drawing.
TEST(QuickPasteCardCells, FileCardsFallBackToTheAppsOwnSymbols) {
  const QStringList themePaths = QIcon::themeSearchPaths();
  const QStringList fallbackPaths = QIcon::fallbackSearchPaths();
  QIcon::setThemeSearchPaths({});
  QIcon::setFallbackSearchPaths({});
  const test::TempDir dir;
  PooledLooks looks;
  QuickPasteCardCells cells(looks);
  for (const char* name : {"script.py", "report.docx", "paper.pdf"}) {
    SCOPED_TRACE(name);
    const QString path = dir.write(QLatin1String(name), "x");
    QuickPasteCardInputs in = card(QString());
    in.item.contentType = ClipboardContentType::File;
    in.item.resolvedFilePath = path;
    (void)cells.readyImage(in, 2);
    settle();
    EXPECT_FALSE(cells.fileIcon(in.item.id).isNull());
  }
  settle(); // no painting outlives the test
  QIcon::setThemeSearchPaths(themePaths);
  QIcon::setFallbackSearchPaths(fallbackPaths);
}

} // namespace
} // namespace olvu
