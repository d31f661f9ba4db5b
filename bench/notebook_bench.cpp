// The notebook is evaluated whole on every keystroke: a full notebook (10,000 characters,
// its limit) of mixed lines, and the hostile lines that once took seconds or crashed.
#include "features/notebook/calculator_notebook_evaluator.h"
#include "features/notebook/calculator_notebook_view.h"
#include "features/notebook/calculator_panel_controller.h"
#include "features/notebook/calculator_window_panel.h"
#include "foundation/manual_clock.h"
#include "foundation/preferences.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

using olvu::CalculatorNotebookEvaluator::evaluate;

QString mixedNotebook() {
  QString text;
  for (int i = 0; text.size() < 10000; ++i) {
    switch (i % 5) {
    case 0:
      text += QStringLiteral("item%1 = %2 * 3 + (4 / 2)%\n").arg(i).arg(i * 1.5);
      break;
    case 1:
      text += QStringLiteral("item%1 * 2 - item%1 / 4\n").arg(i - 1);
      break;
    case 2:
      text += QStringLiteral("Beer 15 + Bread 20 + Melon 33.5\n");
      break;
    case 3:
      text += QStringLiteral("\u4EF7\u683C\uFF1D\uFF11\uFF12\uFF0E\uFF15\u00D7\uFF13\n");
      break;
    default:
      text += QStringLiteral("2024\u5E741\u67081\u65E5 note\n");
      break;
    }
  }
  return text.left(10000);
}

void BM_EvaluateMixedNotebook(benchmark::State& state) {
  const QString text = mixedNotebook();
  for (auto _ : state)
    benchmark::DoNotOptimize(evaluate(text, QStringLiteral("en_US")));
  state.SetLabel("10,000 characters");
}
BENCHMARK(BM_EvaluateMixedNotebook)->Unit(benchmark::kMillisecond);

void BM_EvaluateHostileLine(benchmark::State& state) {
  const QString lines[] = {
      QString(9999, '(') + "1",
      QString(200, '(') + "1" + QString(200, ')'),
      "1+1" + QString("+1").repeated(4998),
      QString(9999, '-') + "5",
      "5" + QString(9999, '%'),
      QString(10000, 'a'),
      "0." + QString(400, '0') + "1",
  };
  const QString& text = lines[state.range(0)];
  for (auto _ : state)
    benchmark::DoNotOptimize(evaluate(text, QStringLiteral("en_US")));
}
BENCHMARK(BM_EvaluateHostileLine)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// What the GUI thread does for one keystroke in a full notebook: the edit, the state's save,
// handing the text to the worker that evaluates it, and one synchronous repaint of the window.
// The results arrive afterwards and are laid out then.
void BM_KeystrokeToRepaint(benchmark::State& state) {
  auto defaults = olvu::Preferences::makePrivate();
  defaults->set(olvu::CalculatorWindowState::kTextKey, mixedNotebook().left(9990));
  olvu::ManualClock clock;
  olvu::CalculatorPanelController controller(*defaults, clock, nullptr);
  controller.show({});
  QTextEdit& editor = controller.view().editor();
  editor.setFocus();
  editor.moveCursor(QTextCursor::End);
  QCoreApplication::processEvents();
  bool typing = true;
  for (auto _ : state) {
    // Typing and deleting in turn keeps the notebook at its size.
    QKeyEvent press(QEvent::KeyPress, typing ? Qt::Key_1 : Qt::Key_Backspace, Qt::NoModifier,
                    typing ? QStringLiteral("1") : QString());
    QCoreApplication::sendEvent(&editor, &press);
    controller.panel().repaint();
    typing = !typing;
  }
  state.SetLabel("9,990 characters, 1 key");
}
BENCHMARK(BM_KeystrokeToRepaint)->Unit(benchmark::kMillisecond);

} // namespace
