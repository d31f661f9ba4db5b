#pragma once

#include "ui/glass_render_context.h"
#include "ui/quick_paste_preview_panel_corner_radii.h"

#include <QColor>
#include <QLinearGradient>
#include <QLocale>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace olvu {

class OCRTokenChipsView;
class PreviewStatusToastState;
class QuickPasteStatusToast;
class PreviewToolbarTextButton;
class WindowDragRegion;

// How the host's palette and window dress the OCR result panel.
struct OCRResultPanelAppearance {
  bool dark = false;
  QColor panelTintColor = Qt::white;
  QColor accentColor = QColor(0x01, 0x80, 0xFF);
  int panelOpacity = 0; // the palette's stored transparency, 0...100
  QuickPastePreviewPanelCornerRadii cornerRadii = QuickPastePreviewPanelCornerRadii::uniform(16);
  GlassRenderContext glass;
};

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
  void setAppearance(const OCRResultPanelAppearance& appearance);
  // The title's strip that moves the panel window.
  WindowDragRegion* dragRegion() const { return dragRegion_; }
  // The line under the header: white at 0.28 through the accent at 0.16 to white at 0.08
  // (dark) or black at 0.06 (light), from the leading to the trailing end.
  static QLinearGradient dividerGradient(const QRectF& line, bool dark, const QColor& accent);
  static QColor secondaryTextColor(bool dark);

  std::function<void()> onClose;

  // The copy confirmation's view (none without a toast state).
  QuickPasteStatusToast* toastView() const { return toastView_; }

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QString localized(const QString& key) const;
  QWidget* makeHeaderRow(const Texts& texts);
  void addTokenChips(QVBoxLayout& column);
  void installToast();
  void placeToast();
  void refreshSummary();
  void copy(const QString& text);

  QString text_;
  QStringList tokens_; // worked out once for the text
  CopyText copyText_;
  PreviewStatusToastState* toast_;
  QuickPasteStatusToast* toastView_ = nullptr;
  QLocale locale_;
  OCRTokenChipsView* chips_ = nullptr;
  QLabel* summary_ = nullptr;
  QPushButton* copySelected_ = nullptr;
  QLabel* title_ = nullptr;
  WindowDragRegion* dragRegion_ = nullptr;
  QWidget* divider_ = nullptr;
  QLabel* emptySymbol_ = nullptr; // the empty state's
  QLabel* emptyTitle_ = nullptr;
  QList<PreviewToolbarTextButton*> textButtons_;
  OCRResultPanelAppearance appearance_;
};

} // namespace olvu
