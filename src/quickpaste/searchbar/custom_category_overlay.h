#pragma once

#include <QWidget>

class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace olvu {

class CustomCategoryEditor;

// The cards of the custom-category editor and of the deletion question over the dimmed
// panel: a click on the dimming closes the card. The name field takes Return (it saves when
// the name may be saved); the deletion card stands its three buttons in a row when they fit
// its width, else in a column.
class CustomCategoryOverlay final : public QWidget {
  Q_OBJECT
public:
  CustomCategoryOverlay(CustomCategoryEditor& editor, QWidget* parent = nullptr);

  void setDarkTheme(bool dark);
  QLineEdit* nameField() const { return name_; }
  QPushButton* confirmButton() const { return confirm_; }
  QList<QPushButton*> deletionButtons() const {
    return {cancelDeletion_, onlyCategory_, withItems_};
  }
  bool deletionButtonsInARow() const { return deletionInRow_; }
  QWidget* editorCard() const { return editorCard_; }
  QWidget* deletionCard() const { return deletionCard_; }

  // Whether three buttons with these titles stand side by side in the card's 302 points.
  static bool deletionButtonsFitInARow(const QStringList& titles, const QFont& font);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void buildEditorCard();
  void buildDeletionCard();
  void sync();
  void placeCards();

  CustomCategoryEditor& editor_;
  bool dark_ = false;
  bool deletionInRow_ = true;
  QWidget* editorCard_;
  QLabel* editorTitle_;
  QLineEdit* name_;
  QPushButton* cancel_;
  QPushButton* confirm_;
  QWidget* deletionCard_;
  QLabel* deletionMessage_;
  QBoxLayout* deletionButtons_;
  QPushButton* cancelDeletion_;
  QPushButton* onlyCategory_;
  QPushButton* withItems_;
};

} // namespace olvu
