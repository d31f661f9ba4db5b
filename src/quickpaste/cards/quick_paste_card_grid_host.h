#pragma once

#include "quickpaste/cards/quick_paste_card_actions.h"
#include "quickpaste/cards/quick_paste_card_looks.h"
#include "quickpaste/cards/quick_paste_card_source.h"

#include <memory>

namespace olvu {

class QuickPasteState;

// What the card grid stands on: the card list, the selection and the loading flag (`state`,
// required), and the three sides the data layer, the commands and the panel implement: where
// the cards come from, what they do and how they look. The app makes them over the model,
// tests over fakes; a side left out acts as its defaults. The grid owns them.
struct QuickPasteCardGridHost {
  QuickPasteState* state = nullptr;
  std::unique_ptr<QuickPasteCardSource> source;
  std::unique_ptr<QuickPasteCardActions> actions;
  std::unique_ptr<QuickPasteCardLooks> looks;
};

} // namespace olvu
