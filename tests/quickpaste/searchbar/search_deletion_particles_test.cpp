/*
 * Checks the particles thrown off when text is deleted from the end of a search. The steps form a
 * chain: deletedTail picks the removed text, rasterize draws it, fromRaster samples its opaque
 * pixels into particles, and the emitter keeps them until the clock passes their time. Fixed seeds
 * and a manual clock make the runs repeatable.
 */
#include "quickpaste/searchbar/search_deletion_particles.h"

#include "foundation/manual_clock.h"
#include "ui/interface_font.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
namespace Particles = SearchDeletionParticles;

// Fills row by row from the top left, so count may be at most 40 × 20 = 800; past that, setPixel
// would fall outside the image.
QImage withOpaquePixels(int count, int alpha = 255) {
  QImage image(40, 20, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  for (int i = 0; i < count; ++i)
    image.setPixel(i % 40, i / 40, qRgba(0, 0, 0, alpha));
  return image;
}

TEST(SearchDeletionParticlesTest, OnlyDeletionsAtTheEndEmit) {
  struct Case {
    QString before, after;
    bool composing;
    std::optional<QString> removed;
  };
  const Case cases[] = {
      {"hello", "hell", false, QString("o")},
      {"hello", "", false, QString("hello")},
      {"hello", "helo", false, std::nullopt},  // in the middle
      {"hello", "hellx", false, std::nullopt}, // replaced
      {"hell", "hello", false, std::nullopt},  // typed
      {"nihao", "niha", true, std::nullopt},   // composing
      {QString::fromUtf8("你好👍🏽"), QString::fromUtf8("你好"), false,
       QString::fromUtf8("👍🏽")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Particles::deletedTail(c.before, c.after, c.composing), c.removed)
        << c.before.toStdString() << " -> " << c.after.toStdString();
}

TEST(SearchDeletionParticlesTest, SamplesAboutTwelvePercentOfTheOpaquePixels) {
  QRandomGenerator random(7);
  struct Case {
    QImage raster;
    int particles;
  };
  // At 12%, 200 pixels give 24, but a small raster gets 6 or all it has: 40 × 0.12 = 4.8 becomes
  // 6, and 5 stays 5. Alpha 56 is 56 / 255 ≈ 0.2196, just under the 0.22 cut; 57 is ≈ 0.2235.
  const Case cases[] =
      {
          {withOpaquePixels(200), 24},     {withOpaquePixels(5), 5},
          {withOpaquePixels(40), 6},       {withOpaquePixels(0), 0},
          {withOpaquePixels(200, 56), 0}, // alpha 0.22 is not opaque enough
          {withOpaquePixels(200, 57), 24},
      };
  for (const Case& c : cases) {
    const auto particles = Particles::fromRaster(c.raster, Qt::black, 30, 0.7, 100ms, random);
    EXPECT_EQ(particles.size(), c.particles);
    for (const auto& p : particles) {
      EXPECT_GE(p.origin.x(), 30);
      EXPECT_GE(p.velocity.x(), 28);
      EXPECT_LE(p.velocity.x(), 85);
      EXPECT_LE(p.lifetime, 0.7);
      EXPECT_GE(p.lifetime, 0.7 * 0.55);
      // Origins are measured from the raster's vertical middle, so 20 rows span -10 to 10.
      EXPECT_GE(p.origin.y(), -10);
      EXPECT_LT(p.origin.y(), 10);
    }
  }
}

TEST(SearchDeletionParticlesTest, ARealGlyphRastersAndABlankDoesNot) {
  const QFont font = interfaceFont(15);
  EXPECT_FALSE(Particles::rasterize("W", font).isNull());
  QRandomGenerator random(1);
  EXPECT_GT(
      Particles::fromRaster(Particles::rasterize("W", font), Qt::black, 0, 0.7, 0ms, random).size(),
      0);
  EXPECT_TRUE(Particles::fromRaster(Particles::rasterize(" ", font), Qt::black, 0, 0.7, 0ms, random)
                  .isEmpty());
  EXPECT_EQ(Particles::rasterize("abcdefgh", font).width(),
            Particles::rasterize("abcd", font).width())
      << "four characters at most";
}

TEST(SearchDeletionParticlesTest, APathFallsAndFadesWithinItsLife) {
  SearchDeletionParticle p;
  p.origin = {10, 2};
  p.velocity = {40, -10};
  p.gravity = 20;
  p.size = 2;
  p.lifetime = 0.5;
  EXPECT_EQ(Particles::position(p, -0.01, 30), std::nullopt);
  EXPECT_EQ(Particles::position(p, 0.51, 30), std::nullopt);
  // The result is the particle's top-left corner: half its size, 1, comes off both axes, and y
  // counts from the middle of the 30-high area, so 15 + 2 - 1 = 16.
  EXPECT_EQ(Particles::position(p, 0, 30), QPointF(9, 16));
  // The 2.5 is gravity's share, ½ · 20 · 0.5².
  EXPECT_EQ(Particles::position(p, 0.5, 30), QPointF(10 + 20 - 1, 15 + 2 - 5 + 2.5 - 1));
  // Fading follows the square of the age: 1 - (0.25 / 0.5)² = 0.75, where a linear fade would give
  // 0.5.
  EXPECT_DOUBLE_EQ(Particles::opacity(p, 0.25), 0.75);
  EXPECT_DOUBLE_EQ(Particles::opacity(p, 0.5), 0);
}

TEST(SearchDeletionParticleEmitterTest, KeepsTheNewestSixHundredAndDropsEachEmissionAfterItsLife) {
  ManualClock clock;
  QRandomGenerator random(3);
  SearchDeletionParticleEmitter emitter(clock, &random);
  const auto batch = Particles::fromRaster(withOpaquePixels(800), Qt::black, 0, 0.7, 0ms, random);
  ASSERT_EQ(batch.size(), 96);
  for (int i = 0; i < 7; ++i) {
    emitter.add(batch);
    clock.advance(100ms);
  }
  EXPECT_EQ(emitter.particles().size(), 600) << "7 × 96 = 672, the oldest 72 gone";
  clock.advance(100ms); // the first emission's 0.8 s
  // The clock now reads 800 ms. The cap had already taken 72 of the first emission, so its expiry
  // removes the remaining 24; the second goes in full 100 ms later.
  EXPECT_EQ(emitter.particles().size(), 600 - (96 - 72));
  clock.advance(100ms);
  EXPECT_EQ(emitter.particles().size(), 600 - 24 - 96);
  clock.advance(1s);
  EXPECT_TRUE(emitter.particles().isEmpty());
  EXPECT_EQ(clock.activeTimerCount(), 0);
}

} // namespace
} // namespace olvu
