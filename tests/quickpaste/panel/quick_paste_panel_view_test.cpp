#include "quickpaste/panel/quick_paste_panel_view.h"

#include "quickpaste/panel/quick_paste_lock_card.h"

#include <QLabel>
#include <QList>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using Mode = QuickPastePanelRowMode;

TEST(QuickPastePanelViewState, OverlayPredicateCountsModalOverlaysOnly) {
  using Field = bool QuickPastePanelViewState::*;
  const QList<Field> modal = {&QuickPastePanelViewState::lockArmed,
                              &QuickPastePanelViewState::showsQuitConfirmation,
                              &QuickPastePanelViewState::showsProtectedDeletionConfirmation,
                              &QuickPastePanelViewState::showsCategoryEditor,
                              &QuickPastePanelViewState::showsCategoryDeletion,
                              &QuickPastePanelViewState::showsLaunchAtLoginPrompt};
  EXPECT_FALSE(QuickPastePanelViewState{}.mainPanelOverlayIsVisible());
  for (Field field : modal) {
    QuickPastePanelViewState state;
    state.*field = true;
    EXPECT_TRUE(state.mainPanelOverlayIsVisible());
    EXPECT_FALSE(state.contentTakesClicks());
  }
  QuickPastePanelViewState strip;
  strip.recentApplicationsStripSpaceReserved = true;
  strip.inlineResultsReservedHeight = 80;
  EXPECT_FALSE(strip.mainPanelOverlayIsVisible());
  strip.interactionLocked = true;
  EXPECT_FALSE(strip.contentTakesClicks());
}

TEST(QuickPastePanelViewState, LockCardCentreFollowsTheSpaceAbove) {
  QuickPastePanelViewState state;
  EXPECT_NEAR(state.lockCardCenterY(), 14.0 / 3 + 88, 1e-9);
  state.recentApplicationsStripSpaceReserved = true;
  state.inlineResultsReservedHeight = 100;
  EXPECT_NEAR(state.lockCardCenterY(), 57 + 114 + 14.0 / 3 + 88, 1e-9);
}

struct ViewFixture {
  ViewFixture(Mode mode, bool stripReserved) {
    QuickPastePanelViewState state;
    state.rowMode = mode;
    state.recentApplicationsStripSpaceReserved = stripReserved;
    view.setState(state);
    view.resize(view.sizeHint());
    auto* layout = new QVBoxLayout(view.cardGridSlot());
    card = new QLabel(QStringLiteral("secret history text"));
    card->setStyleSheet(QStringLiteral("font-size: 30px; color: black; background: yellow"));
    layout->addWidget(card);
  }
  QImage render() { return view.grab().toImage(); }

  QuickPastePanelView view;
  QLabel* card;
};

TEST(QuickPastePanelView, ChromeSitsAtTheBottomInBothRowModes) {
  struct Case {
    Mode mode;
    bool strip;
    QSize size;
    int chromeTop;
  };
  const QList<Case> cases = {{Mode::Single, false, {1320, 212}, 0},
                             {Mode::Double, false, {1320, 364}, 0},
                             {Mode::Single, true, {1320, 269}, 57}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size.height());
    ViewFixture f(c.mode, c.strip);
    EXPECT_EQ(f.view.size(), c.size);
    const QImage image = f.render();
    // Above the chrome the window stays clear; the chrome itself is painted.
    if (c.chromeTop > 0) {
      EXPECT_EQ(qAlpha(image.pixel(660, c.chromeTop / 2)), 0);
    }
    EXPECT_EQ(qAlpha(image.pixel(660, c.chromeTop + 2)), 255);
    EXPECT_EQ(f.view.cardGridSlot()->mapTo(&f.view, QPoint(0, 0)).y(),
              qRound(c.chromeTop + 14.0 / 3 + 44 + 10 - 4));
  }
}

TEST(QuickPastePanelView, NothingOfTheHistoryIsPaintedBehindTheLock) {
  ViewFixture f(Mode::Single, false);
  QuickPastePanelViewState locked = f.view.state();
  locked.lockArmed = true;
  f.view.setState(locked);
  EXPECT_TRUE(f.view.lockCard()->isVisibleTo(&f.view));
  const QImage first = f.render();
  f.card->setText(QStringLiteral("different history text"));
  f.card->setStyleSheet(QStringLiteral("font-size: 30px; color: red; background: blue"));
  f.view.setState(locked);
  EXPECT_EQ(f.render(), first);
  // The card is centred, over the cards below the top bar.
  EXPECT_EQ(f.view.lockCard()->geometry().center().x(), 660 - 1);
  EXPECT_NEAR(f.view.lockCard()->geometry().center().y(), 14.0 / 3 + 88, 1.0);
}

TEST(QuickPastePanelView, AnOverlayFreezesAndDimsTheContent) {
  ViewFixture f(Mode::Single, false);
  const QImage live = f.render();
  QuickPastePanelViewState quitting = f.view.state();
  quitting.showsQuitConfirmation = true;
  f.view.setState(quitting);
  EXPECT_FALSE(f.view.cardGridSlot()->isVisibleTo(&f.view));
  EXPECT_NE(f.render(), live);
  quitting.showsQuitConfirmation = false;
  f.view.setState(quitting);
  EXPECT_EQ(f.render(), live);
}

} // namespace
} // namespace olvu
