/*
 * Small adapters turn the narrow interfaces the panel works with into calls on the model's
 * features and services. The constructor at the end builds them and registers each under its
 * interface type, so a panel call lands in an adapter, which then fetches its target through the
 * model. A feature that is looked up and not found turns the call into a no-op, or into "not
 * visible" for the stack. The adapters keep no copies of settings or state, so their answers are
 * current, but the model and the sound player must outlive them.
 */
#include "app/app_panel_siblings.h"

#include "app/app_delegate.h"
#include "app/app_model.h"
#include "app/launch_at_login_controller.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/notebook/notebook_feature.h"
#include "features/pinned/pinned_windows_feature.h"
#include "features/stack/stack_feature.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/quick_paste_item_commands.h"
#include "quickpaste/feature/quick_paste_sound_player.h"
#include "quickpaste/preview/item_preview_services.h"
#include "screenshot/feature/screenshot_capture_feature.h"

#include <QApplication>
#include <QWidget>

namespace olvu {

namespace {

// Looks the stack feature up again on each call instead of keeping the pointer, so it can be
// created before the feature exists. A missing feature reads as a hidden panel.
class StackPanelSibling final : public QuickPasteStackPanel {
public:
  explicit StackPanelSibling(AppModel& model) : model_(model) {}
  bool isVisible() const override {
    StackFeature* stack = model_.feature<StackFeature>();
    return stack && stack->state().panelVisible();
  }
  // The tool strip's button is one more caller of the stack's one toggle.
  void show() override {
    if (StackFeature* stack = model_.feature<StackFeature>()) stack->toggleStackPanel();
  }

private:
  AppModel& model_;
};

// A capture request is ignored while the model has no screenshot feature; the caller gets no sign
// of it.
class ScreenshotsSibling final : public QuickPasteScreenshots {
public:
  explicit ScreenshotsSibling(AppModel& model) : model_(model) {}
  void startCapture() override {
    if (auto* screenshots = model_.feature<ScreenshotCaptureFeature>()) screenshots->startCapture();
  }

private:
  AppModel& model_;
};

// The calculator window belongs to the notebook feature, so without that feature there is nothing
// to show and the call ends quietly.
class CalculatorSibling final : public QuickPasteCalculator {
public:
  explicit CalculatorSibling(AppModel& model) : model_(model) {}
  void showWindow() override {
    if (NotebookFeature* notebook = model_.feature<NotebookFeature>())
      notebook->showCalculatorWindow();
  }

private:
  AppModel& model_;
};

// Passes pin requests through unchanged, including an empty frame or payload. Since neither method
// returns a value, the panel cannot tell a pinned item from one dropped for lack of the feature.
class PinnedWindowsSibling final : public QuickPastePinnedWindows {
public:
  explicit PinnedWindowsSibling(AppModel& model) : model_(model) {}
  void pinItem(const ClipboardItem& item, const std::optional<QRectF>& frame) override {
    if (auto* pinned = model_.feature<PinnedWindowsFeature>()) pinned->pinItem(item, frame);
  }
  void pinImage(const QImage& image, const QSize& pixelSize, const QByteArray& pngData,
                const std::optional<QRectF>& frame,
                const std::optional<PinnedImageDownloadPayload>& payload) override {
    if (auto* pinned = model_.feature<PinnedWindowsFeature>())
      pinned->pinImage(image, pixelSize, pngData, frame, payload);
  }

private:
  AppModel& model_;
};

// The one adapter here without a model reference: it works from Qt's list of top-level widgets and
// the shared application delegate.
class ApplicationShellSibling final : public QuickPasteApplicationShell {
public:
  bool isMainWindowVisible() const override {
    // The settings window is the main window; it is a top-level widget that is not a panel.
    const QWidgetList windows = QApplication::topLevelWidgets();
    // Equality with Qt::Window matters, since dialogs, tool windows and popups contain that bit
    // too. Widgets that show without activating are left out, so a visible panel of that kind does
    // not count as the main window.
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
      return window->isVisible() && window->windowType() == Qt::Window &&
             !window->testAttribute(Qt::WA_ShowWithoutActivating);
    });
  }
  void terminateWithoutRelaunch() override {
    // The delegate may be absent, and quitting goes ahead regardless. Where it exists, its
    // relaunch deadline is cleared first, so shutdown does not begin with one pending.
    if (AppDelegate* delegate = AppDelegate::shared())
      delegate->systemPermissionRelaunchDeadline.reset();
    QCoreApplication::quit();
  }
};

// Reaches views and commands the panel assembly and the preview services own, asking the model for
// them on each call rather than holding pointers that could go stale.
class PanelViewsSibling final : public QuickPastePanelViews {
public:
  explicit PanelViewsSibling(AppModel& model) : model_(model) {}
  void clearPasteActionGate() override {
    // The assembly can have no commands object yet, and then there is no gate to clear.
    if (QuickPasteItemCommands* commands = model_.quickPastePanel().commands())
      commands->resetForPresentation();
  }
  void hideRecentAppsDrawer(bool animated) override {
    model_.quickPastePanel().hideRecentAppsDrawer(animated);
  }
  void hideSystemQuickLookPreview() override { model_.previews().systemQuickLook().hidePreview(); }

private:
  AppModel& model_;
};

class ImageFilesSibling final : public QuickPasteImageFiles {
public:
  explicit ImageFilesSibling(AppModel& model) : model_(model) {}
  void runDailyCleanupIfNeeded() override {
    model_.previews().imageFiles().runDailyCleanupIfNeeded();
  }
  // Cancels all of the shared image file work, not just tasks begun by one particular panel
  // presentation.
  void cancelPending() override { model_.previews().imageFiles().cancelAll(); }

private:
  AppModel& model_;
};

// Scheduling and cancelling go to the same controller on the model, so a cancel reaches a prompt
// scheduled by other callers as well.
class LaunchAtLoginPromptSibling final : public QuickPasteLaunchAtLoginPrompt {
public:
  explicit LaunchAtLoginPromptSibling(AppModel& model) : model_(model) {}
  void scheduleIfNeeded() override { model_.launchAtLoginController().schedulePromptIfNeeded(); }
  void cancel() override { model_.launchAtLoginController().cancelPrompt(); }

private:
  AppModel& model_;
};

// Plays only with a player present and the sound setting on. The volume is read for each play, so
// a moved slider is heard the next time. The player is borrowed, not owned.
class ShowupSoundSibling final : public QuickPasteShowupSound {
public:
  ShowupSoundSibling(AppModel& model, QuickPasteSoundPlayer* sound)
      : model_(model), sound_(sound) {}
  void play() override {
    if (sound_ && model_.enableQuickPasteSound()) sound_->play(model_.quickPasteSoundVolume());
  }

private:
  AppModel& model_;
  QuickPasteSoundPlayer* sound_;
};

} // namespace

AppModelPanelSiblings::AppModelPanelSiblings(AppModel& model, QuickPasteSoundPlayer* sound) {
  // The template argument is the interface, not the concrete class, because that type is the key
  // the panel looks up. install() dereferences the pointer before storing it, so the perch factory
  // must not return null. The stored shared_ptr<void> still destroys the right concrete type, as
  // the deleter was fixed when the pointer was made.
  install<QuickPastePetPerch>(makeDesktopPetPanelPerch(model));
  install<QuickPasteStackPanel>(std::make_shared<StackPanelSibling>(model));
  install<QuickPasteScreenshots>(std::make_shared<ScreenshotsSibling>(model));
  install<QuickPasteCalculator>(std::make_shared<CalculatorSibling>(model));
  install<QuickPastePinnedWindows>(std::make_shared<PinnedWindowsSibling>(model));
  install<QuickPasteApplicationShell>(std::make_shared<ApplicationShellSibling>());
  install<QuickPastePanelViews>(std::make_shared<PanelViewsSibling>(model));
  install<QuickPasteImageFiles>(std::make_shared<ImageFilesSibling>(model));
  install<QuickPasteLaunchAtLoginPrompt>(std::make_shared<LaunchAtLoginPromptSibling>(model));
  install<QuickPasteShowupSound>(std::make_shared<ShowupSoundSibling>(model, sound));
}

// The adapters die with this object, so a reference obtained from siblings() must not be used
// beyond its lifetime.
AppModelPanelSiblings::~AppModelPanelSiblings() = default;

} // namespace olvu
