#pragma once

#include "quickpaste/cards/quick_paste_card_menu_entries.h"
#include "quickpaste/commands/quick_paste_key_map.h"

namespace olvu {

class SettingsMirrors;

// The card commands' shortcut labels as the user set them (empty: the default), read in one
// place for the card menu and the panel's key map alike.
QuickPasteCardMenuShortcuts quickPasteCardShortcutLabels(const SettingsMirrors& settings);

// The labels as the key map reads them: an empty one keeps the key map's own default.
QuickPasteKeyMapState::Shortcuts
quickPasteKeyMapShortcuts(const QuickPasteCardMenuShortcuts& labels);

} // namespace olvu
