/*
 * Paints the capture, shifted so that the crop's corner is the origin, and then the annotations
 * over it into a new image, either on the calling thread or as an interactive job on a pool that
 * owns its input.
 */
#include "screenshot/editor/editor_render.h"

#include "foundation/worker_pool.h"
#include "screenshot/editor/annotation_painter.h"

#include <QPainter>

#include <cmath>

namespace olvu {

QImage renderImageWithAnnotations(const EditorRenderInput& input) {
  const double scale = input.image.devicePixelRatio() > 0 ? input.image.devicePixelRatio() : 1.0;
  // Rounded to whole pixels: a width of 100.4 points at scale 1.5 is 150.6 and becomes 151, and an
  // empty crop still gives 1.
  const QSize pixels(std::max(int(std::lround(input.crop.width() * scale)), 1),
                     std::max(int(std::lround(input.crop.height() * scale)), 1));
  // The capture is opaque; what the crop reaches beyond it stays black.
  QImage output(pixels, QImage::Format_RGB32);
  output.fill(Qt::black);
  // Set before the painter opens, so that all painting below is in points, not pixels.
  output.setDevicePixelRatio(scale);
  QPainter painter(&output);
  painter.translate(-input.crop.topLeft());
  const QSizeF imageSize(input.image.width() / scale, input.image.height() / scale);
  painter.drawImage(QRectF(QPointF(), imageSize), input.image);
  AnnotationPainter(input.image, AnnotationPainter::Mode::output)
      .paintAll(painter, input.annotations,
                {.crop = input.crop, .scale = scale, .imageWidth = imageSize.width()});
  painter.end();
  return output;
}

void renderImageWithAnnotationsAsync(EditorRenderInput input, WorkerPool& pool, QObject* receiver,
                                     std::function<void(QImage)> done) {
  pool.submit([input = std::move(input)] { return renderImageWithAnnotations(input); }, receiver,
              [done = std::move(done)](QImage image) { done(std::move(image)); },
              WorkPriority::Interactive);
}

} // namespace olvu
