#pragma once

#include "features/notebook/calculator_appearance.h"
#include "features/notebook/calculator_notebook_evaluator.h"

#include <QWidget>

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
  QString totalText() const;
  const CalculatorAppearance& appearance() const { return appearance_; }
  // The colours of the editor, the column, the footer and the top bar.
  void setAppearance(const CalculatorAppearance& appearance);

  // The editor's text as the state holds it: block breaks as line feeds, every other
  // character as typed (no-break spaces stay).
  static QString documentText(const QTextEdit& editor);

private:
  void applyAppearance();
  void applyStateText();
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
  int lastFocusRequest_ = 0;
};

} // namespace olvu
