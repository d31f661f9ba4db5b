#pragma once

#include "quickpaste/data/quick_paste_category_filter.h"
#include "quickpaste/searchbar/category_tab_split.h"

#include <QColor>
#include <QWidget>

class QMenu;
class QPainter;

namespace olvu {

class SymbolButton;

// The colours the tab row draws with (from the panel chrome).
struct CategoryTabsColors {
  QColor activeForeground = QColor(20, 20, 20);
  QColor inactiveForeground = QColor(20, 20, 20, 150);
  QColor selectedFillTop = QColor(255, 255, 255, 200);
  QColor selectedFillBottom = QColor(255, 255, 255, 160);
  QColor selectedStroke = QColor(255, 255, 255, 120);
  QColor accent = QColor(0x01, 0x80, 0xFF);
  bool usesDarkPanelTheme = false;
};

// The category row of the top bar: the five built-in tabs, favourites, the custom
// categories that fit (by estimated widths, the selected one kept in view), a menu for the
// rest and the "+" that creates one. Right-clicking a custom tab offers rename and delete.
// Tabs keep their width: a row too narrow for them all (the fixed six on a 1024-wide screen)
// starts at its leading edge and scrolls sideways under the wheel, and a tab that becomes
// the active one is scrolled into view.
// It says what the user chose; the panel changes the filter and opens the editors.
class CategoryTabsView final : public QWidget {
  Q_OBJECT
public:
  explicit CategoryTabsView(QWidget* parent = nullptr);

  void setCategories(const QList<CategoryTabEntry>& categories);
  void setActiveFilter(const QuickPasteCategoryFilter& filter);
  const QuickPasteCategoryFilter& activeFilter() const { return active_; }
  void setColors(const CategoryTabsColors& colors);

  const CategoryTabSplit& split() const { return split_; }
  // The menu of the categories that do not fit, built per opening.
  QMenu* buildOverflowMenu();
  // The rename / delete menu of a custom tab, built per opening.
  QMenu* buildContextMenu(const CategoryTabEntry& category);
  // The tab under a point (built-in, favourites or custom), if any.
  std::optional<QuickPasteCategoryFilter> filterAt(const QPoint& point) const;
  // The edges that show tabs lie past them (a row too narrow for its tabs).
  CategoryTabs::ScrollCues scrollCues() const;

Q_SIGNALS:
  void filterChosen(const QuickPasteCategoryFilter& filter);
  void createRequested();
  void renameRequested(const QUuid& id);
  void deleteRequested(const QUuid& id);
  // One of the row's menus is about to show: the panel keeps its keys off the cards.
  void menuOpening(QMenu* menu);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  struct Tab {
    QuickPasteCategoryFilter filter;
    QString title;
    bool custom = false;
    QRectF rect;
  };
  static QStringList fixedTitles();
  void relayout();
  void paintTabs(QPainter& painter) const;
  double maxScroll() const;
  void scrollBy(double dx);
  void scrollToShowActiveTab();

  QList<CategoryTabEntry> categories_;
  QuickPasteCategoryFilter active_ = QuickPasteCategoryFilter::defaultValue();
  CategoryTabsColors colors_;
  CategoryTabSplit split_;
  QList<Tab> tabs_;
  double contentWidth_ = 0; // every control with the spacing between them
  double scroll_ = 0;       // how far the row is scrolled when it does not fit
  SymbolButton* overflow_;
  SymbolButton* create_;
};

} // namespace olvu
