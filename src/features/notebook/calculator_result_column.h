#pragma once

#include "features/notebook/calculator_notebook_evaluator.h"

#include <QColor>
#include <QFont>
#include <QWidget>

class QTextEdit;

namespace olvu {

// The results beside the notebook editor: each evaluated line's result, right-aligned, elided
// to the column and vertically centred on the line it belongs to, read from the editor's
// block geometry so results follow wrapping and scrolling.
class CalculatorResultColumn final : public QWidget {
  Q_OBJECT
public:
  explicit CalculatorResultColumn(QTextEdit& editor, QWidget* parent = nullptr);

  void setEvaluation(CalculatorNotebookEvaluation evaluation);
  void setResultFont(const QFont& font);
  void setColors(const QColor& valid, const QColor& invalid);

  // Where each shown result goes, in this widget's coordinates (for tests and painting).
  struct Placement {
    QRectF rect;
    QString text;
    bool isValid = false;
  };
  QList<Placement> placements() const;
  // The texts of the shown results, top to bottom.
  QStringList shownTexts() const;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QTextEdit& editor_;
  CalculatorNotebookEvaluation evaluation_;
  QFont font_;
  QColor valid_;
  QColor invalid_;
};

} // namespace olvu
