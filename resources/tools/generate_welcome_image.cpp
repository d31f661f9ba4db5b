// Draws the welcome image of a new history: Olvu's clipboard mark beside a small stack of
// cards, on a soft gradient. Drawn here, at build time, so the picture is our own and needs
// no binary file in the repository.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <cstdio>

namespace {

constexpr int kWidth = 960;
constexpr int kHeight = 600;
const QColor kAccent(0x3b, 0x82, 0xf6);

void drawCard(QPainter& painter, QRectF rect, qreal angle, const QColor& stripe, int lines) {
  painter.save();
  painter.translate(rect.center());
  painter.rotate(angle);
  rect.moveCenter({0, 0});
  // A soft shadow: a few widening, fading outlines.
  for (int i = 6; i > 0; --i) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 40, 90, 6));
    painter.drawRoundedRect(rect.translated(0, 6).adjusted(-i, -i, i, i), 22 + i, 22 + i);
  }
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(rect, 22, 22);
  painter.setBrush(stripe);
  painter.drawRoundedRect(QRectF(rect.left() + 28, rect.top() + 28, 64, 64), 16, 16);
  painter.setBrush(QColor(0xe3, 0xe8, 0xf2));
  for (int i = 0; i < lines; ++i) {
    const qreal width = rect.width() - 150 - (i % 2) * 70;
    painter.drawRoundedRect(QRectF(rect.left() + 112, rect.top() + 34 + i * 24, width, 12), 6, 6);
  }
  painter.restore();
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s <olvu.svg> <welcome.png>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);

  QLinearGradient background(0, 0, kWidth, kHeight);
  background.setColorAt(0, QColor(0xe9, 0xf1, 0xff));
  background.setColorAt(1, QColor(0xf6, 0xf0, 0xff));
  painter.fillRect(image.rect(), background);

  // Large faint circles give the background some depth.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3b, 0x82, 0xf6, 22));
  painter.drawEllipse(QPointF(140, 520), 260, 260);
  painter.setBrush(QColor(0x8b, 0x5c, 0xf6, 18));
  painter.drawEllipse(QPointF(860, 90), 220, 220);

  drawCard(painter, QRectF(430, 330, 440, 120), 4, QColor(0xf5, 0x9e, 0x0b), 3);
  drawCard(painter, QRectF(420, 220, 440, 120), -3, QColor(0x10, 0xb9, 0x81), 3);
  drawCard(painter, QRectF(410, 110, 440, 120), 1.5, kAccent, 3);

  // The mark on a white tile.
  const QRectF tile(110, 150, 240, 240);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(tile, 56, 56);
  QSvgRenderer mark(QString::fromLocal8Bit(argv[1]));
  if (!mark.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  mark.render(&painter, tile.adjusted(36, 36, -36, -36));

  // A text cursor under the stack, where the chosen card is pasted.
  painter.setBrush(kAccent);
  painter.drawRoundedRect(QRectF(622, 478, 12, 72), 6, 6);
  painter.drawRoundedRect(QRectF(604, 474, 48, 10), 5, 5);
  painter.drawRoundedRect(QRectF(604, 544, 48, 10), 5, 5);
  painter.end();

  if (!image.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
