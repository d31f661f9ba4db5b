/*
 * Places the search bar, the tabs and the tools side by side and becomes their Qt parent. The
 * split comes from the stored inputs, not from the widget's own width, so a resize alone only
 * moves the tools and the vertical positions. A changed panel width has to come through setInputs.
 */
#include "quickpaste/searchbar/quick_paste_top_bar.h"

#include "quickpaste/searchbar/category_tabs_view.h"
#include "quickpaste/searchbar/quick_paste_search_bar.h"
#include "quickpaste/searchbar/quick_paste_tools_strip.h"

#include <cmath>

namespace olvu {

namespace Layout = QuickPasteTopBarLayout;

QuickPasteTopBar::QuickPasteTopBar(QuickPasteSearchBar* searchBar, CategoryTabsView* tabs,
                                   QuickPasteToolsStrip* tools, QWidget* parent)
    : QWidget(parent), searchBar_(searchBar), tabs_(tabs), tools_(tools) {
  searchBar_->setParent(this);
  tabs_->setParent(this);
  tools_->setParent(this);
  setMinimumHeight(int(Layout::kTopBarHeight));
  relayout();
}

void QuickPasteTopBar::setInputs(const QuickPasteTopBarLayoutInputs& inputs) {
  inputs_ = inputs;
  relayout();
}

void QuickPasteTopBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void QuickPasteTopBar::relayout() {
  const QuickPasteTopBarLayoutWidths w = widths();
  const int gap = int(Layout::gapWidth(inputs_.panelWidth));
  const int search = int(std::floor(w.searchBlockWidth));
  const int tabs = int(std::floor(w.categoryTabsWidth));
  const int tools = int(std::floor(w.toolsWidth));
  const int h = height();
  searchBar_->setActiveFieldWidth(
      int(Layout::activeSearchFieldWidth(Layout::searchReferenceWidth(inputs_.panelWidth))));
  searchBar_->setTrailingWidth(int(Layout::searchBarTrailingWidth(inputs_.updatePromptWidth)));
  searchBar_->setGeometry(0, (h - searchBar_->height()) / 2, search, searchBar_->height());
  tabs_->setGeometry(search + gap, 0, tabs, h);
  // The tools keep to the trailing edge.
  tools_->setGeometry(std::max(search + gap + tabs + gap, width() - tools), 0, tools, h);
}

} // namespace olvu
