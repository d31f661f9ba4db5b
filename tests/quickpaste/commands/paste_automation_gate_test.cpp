/*
 * Checks the gate that stands before a paste and decides whether to type it, just copy it or ask
 * for permission first. The fakes come from the shared rig; the gate's host callbacks write into
 * one event list, and the fake windows keep the callbacks they were shown with, so a test plays
 * the user by calling them. A paste that has to ask stays pending until the user copies, cancels
 * or is granted the permission. The destination mode and the wish not to be asked again live in
 * the preferences and carry over from one call to the next.
 */
#include "quickpaste/commands/paste_automation_gate.h"

#include "quickpaste/commands/paste_service_fixture.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;
using Result = QuickPasteAutomationResult;

// The rig is a base class, so its service, clock and preferences exist before the gate member that
// uses them and are destroyed after it.
class PasteAutomationGateTest : public ::testing::Test, protected test::PasteServiceRig {
protected:
  PasteAutomationGateTest() {
    target.processId = 7;
    target.windowId = 70;
    target.identity.bundleId = QStringLiteral("org.example.Editor");
    workspace.setRunningApplications({target});
    item.plainText = QStringLiteral("hello");
    PasteAutomationGate::Host host;
    // Read anew through the fixture on each call, so a test can lock after the gate was built.
    host.lockArmed = [this] { return locked; };
    host.showLockedToast = [this] { events << QStringLiteral("locked"); };
    host.pasteTarget = [this] { return std::optional(target); };
    // Goes to the fake workspace and not to the event list, so activations are checked there.
    host.activate = [this](const RunningApplication& a) { workspace.activateApplication(a); };
    // Confirmations and toasts both log their bare text, so the event list does not tell the two
    // apart.
    host.showConfirmation = [this](const QString& t) { events << t; };
    host.showToast = [this](const QString& t) { events << t; };
    host.showFileNotFoundBanner = [this] { events << QStringLiteral("banner"); };
    host.restartApplication = [this] { events << QStringLiteral("restart"); };
    host.targetName = [](const auto&) { return QStringLiteral("Editor"); };
    gate = std::make_unique<PasteAutomationGate>(service, windows, *defaults, host);
  }
  // Takes the permission away and pastes, which leaves one paste pending. It returns void because
  // the ASSERT macros need that, and a failed one leaves this helper but not the test that called
  // it.
  void makePromptShow() {
    keys.setCanPostEvents(false);
    ASSERT_EQ(gate->pasteItem(item, PasteFormat::PlainText), Result::AwaitingPermission);
    ASSERT_TRUE(windows.prompt);
  }

  test::FakePasteAutomationWindows windows;
  RunningApplication target;
  ClipboardItem item;
  bool locked = false;
  QStringList events;
  std::unique_ptr<PasteAutomationGate> gate;
};

TEST_F(PasteAutomationGateTest, FourDecisions) {
  // The mode counts first, then the permission, and the suppressed flag matters just when the
  // permission is missing: the second row is suppressed and still pastes.
  const struct {
    const char* name;
    PasteDestinationMode mode;
    bool mayPost;
    bool suppressed;
    QuickPasteAutomationDecision decision;
    Result result;
  } rows[] = {
      {"clipboard only copies", PasteDestinationMode::Clipboard, true, false,
       QuickPasteAutomationDecision::CopyOnly, Result::Copied},
      {"allowed pastes", PasteDestinationMode::ActiveApplication, true, true,
       QuickPasteAutomationDecision::Paste, Result::Pasted},
      {"missing asks", PasteDestinationMode::ActiveApplication, false, false,
       QuickPasteAutomationDecision::Prompt, Result::AwaitingPermission},
      {"missing and suppressed copies", PasteDestinationMode::ActiveApplication, false, true,
       QuickPasteAutomationDecision::CopyOnly, Result::Copied},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before the suppressed flag, because choosing the active application clears that flag.
    gate->setPasteDestinationMode(row.mode);
    defaults->set(QLatin1String(PasteAutomationGate::kPromptSuppressedKey), row.suppressed);
    keys.setCanPostEvents(row.mayPost);
    EXPECT_EQ(gate->resolveDecision(), row.decision);
    EXPECT_EQ(gate->pasteItem(item, PasteFormat::PlainText), row.result);
    // Cancels the paste that the asking row left pending; where no prompt was shown it does
    // nothing.
    windows.closePrompt();
  }
  EXPECT_EQ(defaults->string(QLatin1String(PasteAutomationGate::kDestinationModeKey)),
            QStringLiteral("activeApplication"));
}

TEST_F(PasteAutomationGateTest, PromptEvents) {
  struct Row {
    const char* name;
    std::function<void(test::FakePasteAutomationWindows&)> act;
    bool suppressedAfter;
    PasteDestinationMode modeAfter;
    int writes;
    bool pendingAfter;
    QStringList events;
  };
  // The box means something else for each button. With enable it is not stored yet, since that
  // waits for the grant. With copy it stores the flag and switches to the clipboard. With close it
  // switches to the clipboard and copies, but leaves the flag unset.
  const std::vector<Row> rows{
      {"enable with the box on opens the guide",
       [](test::FakePasteAutomationWindows& w) { w.prompt->onEnable(true); },
       false,
       PasteDestinationMode::ActiveApplication,
       0,
       true,
       {}},
      {"copy with the box on",
       [](test::FakePasteAutomationWindows& w) { w.prompt->onCopy(true); },
       true,
       PasteDestinationMode::Clipboard,
       1,
       false,
       {"已复制到剪贴板"}},
      {"copy with the box off",
       [](test::FakePasteAutomationWindows& w) { w.prompt->onCopy(false); },
       false,
       PasteDestinationMode::ActiveApplication,
       1,
       false,
       {"已复制到剪贴板"}},
      {"restart",
       [](test::FakePasteAutomationWindows& w) { w.prompt->onRestart(); },
       false,
       PasteDestinationMode::ActiveApplication,
       0,
       true,
       {"restart"}},
      {"close with the box on",
       [](test::FakePasteAutomationWindows& w) { w.prompt->onCancel(true); },
       false,
       PasteDestinationMode::Clipboard,
       1,
       false,
       {"已复制到剪贴板"}},
      {"close with the box off",
       [](test::FakePasteAutomationWindows& w) { w.closePrompt(); },
       false,
       PasteDestinationMode::ActiveApplication,
       0,
       false,
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The rows share one gate. Copying with the box on leaves it suppressed and in clipboard mode,
    // where the next paste would be copied at once and no prompt would show; this call undoes
    // both.
    gate->setPasteDestinationMode(PasteDestinationMode::ActiveApplication);
    events.clear();
    const qsizetype writes = pasteboard.writes().size();
    makePromptShow();
    row.act(windows);
    EXPECT_EQ(gate->promptSuppressed(), row.suppressedAfter);
    EXPECT_EQ(gate->destinationMode(), row.modeAfter);
    EXPECT_EQ(pasteboard.writes().size() - writes, row.writes);
    EXPECT_EQ(gate->hasPendingActions(), row.pendingAfter);
    EXPECT_EQ(events, row.events);
    // Forgets the callbacks without running them, whereas closePrompt would cancel. A paste that
    // is still pending is dropped by the next row's prompt.
    windows.prompt.reset();
    windows.guide.reset();
  }
}

TEST_F(PasteAutomationGateTest, GrantResumesThePendingPasteAndKeepsTheChoice) {
  makePromptShow();
  windows.prompt->onEnable(true);
  ASSERT_TRUE(windows.guide);
  EXPECT_FALSE(gate->promptSuppressed());
  // The fake receives the granted callback here, so calling it any earlier would call an empty
  // function.
  windows.guide->onOpenSystemSettings();
  keys.setCanPostEvents(true);
  windows.granted();
  // The box ticked in the prompt takes effect now: it was held back while the guide was open, so a
  // user who never grants the permission is asked again.
  EXPECT_TRUE(gate->promptSuppressed());
  EXPECT_EQ(events, QStringList{QStringLiteral("辅助功能权限已开启")});
  EXPECT_EQ(pasteboard.writes().size(), 1);
  // The text is on the pasteboard at once, but the key press follows after a delay.
  clock.advance(200ms);
  EXPECT_EQ(keys.strokes().size(), 1);
}

TEST_F(PasteAutomationGateTest, SecondPromptDropsTheFirstAndBringsItsTargetBack) {
  makePromptShow();
  makePromptShow();
  EXPECT_EQ(windows.prompts, 2);
  // One activation for two prompts: dropping the first paste brings its target window forward,
  // while the second paste is still waiting.
  EXPECT_EQ(workspace.activatedWindows(), QList<quint32>{70});
  EXPECT_TRUE(gate->hasPendingActions());
}

TEST_F(PasteAutomationGateTest, LockedRefusesEveryRoad) {
  locked = true;
  EXPECT_EQ(gate->pasteItem(item, PasteFormat::PlainText), Result::Failed);
  EXPECT_FALSE(gate->pasteCurrentClipboard(target));
  // One notice for each of the two ways in, and the pasteboard is left as it was.
  EXPECT_EQ(events, (QStringList{"locked", "locked"}));
  EXPECT_TRUE(pasteboard.writes().isEmpty());
}

TEST_F(PasteAutomationGateTest, ChoosingTheApplicationAgainBringsThePromptBack) {
  defaults->set(QLatin1String(PasteAutomationGate::kPromptSuppressedKey), true);
  // Choosing this mode clears the flag that was just set, so the next paste without permission
  // asks again.
  gate->setPasteDestinationMode(PasteDestinationMode::ActiveApplication);
  EXPECT_FALSE(gate->promptSuppressed());
  gate->setPasteDestinationMode(PasteDestinationMode::Clipboard);
  keys.setCanPostEvents(false);
  // In clipboard mode this types nothing and answers with a hint to press the paste keys.
  EXPECT_FALSE(gate->pasteCurrentClipboard(target));
  EXPECT_EQ(events, QStringList{QStringLiteral("请按 Command+V 粘贴")});
}

} // namespace
} // namespace olvu
