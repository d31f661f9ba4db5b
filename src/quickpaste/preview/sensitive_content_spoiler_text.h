#pragma once

#include "quickpaste/preview/spoiler_particle_field.h"

#include <QFont>
#include <QWidget>

#include <memory>
#include <optional>

namespace olvu {

class Clock;
class Timer;

// Masked text with particles where its mask glyphs stand. The text is laid out once per
// change; the glyphs themselves are not drawn. The field ticks only while the widget is
// visible. `paint` draws the same into any painter, so a card can render it into its pixmap.
class SensitiveContentSpoilerText : public QWidget {
  Q_OBJECT
public:
  static constexpr QChar kMaskGlyph = QChar(0x2588);
  static constexpr std::chrono::milliseconds kTick{33};

  SensitiveContentSpoilerText(Clock& clock, QWidget* parent = nullptr, quint32 seed = 1);
  ~SensitiveContentSpoilerText() override;

  void setText(const QString& text, const QFont& font, const QColor& color,
               std::optional<int> lineLimit, bool masksSensitiveContent);
  // The boxes of the mask glyphs inside `width`, as laid out with the font and line limit.
  static QList<QRectF> maskGlyphRects(const QString& text, const QFont& font, double width,
                                      std::optional<int> lineLimit);
  // Draws the text without its mask glyphs, then the field.
  static void paint(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                    const QColor& color, std::optional<int> lineLimit,
                    const SpoilerParticleField* field);

  const SpoilerParticleField& field() const { return field_; }
  bool isTicking() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  void relayout();
  void updateTicking();

  QString text_;
  QFont font_;
  QColor color_;
  std::optional<int> lineLimit_;
  bool masks_ = false;
  SpoilerParticleField field_;
  std::unique_ptr<Timer> tick_;
};

// A one-shot burst where a range was revealed, keyed by a token: 0 shows nothing, a new token
// plays one burst, the same token again plays none.
class SensitiveContentRevealBurst : public QWidget {
  Q_OBJECT
public:
  SensitiveContentRevealBurst(Clock& clock, QWidget* parent = nullptr, quint32 seed = 1);
  ~SensitiveContentRevealBurst() override;
  void setToken(int token);
  const SpoilerParticleField& field() const { return field_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  SpoilerParticleField field_;
  std::unique_ptr<Timer> tick_;
};

} // namespace olvu
