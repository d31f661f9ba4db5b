#pragma once

#include <QColor>
#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace olvu {

class OCRTokenChipsView;
class PreviewStatusToastState;

// The OCR result panel's content: header (close, title, copy all), the word chips and what
// is picked, or an empty state. Copies go through the given function, which stores the text
// in the history too; the toast confirms only a copy that went through.
class OCRResultPanelView : public QWidget {
  Q_OBJECT
public:
  struct Texts {
    QString title;
    QString emptyStateTitle;
  };
  using CopyText = std::function<bool(const QString& text)>;

  OCRResultPanelView(const QString& ocrText, const Texts& texts, CopyText copy,
                     PreviewStatusToastState* toast, const QLocale& locale,
                     QWidget* parent = nullptr);

  const QStringList& tokens() const { return tokens_; }
  OCRTokenChipsView* chips() const { return chips_; }
  QString summaryText() const;
  void copyAll();
  void copySelected();

  std::function<void()> onClose;

private:
  void refreshSummary();
  void copy(const QString& text);

  QString text_;
  QStringList tokens_; // worked out once for the text
  CopyText copyText_;
  PreviewStatusToastState* toast_;
  QLocale locale_;
  OCRTokenChipsView* chips_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* copySelected_ = nullptr;
};

} // namespace olvu
