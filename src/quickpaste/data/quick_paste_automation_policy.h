#pragma once

#include "model/shared_enums.h"

#include <QString>

#include <optional>

namespace olvu {

// The stored text "clipboard" (exactly) reads as Clipboard, anything else (absent,
// "activeApplication", "Clipboard") as ActiveApplication.
PasteDestinationMode pasteDestinationModeFromStored(const std::optional<QString>& stored);

enum class QuickPasteAutomationDecision { Paste, Prompt, CopyOnly };

struct QuickPasteAutomationPolicy {
  // A clipboard destination only copies; otherwise paste when keystrokes may be posted, else
  // ask for the permission unless the prompt was suppressed, else only copy.
  static constexpr QuickPasteAutomationDecision decision(bool hasPostEventAccess, bool canPrompt,
                                                         PasteDestinationMode destinationMode) {
    if (destinationMode == PasteDestinationMode::Clipboard)
      return QuickPasteAutomationDecision::CopyOnly;
    if (hasPostEventAccess) return QuickPasteAutomationDecision::Paste;
    if (canPrompt) return QuickPasteAutomationDecision::Prompt;
    return QuickPasteAutomationDecision::CopyOnly;
  }
};

} // namespace olvu
