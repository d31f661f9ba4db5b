#pragma once

#include <QList>
#include <QString>

namespace olvu {

// The notebook's eight top-bar actions, in their order left to right.
enum class CalculatorTopBarAction {
  SmallerText,
  LargerText,
  Pin,
  Undo,
  Redo,
  Clear,
  ExportMarkdown,
  ToggleResults,
};

// How an action's icon is tinted: the accent, or the primary text at 0.72.
enum class CalculatorTopBarTint { Accent, SecondaryText };

enum class CalculatorTopBarTooltipHorizontalAlignment { Center, Trailing };

// What an action button shows for the notebook's current state. Titles are source texts
// (looked up in the interface language by the view).
struct CalculatorTopBarButtonSpec {
  CalculatorTopBarAction action;
  QString title;
  QString systemImage;
  CalculatorTopBarTint tint;
  bool isEnabled;
  CalculatorTopBarTooltipHorizontalAlignment tooltipAlignment;
};

struct CalculatorTopBarInputs {
  double fontScale = 1.0;
  bool isPinned = false;
  bool canUndo = false;
  bool canRedo = false;
  bool hasText = false;
  bool isResultColumnVisible = true;
};

// The eight buttons for these inputs.
QList<CalculatorTopBarButtonSpec> calculatorTopBarButtons(const CalculatorTopBarInputs& inputs);

} // namespace olvu
