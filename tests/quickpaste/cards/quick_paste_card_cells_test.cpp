#include "foundation/worker_pool.h"
#include "quickpaste/cards/quick_paste_card_cells.h"

#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QIcon>
#include <gtest/gtest.h>

#include <atomic>

namespace olvu {
namespace {

QuickPasteCardInputs card(const QString& text) {
  QuickPasteCardInputs in;
  in.item.id = QUuid::createUuid();
  in.item.plainText = text;
  return in;
}

// The largest single allocation made while watching (the sanitizer's allocator hooks; without a
// sanitizer nothing is watched).
std::atomic<bool> watchingAllocations{false};
std::atomic<size_t> largestAllocation{0};
#if defined(__SANITIZE_ADDRESS__)
} // namespace
// The sanitizer runtime's own hook (its header is not installed here).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace {
void noteAllocation(const volatile void*, size_t size) {
  if (!watchingAllocations) return;
  size_t seen = largestAllocation;
  while (size > seen && !largestAllocation.compare_exchange_weak(seen, size)) {
  }
}
void noteFree(const volatile void*) {}
#endif
bool allocationsWatchable() {
#if defined(__SANITIZE_ADDRESS__)
  static const bool installed =
      __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
  return installed;
#else
  return false;
#endif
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

// Each showing checks the files again (a new trigger): a file found as it was keeps its painted
// card, and one that changed is painted anew.
TEST(QuickPasteCardCells, AFileCheckThatFindsNothingNewKeepsThePaintedCard) {
  const test::TempDir dir;
  PooledLooks looks;
  QuickPasteCardCells cells(looks);
  int changes = 0;
  QObject::connect(&cells, &QuickPasteCardCells::cellChanged, [&] { ++changes; });
  const QString path = dir.write(QStringLiteral("notes.txt"), "abc");
  QuickPasteCardInputs in = card(QString());
  in.item.contentType = ClipboardContentType::File;
  in.item.resolvedFilePath = path;
  // The file's status and the card's first painting come back in either order.
  for (int i = 0; i < 3; ++i) {
    (void)cells.readyImage(in, 1);
    settle();
  }
  const auto painted = cells.readyImage(in, 1);
  ASSERT_TRUE(painted.has_value());
  const int paints = cells.paintCount();

  ++in.fileCheckTrigger;
  for (int i = 0; i < 3; ++i) {
    (void)cells.readyImage(in, 1);
    settle();
  }
  const int changesAfterSameCheck = changes;
  const auto again = cells.readyImage(in, 1);
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->cacheKey(), painted->cacheKey());
  EXPECT_EQ(cells.paintCount(), paints);

  ASSERT_TRUE(QFile::remove(path));
  ++in.fileCheckTrigger;
  (void)cells.readyImage(in, 1);
  settle();
  EXPECT_GT(changes, changesAfterSameCheck) << "a file gone is news";
  (void)cells.readyImage(in, 1);
  settle();
  EXPECT_GT(cells.paintCount(), paints);
}

// A walk through many cards (about ten times what the bound holds) that never repaints the
// whole view, so nothing tells the cells which cards left it: every tenth card an SVG text drawn
// as a picture of its own. The painted cards and the drawn pictures stay within their byte
// bounds, the card painted last is among those kept, and a card dropped on the way is painted
// afresh.
TEST(QuickPasteCardCells, AWalkThroughManyCardsStaysWithinTheByteBounds) {
  QuickPasteCardLooks looks; // painted here, on the calling thread
  QuickPasteCardCells cells(looks);
  QuickPasteCardInputs first;
  QuickPasteCardInputs last;
  for (int i = 0; i < 400; ++i) {
    QuickPasteCardInputs in = card(QStringLiteral("card %1").arg(i));
    if (i % 10 == 0) {
      in.item.plainText = QStringLiteral(R"(<svg xmlns="http://www.w3.org/2000/svg" width="%1" )"
                                         R"(height="300"><rect width="10" height="10"/></svg>)")
                              .arg(200 + i % 97);
      in.item.contentHash = QStringLiteral("svg-%1").arg(i);
    }
    in.isSelected = true;
    (void)cells.image(in, 2);
    if (i == 0) first = in;
    last = in;
  }
  EXPECT_LE(cells.imageBytes(), QuickPasteCardCells::kImageBytesLimit);
  EXPECT_GT(cells.imageBytes(), QuickPasteCardCells::kImageBytesLimit / 2)
      << "the bound keeps cards, not just the last";
  EXPECT_LE(cells.svgCacheBytes(), QuickPasteCardCells::kSvgCacheBytesLimit);
  EXPECT_GT(cells.svgCacheBytes(), 0);

  const int paints = cells.paintCount();
  (void)cells.image(last, 2);
  EXPECT_EQ(cells.paintCount(), paints) << "the card painted last is kept";
  EXPECT_FALSE(cells.image(first, 2).isNull());
  EXPECT_EQ(cells.paintCount(), paints + 1) << "a dropped card is painted again";

  // A released list keeps neither the cards nor the drawn pictures; a list that keeps one card
  // keeps the pictures.
  cells.keepOnly({last.item.id});
  EXPECT_GT(cells.svgCacheBytes(), 0);
  cells.keepOnly({});
  EXPECT_EQ(cells.count(), 0);
  EXPECT_EQ(cells.imageBytes(), 0);
  EXPECT_EQ(cells.svgCacheBytes(), 0);
}

// A card of a long copied text (the first page holds the newest items, a 100 MB text among
// them) is painted with the first summons: asking whether the text is SVG markup to show as a
// picture copies none of it.
TEST(QuickPasteCardCells, ALongTextsCardCopiesNoneOfItsText) {
  if (!allocationsWatchable()) GTEST_SKIP() << "allocations are watched in sanitizer builds";
  QuickPasteCardLooks looks;
  QuickPasteCardCells cells(looks);
  // 8 MB of UTF-16 with capitals in every line: a lower-cased copy would be as large.
  const QString text =
      QStringLiteral("Line Of A Long Copied Text, Mostly Capitals\n").repeated(100000);
  const QuickPasteCardInputs in = card(text);
  largestAllocation = 0;
  watchingAllocations = true;
  const QImage image = cells.image(in, 2);
  watchingAllocations = false;
  EXPECT_FALSE(image.isNull());
  EXPECT_LT(largestAllocation.load(), size_t(text.size()) * 2 / 8);
}

} // namespace
} // namespace olvu
