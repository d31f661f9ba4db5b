#pragma once

#include "quickpaste/browser/quick_paste_card_drag_payload.h"
#include "quickpaste/cards/quick_paste_card_grid_host.h"
#include "quickpaste/cards/quick_paste_card_menu_commands.h"
#include "quickpaste/cards/quick_paste_card_menu_entries.h"

#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

namespace olvu {

class AppModel;
struct ClipboardItem;
class QuickPasteCardFrames;
class QuickPasteCardGrid;
class QuickPasteItemCommands;
class QuickPastePanelView;
class QuickPastePanelWindowController;
class QuickPasteTransientMessages;
template <class T> class Published;

// What the panel's owner lends the card grid: the paste commands, the window (its context
// menu grace, outside-click brake and level) and the toasts. Any may be missing; the grid
// then does without that part.
struct QuickPasteCardGridServices {
  QuickPasteItemCommands* commands = nullptr;
  QuickPastePanelWindowController* window = nullptr;
  QuickPasteTransientMessages* messages = nullptr;
  // True while ⌃ is held alone over the panel: the cards show their size pill.
  Published<bool>* controlAloneHeld = nullptr;
  // Opens the window around the panel a menu row asks for (the item's preview, the preview
  // in edit mode, its recognised text, its QR code); false when none opened.
  std::function<bool(const QUuid& itemID, QuickPasteCardMenuCommand command)> openItemWindow;
  // Whether `openItemWindow` has a window for the command; rows without one are left out.
  std::function<bool(QuickPasteCardMenuCommand command)> hasItemWindow;
};

// Builds the card grid over the model and puts it in the panel view's grid slot; the slot
// owns it. Call once, when the panel view exists.
QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services);

} // namespace olvu

namespace olvu {

// What every card grid shows its cards with: the model's text size and masking, the
// application icons, the thumbnails and the content analysis. The folder handler's name and
// icon come from the caller.
void fillQuickPasteCardLooks(QuickPasteCardGridHost& host, AppModel& model,
                             std::function<QString()> directoryName,
                             std::function<QImage()> directoryIcon);
// What a card dragged out carries, from its stored item (none when it is gone).
QuickPasteCardDragContent quickPasteCardDragContent(const QuickPasteItemSnapshot& card,
                                                    const ClipboardItem* item);

} // namespace olvu
