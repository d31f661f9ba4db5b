#pragma once

#include "platform/input_moment.h"

#include <chrono>
#include <optional>

namespace olvu {

// A press that comes this soon after the panel went down leaves it down: the press that
// closed it may arrive twice (key and status item).
inline constexpr std::chrono::milliseconds kQuickPasteToggleAfterHide{350};
// A press that comes this soon after the press that showed the panel leaves it up.
inline constexpr std::chrono::milliseconds kQuickPasteHideAfterShow{200};

enum class QuickPasteToggle { Show, Hide, Ignore };

// What a press of the panel's key (or a click on its status item) does: up when down, down
// when up, unless it comes within the grace of the last hide or show. `lastShow` and
// `lastHide` are the moments of the inputs that showed and hid the panel; the graces count
// between the display server's times where both are known, so a press the program got to
// late is judged by when it was pressed (inputMomentsApart).
QuickPasteToggle decideQuickPasteToggle(bool panelUp, const InputMoment& press,
                                        const std::optional<InputMoment>& lastShow,
                                        const std::optional<InputMoment>& lastHide);

} // namespace olvu
