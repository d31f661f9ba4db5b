#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace olvu {

// What the screen capture reaches of the model. The capture's pasteboard writer reports each
// write it makes, as the paste service does, so capture skips that change: a capture it
// stored already would otherwise come back as a second item (its pasteboard image is encoded
// again and never hashes like the stored bytes). Both calls do nothing once the model is gone.
struct ScreenCaptureHooks {
  // A capture the user wants recognised: stored as a screenshot item, its text shown.
  std::function<void(const QByteArray& data, const QString& sourceName,
                     const std::optional<QString>& sourceAppName,
                     const std::optional<QString>& sourceAppBundleId)>
      startQuickPasteOCR;
  std::function<void(int changeCount)> didWriteOwnPasteboardContent;
  // A capture began (true) or ended (false).
  std::function<void(bool began)> captureLifecycle;
};

class AppModel;

// The screen capture's hooks into the model, holding it weakly.
ScreenCaptureHooks screenCaptureHooks(AppModel& model);
// Recognised text copied into the history and onto the pasteboard: false when blank or
// nothing was stored (and without a store).
bool copyOCRTextToClipboardAndStore(AppModel& model, const QString& text);

} // namespace olvu
