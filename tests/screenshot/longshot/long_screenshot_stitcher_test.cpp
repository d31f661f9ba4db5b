/*
 * Checks the stitcher that joins overlapping frames of a scrolling page into one strip. The tests
 * cut windows out of a tall synthetic page at known tops, append them in order, and compare the
 * outcome, the number of new rows and the composite with the page itself, pixel for pixel. Because
 * a frame is matched with the last accepted one, order matters, and a refused frame must leave
 * both the strip and that reference as they were. The last test checks the voting, band and
 * difference helpers on their own.
 */
#include "screenshot/longshot/long_screenshot_stitcher.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <random>

namespace olvu {
namespace {

using Outcome = LongScreenshotStitcher::Outcome;

// A fixed hash of two coordinates, so a page is the same in every run. The unsigned products wrap
// around, which is well defined.
std::uint32_t mix(std::uint32_t x, std::uint32_t y) {
  std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  return h;
}

// Page-like content: noisy blocks of three-pixel "letters" on a light ground.
QImage tallTexture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) {
      const std::uint32_t h = mix(x / 3, y);
      // About one block in four is dark, 0 to 127; the others are light, 230 to 245.
      const int v = (h & 3) == 0 ? int(h >> 24) / 2 : 230 + int(h >> 28);
      line[x] = qRgb(v, v, std::min(255, v + 10));
    }
  }
  return image;
}

// A terminal's page: black glyphs on white, one line of text every 13 rows, the right part of
// every line empty.
QImage textPage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int y = 0; y < height; ++y) {
    const int line = y / 13, row = y % 13;
    if (row < 2 || row > 10) continue;
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(y));
    // The line number is part of the hash, so no two lines share a pattern by design and a shift
    // by a whole line, 13 rows, can be told from no shift.
    for (int x = 0; x < width * 3 / 5; ++x)
      if (mix(x / 2 + line * 1000, row) % 5 == 0) pixels[x] = qRgb(0, 0, 0);
  }
  return image;
}

// The frame a viewer of the given height would show after scrolling down to top.
QImage cut(const QImage& texture, int top, int height) {
  return texture.copy(0, top, texture.width(), height);
}

// The composite comes in this format, and images of different formats never compare equal.
QImage premultiplied(const QImage& image) {
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(LongScreenshotStitcherTest, ScrolledFramesRebuildTheStripWithNoRowLost) {
  const QImage texture = tallTexture(321, 2600);
  struct Case {
    const char* name;
    int step;
    int frames;
  };
  for (const Case& c : {Case{"1 row", 1, 30}, Case{"2 rows", 2, 30}, Case{"3 rows", 3, 30},
                        Case{"40 rows", 40, 30}, Case{"mixed", 0, 40}}) {
    SCOPED_TRACE(c.name);
    LongScreenshotStitcher stitcher;
    ASSERT_EQ(stitcher.append(cut(texture, 0, 400)).outcome, Outcome::started);
    int top = 0;
    std::mt19937 random(7);
    for (int i = 0; i < c.frames; ++i) {
      // A step of 0 stands for the mixed case: 0 to 59 rows from a generator with a fixed seed. A
      // draw of 0 adds nothing, which is why the outcome is not checked here, just the sum of the
      // steps.
      top += c.step ? c.step : int(random() % 60);
      stitcher.append(cut(texture, top, 400));
    }
    // With 40 rows a step, 30 frames end at top 1200, so the strip has 1600 rows. A single
    // distance misjudged by one row would already show here.
    EXPECT_EQ(stitcher.totalRows(), top + 400);
    EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(cut(texture, 0, top + 400)));
  }
}

TEST(LongScreenshotStitcherTest, AFixedToolbarOverTheTopBandDoesNotPullTheDistanceDown) {
  const QImage texture = tallTexture(320, 1600);
  QImage toolbar(320, 80, QImage::Format_RGB32);
  toolbar.fill(qRgb(40, 60, 90));
  // The toolbar covers rows 0 to 79, exactly the first of the five bands of a 400-row frame. That
  // band sees no movement while the other four see the step, as in the votes {0, 3, 3, 3, 3},
  // which agree on 3.
  const auto frameAt = [&](int top) {
    QImage frame = cut(texture, top, 400);
    QPainter(&frame).drawImage(0, 0, toolbar);
    return frame;
  };
  for (int step : {3, 40}) {
    SCOPED_TRACE(step);
    LongScreenshotStitcher stitcher;
    stitcher.append(frameAt(0));
    for (int top = step; top <= 20 * step; top += step)
      EXPECT_EQ(stitcher.append(frameAt(top)),
                (LongScreenshotStitcher::AppendResult{Outcome::appended, step}));
    // New rows come from the bottom of a frame, so the toolbar appears once, at the top of the
    // strip, and not again further down.
    QImage expected = cut(texture, 0, 20 * step + 400);
    QPainter(&expected).drawImage(0, 0, toolbar);
    EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(expected));
  }
}

TEST(LongScreenshotStitcherTest, BlankAndRepeatingContentAppendNothingWrong) {
  QImage blank(300, 400, QImage::Format_RGB32);
  blank.fill(Qt::white);
  QImage stripes(300, 1200, QImage::Format_RGB32);
  // The pattern repeats every 16 rows, so a shift of 37 looks just like one of 5 or 21 and no
  // distance can be trusted.
  for (int y = 0; y < stripes.height(); ++y)
    for (int x = 0; x < 300; ++x)
      stripes.setPixel(x, y, (y % 16) < 8 ? qRgb(20, 20, 20) : qRgb(240, 240, 240));

  LongScreenshotStitcher blankStitcher;
  EXPECT_EQ(blankStitcher.append(blank).outcome, Outcome::started);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(blankStitcher.append(blank).outcome, Outcome::noMovement);
  EXPECT_EQ(blankStitcher.totalRows(), 400);

  LongScreenshotStitcher striped;
  striped.append(cut(stripes, 0, 400));
  // Either refusal is fine, noMovement or rejected; what counts is that no guessed rows reach the
  // strip.
  for (int top : {5, 10, 37})
    EXPECT_NE(striped.append(cut(stripes, top, 400)).outcome, Outcome::appended) << top;
  EXPECT_EQ(striped.totalRows(), 400);
}

// The first frame may be grabbed before the app under the region has painted it; the strip
// then starts from the page, not from the blank frame with a guessed distance below it.
TEST(LongScreenshotStitcherTest, AFirstFrameGrabbedBeforeThePageWasPaintedIsReplaced) {
  const QImage text = textPage(500, 900);
  const QImage dense = tallTexture(500, 900);
  // Copies the page and whites out everything from the given row down, as if painting had got that
  // far. Row 0 gives a blank frame, row 40 leaves three lines of text.
  const auto paintedDownTo = [](const QImage& page, int row) {
    QImage frame = page.copy();
    QPainter(&frame).fillRect(0, row, frame.width(), frame.height() - row, Qt::white);
    return frame;
  };
  struct Case {
    const char* name;
    QImage first;
    QImage page;
    Outcome outcome;
  };
  // The first two frames hold too little, so the full page starts the strip afresh. The
  // half-painted ones match the page at distance 0 and report noMovement, yet their white lower
  // half must still give way to the painted one, as the composite below shows.
  for (const Case& c : {
           Case{"blank", paintedDownTo(cut(text, 0, 300), 0), cut(text, 0, 300), Outcome::started},
           Case{"three lines", paintedDownTo(cut(text, 0, 300), 40), cut(text, 0, 300),
                Outcome::started},
           Case{"half", paintedDownTo(cut(text, 0, 300), 150), cut(text, 0, 300),
                Outcome::noMovement},
           Case{"dense half", paintedDownTo(cut(dense, 0, 300), 150), cut(dense, 0, 300),
                Outcome::noMovement},
       }) {
    SCOPED_TRACE(c.name);
    const QImage& page = c.name[0] == 'd' ? dense : text;
    LongScreenshotStitcher stitcher;
    ASSERT_EQ(stitcher.append(c.first).outcome, Outcome::started);
    EXPECT_EQ(stitcher.append(c.page).outcome, c.outcome);
    // 300 in all four cases: the page takes the first frame's place and is not added below it.
    EXPECT_EQ(stitcher.totalRows(), 300);
    // Ten steps of 13 rows, one text line each, bring the strip to 300 + 130 = 430 rows.
    for (int top = 13; top <= 130; top += 13)
      EXPECT_EQ(stitcher.append(cut(page, top, 300)),
                (LongScreenshotStitcher::AppendResult{Outcome::appended, 13}));
    EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(cut(page, 0, 430)));
  }

  // A first frame with detail at its bottom stays when the next one is too far down to match.
  LongScreenshotStitcher stitcher;
  // Tops 0 and 500 with 300 rows each have no row in common, so there is no true distance to find.
  stitcher.append(cut(dense, 0, 300));
  EXPECT_EQ(stitcher.append(cut(dense, 500, 300)).outcome, Outcome::rejected);
  EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(cut(dense, 0, 300)));
}

// A frame grabbed while the app clears and repaints the region (a terminal redrawing its page)
// is neither a scroll nor the next reference: the page after it is matched with the last one.
TEST(LongScreenshotStitcherTest, AFrameGrabbedMidRepaintIsNotTakenAsAScroll) {
  const QImage text = textPage(500, 900);
  // Keeps rows from up to, but not including, to, and whites out the rest: (286, 300) leaves the
  // last 14 rows, (0, 60) the first 60, and (0, 0) nothing.
  const auto repainting = [&](int top, int from, int to) {
    QImage frame = cut(text, top, 300);
    QPainter painter(&frame);
    painter.fillRect(0, 0, 500, from, Qt::white);
    painter.fillRect(0, to, 500, 300 - to, Qt::white);
    return frame;
  };
  struct Case {
    const char* name;
    QImage torn;
  };
  for (const Case& c :
       {Case{"cleared", repainting(13, 0, 0)}, Case{"last line drawn", repainting(13, 286, 300)},
        Case{"top lines drawn", repainting(13, 0, 60)},
        Case{"unrelated page", cut(text, 500, 300)}}) {
    SCOPED_TRACE(c.name);
    LongScreenshotStitcher stitcher;
    stitcher.append(cut(text, 0, 300));
    EXPECT_NE(stitcher.append(c.torn).outcome, Outcome::appended);
    EXPECT_EQ(stitcher.totalRows(), 300);
    // The first page here is 13 rows below the one before the torn frame. Getting 13 shows that
    // the torn frame did not become the reference. Three steps make 339 rows.
    for (int top = 13; top <= 39; top += 13)
      EXPECT_EQ(stitcher.append(cut(text, top, 300)),
                (LongScreenshotStitcher::AppendResult{Outcome::appended, 13}));
    EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(cut(text, 0, 339)));
  }
}

TEST(LongScreenshotStitcherTest, FramesOfAnotherSizeAndReverseScrolls) {
  const QImage texture = tallTexture(300, 1400);
  LongScreenshotStitcher stitcher;
  // Too short to begin a strip, so the stitcher stays empty and the next frame can still start it.
  EXPECT_EQ(stitcher.append(cut(texture, 0, 160)).outcome, Outcome::rejected);
  EXPECT_EQ(stitcher.totalRows(), 0);
  EXPECT_EQ(stitcher.append(cut(texture, 0, 400)).outcome, Outcome::started);
  // One row less than the first frame is enough to be refused, whereas a different width is
  // adapted.
  EXPECT_EQ(stitcher.append(cut(texture, 10, 399)).outcome, Outcome::rejected);
  // Wider: cut on the right before matching.
  const QImage wide = tallTexture(340, 1400);
  // The texture's colour depends on the position and not on the width, so the left 300 columns
  // here equal those of the narrower page.
  EXPECT_EQ(stitcher.append(wide.copy(0, 30, 340, 400)),
            (LongScreenshotStitcher::AppendResult{Outcome::appended, 30}));
  // Back up: no agreement, nothing changes; forward again from the reference.
  EXPECT_EQ(stitcher.append(cut(texture, 0, 400)).outcome, Outcome::rejected);
  // The reference is still the frame at 30, so the distance is 70 - 30 = 40 and the strip has 470
  // rows.
  EXPECT_EQ(stitcher.append(cut(texture, 70, 400)),
            (LongScreenshotStitcher::AppendResult{Outcome::appended, 40}));
  EXPECT_EQ(stitcher.composite(stitcher.totalRows()), premultiplied(cut(texture, 0, 470)));
  // Narrower: padded with transparent black, which no longer matches the strip's right edge
  // but is kept the same width.
  stitcher.append(texture.copy(0, 110, 280, 400));
  EXPECT_EQ(stitcher.pixelWidth(), 300);
}

TEST(LongScreenshotStitcherTest, NoRowsAreAddedPastTheCap) {
  const QImage texture = tallTexture(16, 61000);
  LongScreenshotStitcher stitcher;
  stitcher.append(cut(texture, 0, 400));
  int top = 0;
  while (stitcher.totalRows() < LongScreenshotStitcher::maxTotalRows) {
    top += 150;
    // An assertion rather than an expectation: if an append failed, the row count would stop
    // growing and the loop would not end.
    ASSERT_EQ(stitcher.append(cut(texture, top, 400)).outcome, Outcome::appended);
  }
  const int rows = stitcher.totalRows();
  // This frame overlaps the last one and really has moved by 100 rows, so it is the cap that turns
  // it into noMovement.
  EXPECT_EQ(stitcher.append(cut(texture, top + 100, 400)).outcome, Outcome::noMovement);
  EXPECT_EQ(stitcher.totalRows(), rows);
}

TEST(LongScreenshotStitcherTest, CompositeScalesAndTakeFreesTheSlices) {
  const QImage texture = tallTexture(300, 1400);
  LongScreenshotStitcher stitcher;
  // Nothing appended yet, so there is nothing to draw and the image is null.
  EXPECT_TRUE(stitcher.composite(600).isNull());
  stitcher.append(cut(texture, 0, 400));
  for (int top = 100; top <= 800; top += 100)
    stitcher.append(cut(texture, top, 400));
  ASSERT_EQ(stitcher.totalRows(), 1200);
  // The argument is a height: 1200 rows shrink to 600, and the width of 300 halves with them.
  EXPECT_EQ(stitcher.composite(600).size(), QSize(150, 600));
  // Takes the full-size strip out of the stitcher, which keeps no slices afterwards.
  const QImage full = stitcher.takeComposite();
  EXPECT_EQ(full, premultiplied(cut(texture, 0, 1200)));
  EXPECT_EQ(stitcher.sliceCount(), 0);
}

TEST(LongScreenshotStitcherTest, VotesBandsAndSums) {
  struct Vote {
    std::vector<int> votes;
    std::optional<int> agreed;
  };
  // Votes agree when enough of them lie close together: {40, 42, 43} gives 42, while {40, 44} is
  // too far apart and a lone 7 is not enough. In {0, 10, 20, 40, 41} just two of five are close,
  // so there is no answer. Agreement on an upward move, {-3, -2, -2}, is reported as 0 new rows.
  for (const Vote& v :
       {Vote{{0, 3, 3, 3, 3}, 3}, Vote{{40, 44}, std::nullopt}, Vote{{40, 42, 43}, 42},
        Vote{{7}, std::nullopt}, Vote{{0, 40, 40, 40, 41}, 40},
        Vote{{0, 10, 20, 40, 41}, std::nullopt}, Vote{{5, 5}, 5}, Vote{{-3, -2, -2}, 0}}) {
    SCOPED_TRACE(::testing::PrintToString(v.votes));
    EXPECT_EQ(LongScreenshotStitcher::votedNewRows(v.votes), v.agreed);
  }
  using Band = LongScreenshotStitcher::Band;
  // Bands are 80 rows high. 400 rows divide into five; 82 rows give overlapping bands at offsets
  // 0, 1 and 2; a frame of 60 rows is one band of its full height.
  EXPECT_EQ(LongScreenshotStitcher::comparisonBands(400),
            (std::vector<Band>{{0, 80}, {80, 80}, {160, 80}, {240, 80}, {320, 80}}));
  EXPECT_EQ(LongScreenshotStitcher::comparisonBands(82),
            (std::vector<Band>{{0, 80}, {1, 80}, {2, 80}}));
  EXPECT_EQ(LongScreenshotStitcher::comparisonBands(60), (std::vector<Band>{{0, 60}}));

  std::mt19937 random(3);
  std::vector<std::uint8_t> a(100), b(100);
  for (auto& x : a)
    x = std::uint8_t(random());
  for (auto& x : b)
    x = std::uint8_t(random());
  // Covers the empty input, which must sum to 0, and lengths just below, at and above 16, checked
  // against a plain byte-by-byte sum.
  for (int length : {0, 1, 15, 16, 17, 33, 100}) {
    std::uint64_t expected = 0;
    for (int i = 0; i < length; ++i)
      expected += std::abs(int(a[i]) - int(b[i]));
    EXPECT_EQ(LongScreenshotStitcher::sumOfAbsoluteDifferences(a.data(), b.data(), length),
              expected)
        << length;
  }
}

} // namespace
} // namespace olvu
