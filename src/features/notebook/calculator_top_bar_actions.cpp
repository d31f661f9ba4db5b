/*
 * Maps the notebook's state to what the top bar's buttons show, as a pure function with no widgets
 * involved, so the same inputs give the same list.
 */
#include "features/notebook/calculator_top_bar_actions.h"

namespace olvu {

// The entries must stay in the order of the enum, since the bar looks its buttons up by that
// index. At a scale of 0.8 the first entry is disabled and at 1.6 the second; at 0.85 both are
// enabled, and the last step down is shortened by the state's clamp.
QList<CalculatorTopBarButtonSpec> calculatorTopBarButtons(const CalculatorTopBarInputs& in) {
  using A = CalculatorTopBarAction;
  using T = CalculatorTopBarTint;
  // The last button sits at the bar's right end, where a centred hint wider than the button could
  // run past the window's edge, so it alone is aligned to its trailing side.
  constexpr auto centre = CalculatorTopBarTooltipHorizontalAlignment::Center;
  // The scale moves in steps of 0.1 between 0.8 and 1.6; the margins absorb rounding.
  return {
      {A::SmallerText, QStringLiteral("缩小文字"), QStringLiteral("textformat.size.smaller"),
       T::Accent, in.fontScale > 0.801, centre},
      {A::LargerText, QStringLiteral("增大文字"), QStringLiteral("textformat.size.larger"),
       T::Accent, in.fontScale < 1.599, centre},
      {A::Pin, in.isPinned ? QStringLiteral("取消置顶") : QStringLiteral("置顶"),
       in.isPinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"),
       in.isPinned ? T::Accent : T::SecondaryText, true, centre},
      {A::Undo, QStringLiteral("撤销"), QStringLiteral("arrow.uturn.backward"), T::Accent,
       in.canUndo, centre},
      {A::Redo, QStringLiteral("前进"), QStringLiteral("arrow.uturn.forward"), T::Accent,
       in.canRedo, centre},
      {A::Clear, QStringLiteral("清空内容"), QStringLiteral("eraser"), T::SecondaryText, in.hasText,
       centre},
      {A::ExportMarkdown, QStringLiteral("下载为 Markdown"), QStringLiteral("arrow.down.circle"),
       T::SecondaryText, true, centre},
      {A::ToggleResults,
       in.isResultColumnVisible ? QStringLiteral("隐藏计算结果") : QStringLiteral("显示计算结果"),
       in.isResultColumnVisible ? QStringLiteral("chevron.forward.square")
                                : QStringLiteral("chevron.left.square"),
       T::SecondaryText, true, CalculatorTopBarTooltipHorizontalAlignment::Trailing},
  };
}

} // namespace olvu
