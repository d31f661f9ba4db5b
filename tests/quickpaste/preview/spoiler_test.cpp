/*
 * Checks the particle effect that covers masked text, from finding the mask glyphs to painting
 * them. Rectangles from `maskGlyphRects` become a field's active areas, and `step()` moves the
 * simulation by a given number of seconds, so results do not depend on real time. The widget
 * drives its field from a manual clock while it is visible.
 */
#include "foundation/manual_clock.h"
#include "quickpaste/preview/sensitive_content_spoiler_text.h"
#include "quickpaste/preview/spoiler_particle_field.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// U+2588, the full block character that stands for one hidden character in the texts below.
const QChar kMask(0x2588);

TEST(SpoilerParticleField, BornOnlyUnderMaskGlyphs) {
  QFont font;
  font.setPixelSize(16);
  struct Case {
    const char* label;
    QString text;
    std::optional<int> lineLimit;
    int boxes;
  };
  const QString masked = QStringLiteral("pw: ") + QString(6, kMask) + QStringLiteral(" ok");
  // Neighbouring glyphs merge into one box per run. In the last case the 200 letters overflow a
  // 300-pixel line, so the run after them falls beyond the one permitted line and gets no box.
  const QList<Case> cases = {
      {"plain text", QStringLiteral("nothing hidden"), std::nullopt, 0},
      {"one run", masked, std::nullopt, 1},
      {"only glyphs", QString(8, kMask), std::nullopt, 1},
      {"two runs", masked + QStringLiteral(" and ") + QString(4, kMask), std::nullopt, 2},
      {"run cut by the line limit", QString(200, u'x') + QString(4, kMask), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const QList<QRectF> boxes =
        SensitiveContentSpoilerText::maskGlyphRects(c.text, font, 300, c.lineLimit);
    ASSERT_EQ(boxes.size(), c.boxes);
    SpoilerParticleField field(7);
    field.setActive(boxes);
    // 30 steps of 0.033 s simulate about one second, time enough for particles to be born.
    for (int i = 0; i < 30; ++i)
      field.step(0.033);
    EXPECT_EQ(field.particles().isEmpty(), boxes.isEmpty());
    for (const SpoilerParticleField::Particle& p : field.particles()) {
      bool inside = false;
      // The 0.01 margin absorbs rounding for births right on a box's edge.
      for (const QRectF& box : boxes)
        inside = inside || box.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p.birthPosition);
      ASSERT_TRUE(inside) << p.birthPosition.x() << "," << p.birthPosition.y();
    }
  }
  // Seeded fields give the same particles.
  SpoilerParticleField a(3), b(3);
  a.setActive({QRectF(0, 0, 40, 16)});
  b.setActive({QRectF(0, 0, 40, 16)});
  a.step(0.1);
  b.step(0.1);
  ASSERT_EQ(a.particles().size(), b.particles().size());
  EXPECT_EQ(a.particles().at(0).velocity, b.particles().at(0).velocity);
}

TEST(SpoilerParticleField, BurstsKeyedByToken) {
  SpoilerParticleField field;
  // Token 0 starts no burst.
  field.burst(0, {});
  field.step(0.05);
  EXPECT_TRUE(field.particles().isEmpty());
  field.burst(3, {10, 10});
  field.step(0.05);
  field.step(0.05); // emission ends after 0.08 s
  const qsizetype born = field.particles().size();
  EXPECT_GT(born, 0);
  field.step(0.05);
  // With emission over, particles can die but none are added, so the count may not rise.
  EXPECT_LE(field.particles().size(), born);
  field.burst(3, {10, 10}); // the same token: no replay
  EXPECT_FALSE(field.isEmitting());
  field.burst(4, {10, 10});
  EXPECT_TRUE(field.isEmitting());
  // Image sides are whole pixels: 0.4 is raised to 1, and 7.5 goes up to 8.
  EXPECT_EQ(SpoilerParticleField::particleImageSide(0.4), 1);
  EXPECT_EQ(SpoilerParticleField::particleImageSide(7.5), 8);
  EXPECT_EQ(SpoilerParticleField::activeCells().at(2).birthRate, 70);
  EXPECT_EQ(SpoilerParticleField::burstCells().at(0).velocity, 44);
}

TEST(SensitiveContentSpoilerText, TicksOnlyWhileVisibleAndPaintsIntoPixmaps) {
  ManualClock clock;
  SensitiveContentSpoilerText text(clock);
  text.resize(300, 40);
  QFont font;
  font.setPixelSize(16);
  text.setText(QStringLiteral("key ") + QString(5, kMask), font, Qt::black, 1, true);
  // Having masked text is not enough; ticking waits until the widget is shown.
  EXPECT_FALSE(text.isTicking());
  text.show();
  EXPECT_TRUE(text.isTicking());
  clock.advance(500ms);
  EXPECT_FALSE(text.field().particles().isEmpty());
  text.hide();
  EXPECT_FALSE(text.isTicking());

  // A card's pixmap: the mask glyphs are not drawn as blocks.
  QImage card(300, 40, QImage::Format_ARGB32_Premultiplied);
  card.fill(Qt::white);
  QPainter painter(&card);
  SensitiveContentSpoilerText::paint(painter, QRectF(0, 0, 300, 40), QString(5, kMask), font,
                                     Qt::black, 1, nullptr);
  painter.end();
  // Painted without a field, the masked run leaves the white card untouched, pixel for pixel.
  for (int y = 0; y < card.height(); ++y)
    for (int x = 0; x < card.width(); ++x)
      ASSERT_EQ(card.pixel(x, y), qRgb(255, 255, 255));
}

} // namespace
} // namespace olvu
