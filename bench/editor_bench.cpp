// The screenshot editor: one canvas frame over a 3840x2160 capture carrying 200 annotations
// (10 of them mosaics), the saved image of that whole crop, and the memory of 1,000 undo
// steps. Offscreen platform; the capture is a painted 1920x1080-point display at scale 2.
#include "peak_memory.h"
#include "screenshot/editor/editor_canvas.h"
#include "screenshot/editor/editor_render.h"
#include "screenshot/editor/editor_state.h"

#include <QPainter>

#include <optional>

#include <benchmark/benchmark.h>

namespace olvu {
namespace {

QImage capture3840x2160() {
  QImage image(3840, 2160, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, 3840, 2160);
  gradient.setColorAt(0, QColor(30, 60, 120));
  gradient.setColorAt(1, QColor(220, 200, 90));
  painter.fillRect(image.rect(), gradient);
  for (int i = 0; i < 400; ++i)
    painter.fillRect(QRect((i * 97) % 3800, (i * 53) % 2100, 40, 30),
                     QColor::fromHsv(i % 360, 200, 220));
  painter.end();
  image.setDevicePixelRatio(2);
  return image;
}

// 200 annotations spread over the display: 10 mosaics, the rest outlines, arrows, freehand
// lines and texts.
QList<EditorAnnotation> annotations200() {
  QList<EditorAnnotation> list;
  for (int i = 0; i < 200; ++i) {
    const QPointF at(40 + (i * 83) % 1760, 40 + (i * 47) % 960);
    EditorAnnotation a{.id = QUuid::createUuid(),
                       .start = at,
                       .end = at + QPointF(120, 80),
                       .color = QColor(255, 59, 48),
                       .lineWidth = 3,
                       .magnification = 2};
    switch (i % 20 == 0 ? 4 : i % 4) {
    case 0:
      a.tool = EditorTool::rectangle;
      break;
    case 1:
      a.tool = EditorTool::arrow;
      break;
    case 2:
      a.tool = EditorTool::pencil;
      for (int k = 0; k < 40; ++k)
        a.points.append(at + QPointF(k * 3, (k % 7) * 4));
      break;
    case 3:
      a.tool = EditorTool::text;
      a.text = QStringLiteral("注释 note %1").arg(i);
      a.lineWidth = 27;
      break;
    default:
      a.tool = EditorTool::mosaic;
      a.end = at + QPointF(200, 150);
      break;
    }
    list.append(a);
  }
  return list;
}

// The editor over the capture and the 200 annotations, its canvas at the display's size,
// after a first frame that filled the mosaic cache, as the first frame on screen does.
struct CanvasOver200 {
  EditorState editor{capture3840x2160(), QRectF(0, 0, 1920, 1080), DisplayInfo{.scale = 2}};
  EditorCanvas canvas{editor, nullptr};
  QImage frame{3840, 2160, QImage::Format_ARGB32_Premultiplied};
  explicit CanvasOver200(std::optional<EditorTool> tool = std::nullopt) {
    editor.annotations = annotations200();
    if (tool) editor.tool = *tool;
    canvas.resize(1920, 1080);
    frame.setDevicePixelRatio(2);
    canvas.render(&frame);
  }
};

void BM_CanvasFrame200Annotations(benchmark::State& state) {
  CanvasOver200 c;
  for (auto _ : state) {
    c.canvas.render(&c.frame);
    benchmark::DoNotOptimize(c.frame.constBits());
  }
}
BENCHMARK(BM_CanvasFrame200Annotations)->Unit(benchmark::kMillisecond)->UseRealTime();

// A frame after the annotations changed (a move or resize step of one of them): the cached
// layer of capture, dimming and annotations is painted again.
void BM_CanvasFrameAfterAnAnnotationMoved(benchmark::State& state) {
  CanvasOver200 c;
  int step = 0;
  for (auto _ : state) {
    c.editor.annotations[1].start += QPointF(++step % 2 ? 1 : -1, 0);
    c.canvas.render(&c.frame);
    benchmark::DoNotOptimize(c.frame.constBits());
  }
}
BENCHMARK(BM_CanvasFrameAfterAnAnnotationMoved)->Unit(benchmark::kMillisecond)->UseRealTime();

// One step of drawing a rectangle over the 200: only the part the drawing covered and covers
// now is repainted, over the cached layer.
void BM_CanvasDrawingStep(benchmark::State& state) {
  CanvasOver200 c(EditorTool::rectangle);
  c.editor.drawingStart = QPointF(400, 300);
  int step = 0;
  for (auto _ : state) {
    const QRectF before = QRectF(400, 300, 200 + step % 50, 150).adjusted(-14, -14, 14, 14);
    c.editor.drawingEnd = QPointF(600 + (++step % 50), 450);
    const QRectF after = QRectF(400, 300, 200 + step % 50, 150).adjusted(-14, -14, 14, 14);
    c.canvas.render(&c.frame, QPoint(), QRegion(before.united(after).toAlignedRect()));
    benchmark::DoNotOptimize(c.frame.constBits());
  }
}
BENCHMARK(BM_CanvasDrawingStep)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RenderWholeCrop200Annotations(benchmark::State& state) {
  const EditorRenderInput input{capture3840x2160(), QRectF(0, 0, 1920, 1080), annotations200()};
  for (auto _ : state) {
    const QImage out = renderImageWithAnnotations(input);
    benchmark::DoNotOptimize(out.constBits());
  }
}
BENCHMARK(BM_RenderWholeCrop200Annotations)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peak memory after 1,000 undoable commits on top of the 200 annotations.
void BM_UndoHistory1000Steps(benchmark::State& state) {
  for (auto _ : state) {
    EditorState editor(QImage(), QRectF(0, 0, 1920, 1080), DisplayInfo{.scale = 2});
    editor.annotations = annotations200();
    const double before = bench::peakMegabytes();
    for (int i = 0; i < 1000; ++i)
      editor.commitAnnotation(EditorAnnotation{.tool = EditorTool::rectangle,
                                               .start = QPointF(i % 1800, 10),
                                               .end = QPointF(i % 1800 + 50, 60),
                                               .color = Qt::red});
    state.counters["undo_steps"] = double(editor.history.undoCount());
    state.counters["peak_mb_growth"] = bench::peakMegabytes() - before;
  }
}
BENCHMARK(BM_UndoHistory1000Steps)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace olvu
