#pragma once

#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_model.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QUuid>

#include <utility>
#include <vector>

class QPainter;

namespace olvu {

// `text` on one line centred in `rect`, in `foreground` with a thin `outline` rim around
// every glyph (a stroked and filled path), shrunk to at most 0.7 of its size to fit.
void paintOutlinedText(QPainter& painter, const QRectF& rect, QFont font, const QString& text,
                       const QColor& foreground, const QColor& outline);

// Paints annotations over the frozen display image, in the editor's points, for the canvas
// and for the saved image alike: the saved image runs the same code in output mode (its own
// mosaic block size). Mosaics pixellate the capture itself; a magnifier enlarges the capture
// with the mosaics listed before it applied, so no magnifier undoes a redaction.
class AnnotationPainter {
public:
  enum class Mode { canvas, output };

  // `image` holds the display's device pixels with its scale as device pixel ratio.
  AnnotationPainter(QImage image, Mode mode);

  using Context = AnnotationHitTest::Context;

  // Paints `annotations` in order. The context's crop keeps marker callouts and labels inside
  // it; a marker whose callout is being typed shows its box for the input over it.
  void paintAll(QPainter& painter, const QList<EditorAnnotation>& annotations, const Context& c);
  // One annotation; `smoothCurve` is off for a curved arrow still being drawn.
  void paint(QPainter& painter, const EditorAnnotation& a, const QList<EditorAnnotation>& all,
             const Context& c, bool smoothCurve = true);

  // The block-sampled pixels under `rect` (points) with `block` device pixels per block, at
  // the image's device pixels; null when the area misses the image.
  QImage pixellated(const QRectF& rect, double block) const;

private:
  // Paints `a` itself, without the canvas's sprite cache.
  void paintDirect(QPainter& painter, const EditorAnnotation& a, const QList<EditorAnnotation>& all,
                   const Context& c, bool smoothCurve);
  // On the canvas an outline, a line or a text is painted once into a sprite of its own and
  // blitted from then on, until it changes.
  bool paintSprite(QPainter& painter, const EditorAnnotation& a, const Context& c,
                   bool smoothCurve);
  void paintMosaic(QPainter& painter, const QRectF& rect);
  void paintMagnifier(QPainter& painter, const EditorAnnotation& a);
  void paintMarker(QPainter& painter, const EditorAnnotation& a, int number, const Context& c);
  void paintColorSample(QPainter& painter, const EditorAnnotation& a, const Context& c);
  void paintRuler(QPainter& painter, const EditorAnnotation& a, const Context& c);
  QRect pixelRect(const QRectF& points) const;

  QImage image_;
  // The mosaics painted so far in this pass, where they stand and their blocks.
  std::vector<std::pair<QRectF, QImage>> mosaicsSoFar_;
  Mode mode_;
  double scale_ = 1;
  // Canvas previews of mosaics by their rectangle, so a redraw does not sample again.
  QHash<QString, QImage> mosaicCache_;
  struct Sprite {
    EditorAnnotation annotation;
    double ratio = 0;
    bool smooth = true;
    QPointF origin;
    QImage image;
  };
  QHash<QUuid, Sprite> sprites_;
};

} // namespace olvu
