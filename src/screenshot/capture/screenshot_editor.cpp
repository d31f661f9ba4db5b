/*
 * Cuts a selection out of a display image and provides an editor without a window, which saves
 * that cut at once. open returns its handle first; the save and close callbacks follow from the
 * event loop.
 */
#include "screenshot/capture/screenshot_editor.h"

#include <QCoreApplication>
#include <QTimer>

#include <cmath>

namespace olvu {

QImage croppedSelection(const QImage& image, const QRectF& selection) {
  const double s = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1.0;
  // Edges are rounded, not the width: at scale 2, 10.3 to 15.6 becomes 21..31, 10 pixels, where
  // rounding the width of 10.6 would give 11.
  const double left = std::round(selection.left() * s);
  const double top = std::round(selection.top() * s);
  const double right = std::round(selection.right() * s);
  const double bottom = std::round(selection.bottom() * s);
  const QRect pixels =
      QRect(int(left), int(top), std::max(int(right - left), 1), std::max(int(bottom - top), 1))
          .intersected(image.rect());
  QImage cropped = image.copy(pixels);
  cropped.setDevicePixelRatio(s);
  return cropped;
}

namespace {

class DirectSaveEditor final : public ScreenshotEditor {
public:
  explicit DirectSaveEditor(QRectF frame) : frame_(frame) {}
  void makeKeyAndOrderFront() override {}
  QRectF frame() const override { return frame_; }

private:
  QRectF frame_;
};

} // namespace

std::shared_ptr<ScreenshotEditor>
DirectSaveScreenshotEditorFactory::open(ScreenshotEditorRequest request) {
  // Reads the frame before the request is moved into the closure below.
  auto editor = std::make_shared<DirectSaveEditor>(request.windowFrame);
  QTimer::singleShot(0, QCoreApplication::instance(), [request = std::move(request)] {
    if (request.onSave) request.onSave(croppedSelection(request.image, request.selection));
    if (request.onClose) request.onClose();
  });
  return editor;
}

} // namespace olvu
