/*
 * Fetches clipboard items by id and, once they are read, copies them or shows their recognized
 * text; pinning starts from an item already in hand. Reads go through the page reader if there is
 * one, else through readNow, in which case the callbacks run before the call returns.
 * whenItemIsRead is the common path: it checks that the result is still wanted, then either acts
 * or reports that nothing was done. The collaborators are looked up through in_ when needed and
 * may be null.
 */
#include "quickpaste/assembly/quick_paste_item_reads.h"

#include "foundation/published.h"
#include "quickpaste/commands/paste_service.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/data/quick_paste_ocr_presentation.h"
#include "quickpaste/data/quick_paste_pinning.h"

#include <QPointer>

namespace olvu {

QuickPasteItemReads::QuickPasteItemReads(QuickPasteItemReadsInputs inputs)
    : in_(std::move(inputs)) {}

void QuickPasteItemReads::readItem(const QUuid& id, ItemDone done, ItemPayload payload) {
  if (QuickPasteBrowserPageReader* reader = in_.pageReader()) {
    reader->readItem(id, this, std::move(done), payload);
    return;
  }
  // Called without a check, so done must not be empty.
  done(in_.readNow(id, payload));
}

bool QuickPasteItemReads::stillWants(const std::function<bool()>& stillWanted) const {
  // An armed lock overrules the caller's own condition; an empty stillWanted counts as yes.
  return !in_.lockArmed() && (!stillWanted || stillWanted());
}

void QuickPasteItemReads::whenItemIsRead(const QUuid& id, std::function<bool()> stillWanted,
                                         bool bannerWhenGone,
                                         std::function<void(const ClipboardItem&)> act,
                                         std::function<void()> notDone, ItemPayload payload) {
  readItem(
      id,
      [this, stillWanted = std::move(stillWanted), bannerWhenGone, act = std::move(act),
       notDone = std::move(notDone)](const std::optional<ClipboardItem>& item) {
        // Asked after the read rather than before it, since the lock or the caller's wish may
        // change while the item is being fetched.
        const bool wanted = stillWants(stillWanted);
        if (wanted && item) {
          act(*item);
          return;
        }
        // The banner is for an item that is gone while still wanted; a request no longer wanted
        // ends without one. notDone runs in both cases.
        if (wanted && bannerWhenGone)
          if (QuickPasteItemCommands* commands = in_.commands()) commands->showFileNotFound();
        if (notDone) notDone();
      },
      payload);
}

void QuickPasteItemReads::copyItem(const QUuid& id, std::function<bool()> stillWanted,
                                   bool bannerWhenGone, std::function<void(bool)> copied) {
  // Both callbacks hold their own copy of copied, because either may be the one that runs; moving
  // it into the first would leave the second empty.
  whenItemIsRead(
      id, std::move(stillWanted), bannerWhenGone,
      [this, copied](const ClipboardItem& item) {
        PasteService* service = in_.pasteService();
        // False both without a paste service and when the service's copy returns nothing.
        const bool done = service && service->copy(item, PasteFormat::RichText).has_value();
        if (copied) copied(done);
      },
      [copied] {
        if (copied) copied(false);
      });
}

void QuickPasteItemReads::pinOnScreen(const ClipboardItem& item, const std::optional<QRectF>& frame,
                                      std::function<bool()> stillWanted) {
  QuickPastePinning* pinning = in_.pinning();
  if (!pinning) return;
  // The picture lands from a worker, perhaps after this panel went.
  pinning->pinQuickPasteItem(
      item, frame,
      [self = QPointer<QuickPasteItemReads>(this), stillWanted = std::move(stillWanted)] {
        // QPointer turns null when this object is destroyed, so the check answers false before any
        // member is touched.
        return self && self->stillWants(stillWanted);
      });
}

// Asks for the banner when the item is gone, and passes no notDone because this method has no
// result to report to its caller.
void QuickPasteItemReads::showRecognizedTextOnceRead(const QUuid& id,
                                                     std::function<bool()> stillWanted) {
  // The text comes with the item's row.
  whenItemIsRead(
      id, std::move(stillWanted), true,
      [this](const ClipboardItem& item) {
        if (QuickPasteOCRPresentation* ocr = in_.ocr()) ocr->showOCRResultForItem(item);
      },
      nullptr, ItemPayload::LeftInStore);
}

} // namespace olvu
