#pragma once

#include "screenshot/editor/editor_model.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <functional>

class QObject;

namespace olvu {

class WorkerPool;

// What the saved image is made of: a value copy, so it can be painted on a worker.
struct EditorRenderInput {
  QImage image; // the display's device pixels, its scale as device pixel ratio
  QRectF crop;
  QList<EditorAnnotation> annotations;
};

// The crop with every annotation, round(crop x scale) pixels with the scale as device pixel
// ratio; at least 1 x 1 pixel. The capture's area under the crop lands on the output even
// where the crop reaches past the capture.
QImage renderImageWithAnnotations(const EditorRenderInput& input);

// The same on `pool`; `done` runs on `receiver`'s thread unless the receiver is gone.
void renderImageWithAnnotationsAsync(EditorRenderInput input, WorkerPool& pool, QObject* receiver,
                                     std::function<void(QImage)> done);

} // namespace olvu
