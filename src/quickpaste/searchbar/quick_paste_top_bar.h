#pragma once

#include "quickpaste/searchbar/quick_paste_top_bar_layout.h"

#include <QWidget>

namespace olvu {

class CategoryTabsView;
class QuickPasteSearchBar;
class QuickPasteToolsStrip;

// The panel's top-bar row: the search block, the category tabs and the tools strip at the
// floored widths of the split, with the two proportional gaps between them.
class QuickPasteTopBar final : public QWidget {
  Q_OBJECT
public:
  QuickPasteTopBar(QuickPasteSearchBar* searchBar, CategoryTabsView* tabs,
                   QuickPasteToolsStrip* tools, QWidget* parent = nullptr);

  void setInputs(const QuickPasteTopBarLayoutInputs& inputs);
  const QuickPasteTopBarLayoutInputs& inputs() const { return inputs_; }
  QuickPasteTopBarLayoutWidths widths() const { return QuickPasteTopBarLayout::widths(inputs_); }

  QuickPasteSearchBar* searchBar() const { return searchBar_; }
  CategoryTabsView* categoryTabs() const { return tabs_; }
  QuickPasteToolsStrip* toolsStrip() const { return tools_; }

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void relayout();

  QuickPasteTopBarLayoutInputs inputs_;
  QuickPasteSearchBar* searchBar_;
  CategoryTabsView* tabs_;
  QuickPasteToolsStrip* tools_;
};

} // namespace olvu
