/*
 * Checks that the panel starts hidden and that hiding it, or closing its window, runs onClose
 * once. Once the panel has been shown, this also clears the highlight and the key handlers in its
 * navigation state.
 */
#include "features/filesearch/file_search_panel_controller.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Fills the navigation state before each case, so that navigationCleared can tell a reset from a
// state that was never set.
struct Harness {
  Harness() {
    controller.onClose = [this] { ++closes; };
    auto& state = controller.navigationState();
    state.selectedResultID.set(QStringLiteral("/home/a/report.pdf"));
    state.moveSelectionHandler = [](int) { return true; };
    state.openSelectionHandler = [] { return true; };
  }
  bool navigationCleared() {
    auto& state = controller.navigationState();
    return !state.selectedResultID() && !state.moveSelectionHandler && !state.openSelectionHandler;
  }
  FileSearchPanelController controller;
  int closes = 0;
};

TEST(FileSearchPanelController, BuiltHiddenWithItsTitleAndSize) {
  FileSearchPanelController controller;
  EXPECT_FALSE(controller.panel().isVisible());
  EXPECT_EQ(controller.panel().size(), QSize(920, 220));
  EXPECT_FALSE(controller.panel().windowTitle().isEmpty());
}

TEST(FileSearchPanelController, HideAndCloseRunOnCloseOnce) {
  struct Case {
    const char* name;
    bool shown;
    bool closeFirst;
    bool cleared;
  } cases[] = {
      // Never shown: only the callback is consumed, the state is left alone.
      {"hide hidden", false, false, false},
      {"hide shown", true, false, true},
      {"close shown", true, true, true},
  };
  for (const Case& c : cases) {
    Harness h;
    if (c.shown) h.controller.panel().show();
    if (c.closeFirst) h.controller.panel().close();
    h.controller.hide();
    // The second hide must find the callback already used up. With closeFirst both hides follow
    // the window's own close, and the count must still be 1.
    h.controller.hide();
    EXPECT_EQ(h.closes, 1) << c.name;
    EXPECT_EQ(h.navigationCleared(), c.cleared) << c.name;
    EXPECT_FALSE(h.controller.panel().isVisible()) << c.name;
  }
}

} // namespace
} // namespace olvu
