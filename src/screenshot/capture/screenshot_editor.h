#pragma once

#include "screenshot/capture/capture_display.h"

#include <QImage>
#include <QRectF>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

enum class ScreenshotColorScheme { light, dark };

// What the editor opens with: the whole display image (device pixels, its device pixel
// ratio the display's scale), the selection in the image's points (top-left origin), the
// display, the source texts, the colour scheme (none follows the system) and the screen
// rectangle the window covers (Qt's global space).
struct ScreenshotEditorRequest {
  QImage image;
  QRectF selection;
  DisplayInfo display;
  std::optional<QString> sourceAppName;
  std::optional<QString> sourceAppDisplayName;
  std::optional<QString> sourceAppBundleId;
  std::optional<ScreenshotColorScheme> colorScheme;
  QRectF windowFrame;

  // The editor's finishing actions. Each does nothing once the manager is gone.
  std::function<void(const QImage&)> onSave;
  std::function<void(const QImage&)> onSaveOCR;
  std::function<void(const QImage&, const QRectF& preferredFrame, const QSize& pixelSize)> onPin;
  std::function<void(const QRectF& selection)> onLongScreenshot;
  std::function<void()> onClose;
};

// An open editor window. Dropping the handle does not close the window: the window lives
// until the user finishes and then calls `onClose`.
class ScreenshotEditor {
public:
  virtual ~ScreenshotEditor() = default;
  // Brings it to the front with the keyboard focus.
  virtual void makeKeyAndOrderFront() = 0;
  // The window's frame, for the diagnostics.
  virtual QRectF frame() const = 0;
};

// Opens editors. The running app's factory opens the screenshot editor; tests record.
class ScreenshotEditorFactory {
public:
  virtual ~ScreenshotEditorFactory() = default;
  virtual std::shared_ptr<ScreenshotEditor> open(ScreenshotEditorRequest request) = 0;
};

// Until an editor exists: the selection is taken as it is, as the editor's confirm would,
// on the next event-loop turn (`onSave` with the selected pixels, then `onClose`).
class DirectSaveScreenshotEditorFactory final : public ScreenshotEditorFactory {
public:
  std::shared_ptr<ScreenshotEditor> open(ScreenshotEditorRequest request) override;
};

// The selected part of a display image, in its device pixels (at least 1 x 1).
QImage croppedSelection(const QImage& image, const QRectF& selectionPoints);

} // namespace olvu
