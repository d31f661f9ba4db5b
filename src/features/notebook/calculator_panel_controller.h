#pragma once

#include "features/notebook/calculator_appearance.h"
#include "features/notebook/calculator_window_state.h"

#include <QObject>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>

namespace olvu {

class CalculatorNotebookView;
class CalculatorWindowPanel;
class Clock;
class Preferences;
class PanelWindowSystem;
class Workspace;

// Owns the one notebook window of the run, its content and the notebook's state. The window
// is created with the controller and only ever hidden, so the text, position and size the
// user left survive closing it; its content (the text view, the results, the top bar) is
// built at the first showing or the first `view()`, not at start. GUI thread.
class CalculatorPanelController final : public QObject {
  Q_OBJECT
public:
  // The window's first size, and the smallest the user may make it.
  static constexpr QSizeF kInitialSize{745.2, 510.3};
  static constexpr QSize kMinimumSize{410, 300};

  // `workspace` (may be null) activates the window through the window manager; `windows`
  // (may be null: pinning only raises) keeps it above the others while pinned.
  CalculatorPanelController(Preferences& defaults, Clock& clock, Workspace* workspace,
                            PanelWindowSystem* windows = nullptr, QObject* parent = nullptr);
  ~CalculatorPanelController() override;

  CalculatorWindowState& state() { return *state_; }
  CalculatorWindowPanel& panel() const { return *panel_; }
  // Builds the content at the first call.
  CalculatorNotebookView& view();

  // Brings the window up (restoring it when minimised), centred on the pointer's screen the
  // first time, raised and activated. `onClose` replaces a pending callback, which is dropped.
  void show(std::function<void()> onClose);
  // Raises and activates a window that is already up.
  void bringToFront();
  // Hides the window and calls the pending close callback, visible or not.
  void hide();
  void togglePinned();
  bool isPinned() const { return isPinned_; }
  // Mapped and not minimised: what the user can see.
  bool isPanelVisible() const;

  // The save dialog of the Markdown export: the chosen path, or nothing when cancelled.
  struct ExportDialog {
    QString title;
    QString acceptLabel;
    QString proposedName;
    // Where the dialog opens: the home folder, never the folder Olvu happened to start in.
    QString folder;
  };
  using ChooseExportPath = std::function<std::optional<QString>(const ExportDialog&)>;
  // A warning alert with a message and the error's description.
  using ShowExportError = std::function<void(const QString& message, const QString& detail)>;
  void setExportDialogs(ChooseExportPath choose, ShowExportError showError);
  // Asks for a file and writes the notebook's text there; a failure is shown, a cancel is not.
  void exportMarkdownDocument();
  // The window's glass and colours; pushed again on every settings or light/dark change.
  void setAppearance(const CalculatorAppearance& appearance);

private:
  void takeAndCallOnClose();
  void actOnContent(std::function<void()> CalculatorWindowState::*action);

  Clock& clock_;
  Workspace* workspace_ = nullptr;
  PanelWindowSystem* windows_ = nullptr;
  std::unique_ptr<CalculatorWindowState> state_;
  std::unique_ptr<CalculatorWindowPanel> panel_;
  CalculatorNotebookView* view_ = nullptr;
  std::function<void()> onClose_;
  ChooseExportPath chooseExportPath_;
  ShowExportError showExportError_;
  bool hasInitializedFrame_ = false;
  bool isPinned_ = false;
};

} // namespace olvu
