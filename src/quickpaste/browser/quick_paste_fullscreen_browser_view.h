#pragma once

#include "quickpaste/browser/quick_paste_fullscreen_browser_grid.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"

#include <QWidget>

class QToolButton;

namespace olvu {

// The content of the full-screen browser: its glass, the header ("全部卡片", the hint and a
// close button) and the card grid, or the empty state when there are no cards. GUI thread.
class QuickPasteFullscreenBrowserView final : public QWidget {
  Q_OBJECT
public:
  QuickPasteFullscreenBrowserView(std::unique_ptr<QuickPasteCardLooks> looks,
                                  QuickPasteFullscreenBrowserGridHost host,
                                  QWidget* parent = nullptr);

  QuickPasteFullscreenBrowserGrid* grid() const { return grid_; }
  QToolButton* closeButton() const { return close_; }
  void setSnapshots(const QList<QuickPasteItemSnapshot>& snapshots, bool showsFooter);
  // The palette of the scheme in force; `compositing` false draws the glass solid.
  void setAppearance(const QuickPasteAppearancePalette& palette, bool compositing);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void relayout();
  double gap() const;

  QuickPasteFullscreenBrowserGrid* grid_;
  QToolButton* close_;
  QuickPasteAppearancePalette palette_;
  bool compositing_ = true;
};

} // namespace olvu
