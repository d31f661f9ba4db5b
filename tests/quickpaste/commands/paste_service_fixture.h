#pragma once

#include "foundation/manual_clock.h"
#include "foundation/preferences.h"
#include "platform/fake/fake_key_synthesizer.h"
#include "platform/fake/fake_pasteboard.h"
#include "platform/fake/fake_workspace.h"
#include "platform/paste_automation_windows.h"
#include "quickpaste/commands/paste_service.h"
#include "support/temp_dir.h"

#include <memory>
#include <optional>

namespace olvu::test {

// A paste service over fakes, with its clock, preferences and cache folder.
struct PasteServiceRig {
  TempDir dir;
  std::unique_ptr<Preferences> defaults = Preferences::makePrivate();
  ManualClock clock;
  FakePasteboard pasteboard;
  FakeWorkspace workspace;
  FakeKeySynthesizer keys;
  PasteService service{{&pasteboard, &workspace, &keys, &clock, QStringLiteral("com.brinmoor.olvu"),
                        dir.path(), nullptr}};
};

// Permission windows that keep the callbacks they were shown with; closing one runs its
// cancel (check box off) and then its close, as a user closing it would.
class FakePasteAutomationWindows final : public PasteAutomationWindows {
public:
  void showPrompt(const QString& name, PasteAutomationPromptCallbacks callbacks) override {
    promptName = name;
    prompt = std::move(callbacks);
    ++prompts;
  }
  void closePrompt() override {
    if (!prompt) return;
    auto closing = std::move(*prompt);
    prompt.reset();
    closing.onCancel(false);
    closing.onClosed();
  }
  void showGuide(PasteAutomationGuideCallbacks callbacks) override { guide = std::move(callbacks); }
  void closeGuide() override {
    if (!guide) return;
    auto closing = std::move(*guide);
    guide.reset();
    closing.onCancel();
    closing.onClosed();
  }
  void presentGuideAssistant(std::function<bool()>, std::function<void()> onGranted) override {
    granted = std::move(onGranted);
  }
  void dismissGuideAssistant() override {}

  std::optional<PasteAutomationPromptCallbacks> prompt;
  std::optional<PasteAutomationGuideCallbacks> guide;
  std::function<void()> granted;
  QString promptName;
  int prompts = 0;
};

} // namespace olvu::test
