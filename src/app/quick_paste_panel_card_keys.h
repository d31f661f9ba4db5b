#pragma once

#include "model/quick_paste_item_snapshot.h"
#include "quickpaste/commands/quick_paste_card_file_text.h"
#include "quickpaste/commands/quick_paste_key_map.h"

#include <QObject>

namespace olvu {

class AppModel;
class QuickPasteDataFeature;
class QuickPastePanelAssembly;

// The panel's keys on the selected card: moving the selection, pasting (a Return on a query
// whose cards have not come waits for them), copying, downloading, sharing, deleting, the
// favourite, pinning on screen, revealing, its file's name and path, editing it and its
// recognised text. GUI thread, a part of the panel's assembly, over its commands and reads.
class QuickPastePanelCardKeys final : public QObject {
  Q_OBJECT
public:
  QuickPastePanelCardKeys(AppModel& model, QuickPasteDataFeature& data,
                          QuickPastePanelAssembly& panel);

  bool perform(const QuickPasteKeyDecision& decision);
  // The selected card of the shown list; none when the selection is past it.
  const QuickPasteItemSnapshot* selectedCard() const;
  // What the key map knows of the selected card's file without reading the store: an
  // image's PNG copy once written in this run.
  QuickPasteCardFileFacts selectedCardFileFacts() const;

private:
  // Whether the panel is up with the card of `id` selected.
  bool selects(const QUuid& id) const;
  bool runOnSelectedItem(QuickPasteKeyAction action);
  bool pasteSelectedCard();
  // Return on a query whose cards have not come yet: the search runs now if the typing
  // pause still holds it back, and the paste waits for its first page. False when the cards
  // shown answer the query.
  bool pasteOnceTheSearchAnswers();
  void dropPasteOnAnswer();
  bool pasteCard(int index);
  void moveSelection(QuickPasteCardDirection direction, bool isRepeat);
  // The card commands that change the stored item (favourite), pin it on screen or reveal
  // its file.
  bool runItemEdit(QuickPasteKeyAction action);
  // The selected card's file: its name or path pasted, or its path copied.
  bool runFileKey(QuickPasteKeyAction action);
  // ⌘E: the selected card's preview in edit mode; ⌘O: its recognised text over the card.
  bool openSelectedItemWindow(QuickPasteKeyAction action);
  // A file key on the facts gathered for `card`; an image's copy still being written defers
  // it until the copy is there.
  void runFileKeyOn(QuickPasteKeyAction action, const QuickPasteItemSnapshot& card,
                    const QuickPasteCardFileFacts& facts);
  void runFileKeyOnceImageCopyIsWritten(QuickPasteKeyAction action,
                                        const QuickPasteItemSnapshot& card,
                                        const QuickPasteCardFileFacts& facts);
  void showFileNotFound();

  AppModel& model_;
  QuickPasteDataFeature& data_;
  QuickPastePanelAssembly& panel_;
  // A file key waiting for an image's PNG copy.
  QMetaObject::Connection pendingFileKey_;
  QMetaObject::Connection pendingFileKeyFailure_;
  // A Return waiting for its query's first page; given up when the panel hides.
  QMetaObject::Connection pasteOnAnswer_;
  QMetaObject::Connection pasteOnAnswerHidden_;
};

} // namespace olvu
