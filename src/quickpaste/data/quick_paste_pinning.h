#pragma once

#include "foundation/delayed_call.h"
#include "model/clipboard_item.h"

#include <QImage>
#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

namespace olvu {

class WorkerPool;
struct QuickPastePanelFlowContext;

// Pinning an item as an always-on-top window (images as pinned images, text and links as
// pinned items) and getting the panel out of the way while a card is dragged to another
// application. GUI thread; a picture is decoded and encoded on the worker pool.
class QuickPastePinning final : public QObject {
  Q_OBJECT
public:
  static constexpr std::chrono::milliseconds kDragOrderOutDelay{50};

  struct Hooks {
    // The picture the item previews as; none when it cannot be loaded. Runs on a worker.
    std::function<std::optional<QImage>(const ClipboardItem&)> previewImage;
    std::function<void(const QString& reason)> hidePanel;
    // The "cannot pin" banner, its text already localised.
    std::function<void()> showPinFailed;
    // Where the picture is decoded; without one it is decoded at once on the calling thread.
    WorkerPool* pool = nullptr;
  };

  QuickPastePinning(QuickPastePanelFlowContext& context, Hooks hooks, QObject* parent = nullptr);

  // An item that previews as an image is pinned as one; text and links as pinned items;
  // anything else is left alone (the panel stays). The picture is decoded once, off the GUI
  // thread; the window comes when it lands, and not at all when `stillWanted` (when given)
  // no longer holds then.
  void pinQuickPasteItem(const ClipboardItem& item, const std::optional<QRectF>& preferredFrame,
                         std::function<bool()> stillWanted = nullptr);
  // As above for an item pinned as an image only: one that does not decode gives the banner.
  void pinQuickPasteImage(const ClipboardItem& item, const std::optional<QRectF>& preferredFrame,
                          std::function<bool()> stillWanted = nullptr);
  // A card left the panel in a drag: the panel floats lower so the drop target can come in
  // front, and 0.05 s later, while the drag lasts, it is ordered out.
  void beginQuickPasteCardExternalDrag();

  // Whether an item of this kind is pinned on screen, known before its content is read: a
  // picture, a text, a link or a file named as an image (one whose bytes do not decode is
  // then left alone). The file's name is looked at, not the file.
  static bool mayPinOnScreen(ClipboardContentType type,
                             const std::optional<QString>& filePath = std::nullopt);
  // The image's size in pixels (at least 1 x 1).
  static QSize pixelSize(const QImage& image);

private:
  void pin(const ClipboardItem& item, const std::optional<QRectF>& preferredFrame,
           std::function<bool()> stillWanted, bool asImageOnly);
  std::optional<QRectF> startFrame(const std::optional<QRectF>& preferredFrame) const;

  QuickPastePanelFlowContext& context_;
  Hooks hooks_;
  DelayedCall::Handle dragFollowUp_;
};

} // namespace olvu
