/*
 * Builds the panel's card grid from a source, an actions object and a looks object and wires it to
 * the running model. Ownership goes one way, into the grid, while the grid's address is handed
 * back to the source and the actions afterwards, since neither can know it before the grid exists.
 * From then on model changes reach the grid through observers that repaint it or change its rows.
 */
#include "app/quick_paste_card_grid_installer.h"

#include "app/app_model.h"
#include "features/applications/applications_feature.h"
#include "foundation/published.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/data/quick_paste_state.h"
#include "quickpaste/feature/quick_paste_data_card_looks.h"
#include "quickpaste/feature/quick_paste_data_card_source.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/feature/quick_paste_palette_observer.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/preview/item_preview_services.h"

#include <QVBoxLayout>

namespace olvu {

namespace {

// The grid repaints with what its cards show: text size, masking, the lock, the search and
// the palette; it follows the row mode.
void observeModel(QuickPasteCardGrid* grid, AppModel& model,
                  const QuickPasteCardGridServices& services) {
  QuickPastePanelFlowState& flow = model.quickPasteData().panelFlowState();
  QuickPasteState& state = model.quickPaste();
  // Row mode and fixed height change together: the slot's layout keeps the grid at its fixed
  // height, so a new mode alone would leave the rows in the old space.
  model.quickPastePanelRowMode.observe(grid, [grid, &model] {
    grid->setRowMode(model.quickPastePanelRowMode());
    grid->setFixedHeight(int(QuickPasteCardGridLayout::gridHeight(model.quickPastePanelRowMode())));
  });
  const auto repaint = [grid] { grid->viewport()->update(); };
  model.quickPasteCardTextSize.observe(grid, repaint);
  model.enableSensitiveContentMasking.observe(grid, repaint);
  model.quickPasteLockArmed.observe(grid, repaint);
  flow.searchText.observe(grid, repaint);
  state.quickPasteCurrentQuery.observe(grid, repaint);
  flow.quickPasteSearchMode.observe(grid, repaint);
  observeQuickPastePalette(model, state, grid, repaint);
  // The pointer is captured by value because services is only borrowed for this call; the
  // Published object itself must stay alive as long as the grid observes it.
  if (Published<bool>* held = services.controlAloneHeld)
    held->observe(grid, [grid, held] { grid->setShowsFooterByteCount((*held)()); });
}

} // namespace

std::unique_ptr<QuickPasteDataCardLooks> makeQuickPasteCardLooks(AppModel& model) {
  return std::make_unique<QuickPasteDataCardLooks>(
      model, model.quickPasteData(), model.appearance(), model.previews().contentAnalysis(),
      model.applications().icons());
}

QuickPasteCardGrid* installQuickPasteCardGrid(AppModel& model, QuickPastePanelView& view,
                                              const QuickPasteCardGridServices& services) {
  auto source =
      std::make_unique<QuickPasteDataCardSource>(model, model.quickPasteData(), model.quickPaste());
  auto actions = std::make_unique<AppQuickPasteCardActions>(model, services);
  auto looks = makeQuickPasteCardLooks(model);
  // These plain pointers stay valid after the moves below, since moving a unique_ptr hands over
  // the object without relocating it; source, actions and looks are null from there on.
  QuickPasteDataCardSource* sourceRef = source.get();
  AppQuickPasteCardActions* actionsRef = actions.get();
  QuickPasteDataCardLooks* looksRef = looks.get();

  QWidget* slot = view.cardGridSlot();
  auto* grid = new QuickPasteCardGrid({.state = &model.quickPaste(),
                                       .source = std::move(source),
                                       .actions = std::move(actions),
                                       .looks = std::move(looks)},
                                      model.clock(), slot);
  sourceRef->setGrid(grid);
  actionsRef->setGrid(grid);
  // A widget takes one layout, so a second install into the same slot would not lay its grid out.
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(grid, 0, Qt::AlignTop);
  observeModel(grid, model, services);
  looksRef->loadDirectoryHandler(grid);
  return grid;
}

} // namespace olvu
