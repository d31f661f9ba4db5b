/*
 * Compares a press only with the input that put the panel in its present state; without that
 * moment no grace applies.
 */
#include "quickpaste/data/quick_paste_toggle_rule.h"

namespace olvu {

QuickPasteToggle decideQuickPasteToggle(bool panelUp, const InputMoment& press,
                                        const std::optional<InputMoment>& lastShow,
                                        const std::optional<InputMoment>& lastHide) {
  if (!panelUp)
    return lastHide && inputMomentsApart(*lastHide, press) < kQuickPasteToggleAfterHide
               ? QuickPasteToggle::Ignore
               : QuickPasteToggle::Show;
  // A press 150 ms after the show is ignored; at exactly 200 ms it hides.
  return lastShow && inputMomentsApart(*lastShow, press) < kQuickPasteHideAfterShow
             ? QuickPasteToggle::Ignore
             : QuickPasteToggle::Hide;
}

} // namespace olvu
