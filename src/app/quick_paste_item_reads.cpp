/*
 * Reads one history item by ID and acts on it only if it is still wanted when it lands. Copying
 * and showing recognized text go through whenItemIsRead(), which checks the lock and the caller's
 * condition and then runs either the action or the fallback. pinOnScreen() starts from an item
 * already read and hands the same check to the pinning. The data layer's reader is used when there
 * is one, the store itself otherwise.
 */
#include "app/quick_paste_item_reads.h"

#include "app/app_model.h"
#include "app/paste_automation.h"
#include "app/quick_paste_data_feature.h"
#include "app/stored_item_lookup.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_pinning.h"

#include <QPointer>

namespace olvu {

QuickPasteItemReads::QuickPasteItemReads(AppModel& model, QuickPasteDataFeature* data,
                                         std::function<QuickPasteItemCommands*()> commands)
    : model_(model), data_(data), commands_(std::move(commands)) {}

void QuickPasteItemReads::readItem(const QUuid& id, ItemDone done, ItemPayload payload) {
  // The two ways differ in timing: the reader takes a callback and a receiver, while the store
  // lookup below calls `done` before readItem() returns. Callers must cope with both.
  if (QuickPasteBrowserPageReader* reader = data_ ? data_->pageReader() : nullptr) {
    reader->readItem(id, this, std::move(done), payload);
    return;
  }
  const std::optional<StoredClipboardItem> stored = payload == ItemPayload::Loaded
                                                        ? lookUpStoredItemWithPayload(model_, id)
                                                        : lookUpStoredItem(model_, id);
  done(stored ? std::optional(stored->object) : std::nullopt);
}

// An armed lock overrules the caller; if the caller gave no condition, the item counts as wanted.
bool QuickPasteItemReads::stillWants(const std::function<bool()>& stillWanted) const {
  return !model_.quickPasteLockArmed() && (!stillWanted || stillWanted());
}

void QuickPasteItemReads::whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted,
                                         bool bannerWhenGone,
                                         std::function<void(const ClipboardItem&)> act,
                                         std::function<void()> notDone, ItemPayload payload) {
  readItem(
      id,
      [this, stillWanted = std::move(stillWanted), bannerWhenGone, act = std::move(act),
       notDone = std::move(notDone)](const std::optional<ClipboardItem>& item) {
        // Asked now, not when the read began: the lock may have been armed in between.
        const bool wanted = stillWants(stillWanted);
        if (wanted && item) {
          act(*item);
          return;
        }
        // A gone item gets the banner only while still wanted. `notDone` runs for gone and
        // unwanted items alike, so a caller that passed one hears back either way.
        if (wanted && bannerWhenGone)
          if (QuickPasteItemCommands* commands = commands_()) commands->showFileNotFound();
        if (notDone) notDone();
      },
      payload);
}

void QuickPasteItemReads::copyItem(const QUuid& id, std::function<bool()> stillWanted,
                                   bool bannerWhenGone, std::function<void(bool)> copied) {
  whenItemIsRead(
      id, std::move(stillWanted), bannerWhenGone,
      [this, copied](const ClipboardItem& item) {
        PasteService* service = model_.pasteAutomation().service();
        // True takes a service and a copy that gave a value; no service counts as not copied.
        const bool done = service && service->copy(item, PasteFormat::RichText).has_value();
        if (copied) copied(done);
      },
      [copied] {
        if (copied) copied(false);
      });
}

void QuickPasteItemReads::pinOnScreen(const ClipboardItem& item, const std::optional<QRectF>& frame,
                                      std::function<bool()> stillWanted) {
  QuickPastePinning* pinning = data_ ? data_->pinning() : nullptr;
  if (!pinning) return;
  // The picture lands from a worker, perhaps after this panel went.
  pinning->pinQuickPasteItem(
      item, frame,
      [self = QPointer<QuickPasteItemReads>(this), stillWanted = std::move(stillWanted)] {
        return self && self->stillWants(stillWanted);
      });
}

void QuickPasteItemReads::showRecognizedTextOnceRead(const QUuid& id,
                                                     std::function<bool()> stillWanted) {
  // The text comes with the item's row.
  whenItemIsRead(
      id, std::move(stillWanted), true,
      [this](const ClipboardItem& item) {
        if (QuickPasteOCRPresentation* ocr = data_ ? data_->ocrPresentation() : nullptr)
          ocr->showOCRResultForItem(item);
      },
      nullptr, ItemPayload::LeftInStore);
}

} // namespace olvu
