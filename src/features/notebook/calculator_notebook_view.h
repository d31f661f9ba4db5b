#pragma once

#include "features/notebook/calculator_appearance.h"
#include "features/notebook/calculator_notebook_evaluator.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QTextEdit;

namespace olvu {

class CalculatorNotebookResultDividerView;
class CalculatorTopBar;
class Clock;
class CalculatorNotebookTextView;
class CalculatorResultColumn;
class CalculatorWindowState;

// The notebook's content: a plain-text editor bound to the state's text, the result column
// beside it and a footer with the remaining characters, the save status and the total. Every
// change of the text is evaluated once and feeds both the column and the total. GUI thread.
class CalculatorNotebookView final : public QWidget {
  Q_OBJECT
public:
  CalculatorNotebookView(CalculatorWindowState& state, Clock& clock, QWidget* parent = nullptr);

  QTextEdit& editor() const;
  CalculatorNotebookResultDividerView& resultDivider() const { return *divider_; }
  CalculatorTopBar& topBar() const { return *topBar_; }
  CalculatorResultColumn& resultColumn() const { return *resultColumn_; }
  const CalculatorNotebookEvaluation& evaluation() const { return evaluation_; }
  // The text is evaluated on the worker pool: results and total follow a change a moment
  // later, and only the newest text's are shown.
  bool isEvaluating() const { return evaluating_; }
  QString totalText() const;
  // The total as the footer shows it (cut at its tail when even the free room is too narrow).
  QString shownTotalText() const;
  const CalculatorAppearance& appearance() const { return appearance_; }
  // The colours of the editor, the column, the footer and the top bar.
  void setAppearance(const CalculatorAppearance& appearance);

  // The editor's text as the state holds it: block breaks as line feeds, every other
  // character as typed (no-break spaces stay).
  static QString documentText(const QTextEdit& editor);
  // The total row's width: the result column's, or wider as far as the total needs and the
  // footer's free room (its left half up to the centred save status) allows.
  static int totalRowWidth(int columnWidth, int neededWidth, int footerWidth, int saveStatusWidth);

Q_SIGNALS:
  // The results and the total of the newest text are shown.
  void evaluated();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QHBoxLayout* makeFooter();
  void applyAppearance();
  void applyStateText();
  void evaluateLater();
  void startEvaluation();
  void takeEditorText();
  void applyFontScale();
  void applyResultColumn();
  void applyFocusRequest();
  void refreshFooter();
  void showTotal();
  void placeDivider();
  void dragDivider(double centreX);
  bool eventFilter(QObject* watched, QEvent* event) override;

  CalculatorWindowState& state_;
  CalculatorNotebookTextView* editor_ = nullptr;
  CalculatorNotebookResultDividerView* divider_ = nullptr;
  CalculatorTopBar* topBar_ = nullptr;
  CalculatorResultColumn* resultColumn_ = nullptr;
  QLabel* characterCount_ = nullptr;
  QLabel* saveStatus_ = nullptr;
  QWidget* totalRow_ = nullptr;
  QLabel* totalCaption_ = nullptr;
  QLabel* total_ = nullptr;
  CalculatorNotebookEvaluation evaluation_;
  CalculatorAppearance appearance_;
  bool isApplyingStateText_ = false;
  bool evaluating_ = false;
  quint64 evaluationGeneration_ = 0;
  int lastFocusRequest_ = 0;
};

} // namespace olvu
