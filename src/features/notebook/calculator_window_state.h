#pragma once

#include "foundation/clock.h"
#include "foundation/delayed_call.h"
#include "foundation/published.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>

namespace olvu {

class Preferences;

// The notebook's model: its text (at most kCharacterLimit user-perceived characters) with the
// save status the footer shows, the text size, the result column's width, the editor's undo
// and redo availability, the pin and result-column flags and the caret request. The text, the
// size and the width live in the user defaults, so the notebook survives hiding the window
// and relaunching. One instance per run; GUI thread.
class CalculatorWindowState final : public QObject {
  Q_OBJECT
public:
  enum class SaveStatus { Editing, Saved };

  static constexpr qsizetype kCharacterLimit = 10'000;
  static constexpr double kMinimumFontScale = 0.8;
  static constexpr double kMaximumFontScale = 1.6;
  static constexpr double kDefaultFontScale = 0.85;
  static constexpr double kMinimumResultColumnWidth = 80;
  static constexpr double kDefaultResultColumnWidth = 112;
  // Below this width the document scrolls sideways; the text column keeps its minimum and
  // the gap separates it from the results.
  static constexpr double kMinimumDocumentWidth = 368;
  static constexpr double kMinimumTextColumnWidth = 260;
  static constexpr double kColumnGap = 28;
  // How long after the last change "editing" turns into "saved".
  static constexpr std::chrono::milliseconds kSaveStatusDelay{700};

  static inline const QString kTextKey = QStringLiteral("olvu.calculator.savedNotebookText");
  static inline const QString kFontScaleKey = QStringLiteral("olvu.calculator.fontScale");
  static inline const QString kResultColumnWidthKey =
      QStringLiteral("olvu.calculator.resultColumnWidth");
  // What a first launch shows, so the notebook explains itself.
  static inline const QString kSampleText = QStringLiteral("Beer 15 + Bread 20 + Melon 33.5");

  // Loads the persisted values and writes back the ones it had to repair.
  CalculatorWindowState(Preferences& defaults, Clock& clock, QObject* parent = nullptr);
  ~CalculatorWindowState() override;

  // Every accepted change of `text` is stored at once and marks the status as editing; a text
  // past the limit is cut to it (the cut itself stores nothing).
  Published<QString> text{QString()};
  Published<double> fontScale{kDefaultFontScale};
  Published<double> resultColumnWidth{kDefaultResultColumnWidth};
  Published<bool> canUndo{false};
  Published<bool> canRedo{false};
  Published<bool> isPinned{false};
  Published<bool> isResultColumnVisible{true};
  // Raised to ask the editor to take focus with the caret at the end.
  Published<int> focusRequestToken{0};
  Published<SaveStatus> saveStatus{SaveStatus::Saved};

  // The footer's remaining-characters text ("剩余:N" in the interface language).
  QString characterCountText() const;
  qsizetype remainingCharacters() const;

  void bindEditorActions(std::function<void()> undo, std::function<void()> redo,
                         std::function<void()> clear);
  void updateEditAvailability(bool undoAvailable, bool redoAvailable);
  void updateFontScale(double scale);
  void updateResultColumnWidth(double width, double availableWidth);
  // Appends on a line of its own, cut to the limit, then asks the editor for focus.
  void appendImportedText(const QString& imported);

  // The widest result column a document of `availableWidth` leaves room for (never below
  // the minimum, so a narrow window still shows results).
  static double maximumResultColumnWidth(double availableWidth);

  std::function<void()> undoAction;
  std::function<void()> redoAction;
  std::function<void()> clearAction;
  std::function<void()> pinToggleAction;

private:
  void handleTextChange();

  Preferences& defaults_;
  Clock& clock_;
  bool isRepairingText_ = false;
  DelayedCall::Handle saveStatusSwitch_;
};

} // namespace olvu
