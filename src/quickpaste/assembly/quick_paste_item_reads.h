#pragma once

#include "model/clipboard_item.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"

#include <QObject>
#include <QRectF>

#include <functional>
#include <optional>

namespace olvu {

class PasteService;
class QuickPasteItemCommands;
class QuickPasteOCRPresentation;
class QuickPastePinning;
template <class T> class Published;

// Where the reads go and what acts on what they read; each getter gives none while that
// part is not made.
struct QuickPasteItemReadsInputs {
  Published<bool>& lockArmed;
  std::function<QuickPasteBrowserPageReader*()> pageReader;
  // The item of `id` read at once (before the store's reader exists); none when gone.
  std::function<std::optional<ClipboardItem>(const QUuid& id,
                                             QuickPasteBrowserPageReader::ItemPayload payload)>
      readNow;
  // The panel's commands (the file-not-found banner), none without a paste gate.
  std::function<QuickPasteItemCommands*()> commands;
  std::function<PasteService*()> pasteService;
  std::function<QuickPastePinning*()> pinning;
  std::function<QuickPasteOCRPresentation*()> ocr;
};

// The stored items the panel's commands act on, read off the GUI thread and acted on when
// they land, while they are still wanted. GUI thread, a part of the panel's assembly.
class QuickPasteItemReads final : public QObject {
  Q_OBJECT
public:
  using ItemDone = std::function<void(const std::optional<ClipboardItem>&)>;
  using ItemPayload = QuickPasteBrowserPageReader::ItemPayload;

  explicit QuickPasteItemReads(QuickPasteItemReadsInputs inputs);

  // The stored item of `id` with its payloads (or its row alone), none when it is gone, read on
  // the page reader's thread and handed to `done` here; before the store's reader exists it is
  // read at once.
  void readItem(const QUuid& id, ItemDone done, ItemPayload payload = ItemPayload::Loaded);
  // Whether an answer that landed late still acts: not while the lock is armed, and only
  // while `stillWanted` (when given) holds.
  bool stillWants(const std::function<bool()>& stillWanted) const;
  // `act` on the item of `id` once it is read (with `payload`): dropped when the lock was armed
  // meanwhile or `stillWanted` (when given) no longer holds; a gone item shows the file-not-found
  // banner when `bannerWhenGone`, else nothing. `notDone`, when given, runs instead of `act` when
  // the read was dropped or the item is gone.
  void whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                      std::function<void(const ClipboardItem&)> act,
                      std::function<void()> notDone = nullptr,
                      ItemPayload payload = ItemPayload::Loaded);
  // `item` pinned on screen; a picture is decoded off the GUI thread and its window comes when
  // it lands, under the same rule as a read's answer.
  void pinOnScreen(const ClipboardItem& item, const std::optional<QRectF>& frame,
                   std::function<bool()> stillWanted);
  // The item's recognised text over its card once its row is read off the GUI thread, under
  // the same rule as a read's answer; a gone item shows the file-not-found banner.
  void showRecognizedTextOnceRead(const QUuid& id, std::function<bool()> stillWanted);
  // The item copied in its rich form once read; `copied`, when given, learns whether the
  // pasteboard took it (false when dropped or gone).
  void copyItem(const QUuid& id, std::function<bool()> stillWanted, bool bannerWhenGone,
                std::function<void(bool)> copied = nullptr);

private:
  QuickPasteItemReadsInputs in_;
};

} // namespace olvu
