#pragma once

#include "ui/laid_out_line.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QWidget>

#include <memory>

namespace olvu {

class Clock;
class SearchPromptCycler;
class Timer;

// Draws the rotating placeholder: the message in the base colour and, through a moving
// band, in the sweep colour; repaints per frame only while the cycler moves something, and
// then only the message's own pixels: the window under it is translucent, so every repainted
// pixel makes the panel's background and the field under it draw again.
// Never takes the pointer, so the field under it keeps its clicks.
class SearchPromptView final : public QWidget {
  Q_OBJECT
public:
  SearchPromptView(Clock& clock, QWidget* parent = nullptr);
  ~SearchPromptView() override;

  SearchPromptCycler& cycler() { return *cycler_; }
  void setMessages(const QStringList& messages);
  void setColors(const QColor& base, const QColor& sweep);
  // Shown texts name the recent-applications key as the user set it, never a key that does
  // nothing: "⌥X" in a message is replaced by `shortcut`.
  void setRecentApplicationsShortcut(const QString& shortcut);
  // The message on show as it is drawn (translated, key replaced).
  QString displayedText() const { return displayed_; }
  // The font the message on show is drawn in: 12 points, down to 10.5 for a message a little
  // wider than the field, which then shows whole instead of cut at its last character (a
  // much longer one scrolls).
  QFont promptFont() const { return font_; }
  // Where the message on show is drawn (its ink, with room for antialiasing), within the
  // contents rectangle; empty when nothing is drawn.
  QRect textRect() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  struct Geometry {
    QString text;
    double textWidth = 0;
    double x = 0;
    double baseline = 0;
    QRect rect;
  };
  Geometry geometry() const;
  void refreshDisplayedText();
  void fitFont();
  QString composeDisplayedText() const;
  // Repaints where the message was last drawn and where it is drawn now.
  void repaintMessage();
  void syncFrames();
  void paintSweep(QPainter& painter, const Geometry& g, const QRect& dirty);
  // The message in the sweep colour, drawn once per text, colour, position and scale.
  void ensureSweepText(const Geometry& g);

  std::unique_ptr<SearchPromptCycler> cycler_;
  std::unique_ptr<Timer> frames_;
  QStringList messages_;
  QFont font_;
  QColor base_;
  QColor sweep_;
  QString recentApplicationsShortcut_;
  QString displayed_;
  QRect drawn_;
  mutable QString measuredText_;
  mutable double measuredWidth_ = 0;
  mutable QRectF measuredInk_;
  mutable double measuredAscent_ = 0;
  mutable double measuredDescent_ = 0;
  // The measured message, shaped: each frame of a fade or a sweep only draws its glyphs.
  mutable LaidOutLine measuredLine_;
  QImage sweepText_;
  QImage sweepFrame_;
  QBrush bandMask_;
  double bandMaskWidth_ = -1;
  QString sweepTextKey_;
  QPointF sweepTextAt_;
  QColor sweepTextColor_;
};

} // namespace olvu
