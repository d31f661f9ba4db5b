#include "quickpaste/panel/quick_paste_panel_view.h"

#include "foundation/app_localization.h"
#include "quickpaste/panel/quick_paste_confirmation_card.h"
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_card.h"
#include "quickpaste/panel/quick_paste_link_qr_code_card.h"
#include "quickpaste/panel/quick_paste_lock_card.h"
#include "quickpaste/panel/quick_paste_toolbar_tooltip.h"
#include "ui/quick_paste_status_toast.h"

#include <QApplication>
#include <QGraphicsEffect>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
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
  // Until the lock is armed, no lock card (nor its fonts) is made.
  EXPECT_TRUE(f.view.findChildren<QuickPasteLockCard*>().isEmpty());
  QuickPastePanelViewState locked = f.view.state();
  locked.lockArmed = true;
  // A link left shown as a QR code is history as well.
  locked.qrCodeURL = QUrl(QStringLiteral("https://private.example/first"));
  f.view.setState(locked);
  EXPECT_TRUE(f.view.lockCard()->isVisibleTo(&f.view));
  EXPECT_FALSE(f.view.qrCodeCard()->isVisibleTo(&f.view));
  const QImage first = f.render();
  f.card->setText(QStringLiteral("different history text"));
  f.card->setStyleSheet(QStringLiteral("font-size: 30px; color: red; background: blue"));
  locked.qrCodeURL = QUrl(QStringLiteral("https://other.example/second/much/longer/path"));
  f.view.setState(locked);
  EXPECT_EQ(f.render(), first);
  // The card is centred, over the cards below the top bar.
  EXPECT_EQ(f.view.lockCard()->geometry().center().x(), 660 - 1);
  EXPECT_NEAR(f.view.lockCard()->geometry().center().y(), 14.0 / 3 + 88, 1.0);
}

// The lock card's header: the 34-point badge, 10 points of room, then the title, both centred
// on one line above the button.
TEST(QuickPastePanelView, TheLockCardsTitleKeepsItsRoomBesideTheBadge) {
  QuickPasteLockCard card;
  card.resize(card.sizeHint());
  card.show();
  QApplication::processEvents();
  const QRect badge = card.badgeRect();
  const QRect title = card.titleLabel()->geometry();
  EXPECT_EQ(badge, QRect(14, 14, 34, 34));
  EXPECT_EQ(title.left() - badge.right() - 1, 10);
  EXPECT_NEAR(title.center().y(), badge.center().y(), 1);
  EXPECT_GE(card.unlockButton()->geometry().top(), badge.bottom() + 1 + 14);
}

// The lock card floats on its shadow: below it and beside its corners the panel is darker
// than with the shadow taken away, and far from it nothing changes.
TEST(QuickPastePanelView, TheLockCardCastsItsShadowDownwards) {
  ViewFixture f(Mode::Double, false);
  QuickPastePanelViewState locked = f.view.state();
  locked.lockArmed = true;
  f.view.setState(locked);
  const QRect card = f.view.lockCard()->geometry();
  QGraphicsEffect* shadow = f.view.lockCard()->graphicsEffect();
  ASSERT_TRUE(shadow);
  const QImage with = f.render();
  shadow->setEnabled(false);
  const QImage without = f.render();
  const auto darker = [&](QPoint at) { return qGray(with.pixel(at)) < qGray(without.pixel(at)); };
  for (const QPoint at :
       {QPoint(card.center().x(), card.bottom() + 6), QPoint(card.left() + 40, card.bottom() + 10),
        QPoint(card.left() + 1, card.bottom() - 1)}) {
    SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
    EXPECT_TRUE(darker(at));
  }
  const QPoint far(card.right() + 80, card.center().y());
  EXPECT_EQ(with.pixel(far), without.pixel(far));
  // The glass itself is drawn as it was.
  const QPoint glass(card.right() - 30, card.top() + 20);
  EXPECT_EQ(with.pixel(glass), without.pixel(glass));

  // The badge casts a faint shadow of its own tint on the card, below it, not above it.
  shadow->setEnabled(true);
  QWidget* badge = f.view.lockCard()->badge();
  QGraphicsEffect* badgeShadow = badge->graphicsEffect();
  ASSERT_TRUE(badgeShadow);
  const QRect onView(badge->mapTo(&f.view, QPoint(0, 0)), badge->size());
  const QImage withBadge = f.render();
  badgeShadow->setEnabled(false);
  const QImage withoutBadge = f.render();
  for (const QPoint at : {QPoint(onView.center().x(), onView.bottom() + 4),
                          QPoint(onView.left() + 6, onView.bottom() + 3)}) {
    SCOPED_TRACE(QStringLiteral("badge %1,%2").arg(at.x()).arg(at.y()).toStdString());
    EXPECT_LT(qGray(withBadge.pixel(at)), qGray(withoutBadge.pixel(at)));
  }
  const QPoint above(onView.center().x(), onView.top() - 8);
  EXPECT_EQ(withBadge.pixel(above), withoutBadge.pixel(above));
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

TEST(QuickPasteStatusToast, DrawnOnlyWhileRaisedAndUncovered) {
  const QuickPasteStatusToastContent saved{QStringLiteral("已保存"), false};
  const struct Row {
    const char* name;
    bool raised, preview, drawer;
    bool drawn;
  } rows[] = {
      {"raised", true, false, false, true},
      {"not raised", false, false, false, false},
      {"under the preview window", true, true, false, false},
      {"under the recent-applications drawer", true, false, true, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto shown = QuickPasteStatusToast::presented(row.raised, saved, row.preview, row.drawer);
    EXPECT_EQ(shown.has_value(), row.drawn);
    if (shown) {
      EXPECT_EQ(*shown, saved);
    }
  }
  EXPECT_EQ(QuickPasteStatusToast::frame(QRectF(10, 60, 1300, 140), QSizeF(200, 30)),
            QRectF(560, 42, 200, 30));
  EXPECT_EQ(QuickPasteStatusToast::symbolName(true), "exclamationmark.triangle.fill");
  EXPECT_EQ(QuickPasteStatusToast::symbolName(false), "checkmark.circle.fill");
}

TEST(QuickPastePanelView, TheToastLiesOverTheCardsAndAboveTheLockCardWhileLocked) {
  ViewFixture f(Mode::Single, false);
  const QImage without = f.render();
  QuickPastePanelViewState state = f.view.state();
  state.statusToast = QuickPasteStatusToastContent{QStringLiteral("已复制到剪贴板"), false};
  f.view.setState(state);
  QuickPasteStatusToast* toast = f.view.statusToast();
  ASSERT_TRUE(toast->isVisibleTo(&f.view));
  EXPECT_NEAR(toast->geometry().center().x(), 660, 1);
  EXPECT_EQ(toast->geometry().top(), qRound(state.cardGridRect().top() - 18));
  EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_NE(f.render(), without);
  state.lockArmed = true;
  f.view.setState(state);
  const QList<QObject*> children = f.view.children();
  EXPECT_GT(children.indexOf(toast), children.indexOf(f.view.lockCard()));
  state.statusToast.reset();
  f.view.setState(state);
  EXPECT_FALSE(toast->isVisibleTo(&f.view));
}

// A paste whose file is gone says so low over the cards: centred, its bottom 84 points above
// the chrome's (130.92 with two rows), under the status toast, an error that takes no clicks.
TEST(QuickPastePanelView, TheFileNotFoundBannerSitsLowOverTheCards) {
  for (const auto& [mode, padding] : {std::pair{Mode::Single, 84.0}, {Mode::Double, 130.92}}) {
    ViewFixture f(mode, false);
    QuickPastePanelViewState state = f.view.state();
    state.fileNotFoundBanner = QStringLiteral("文件不存在，无法粘贴");
    state.statusToast = QuickPasteStatusToastContent{QStringLiteral("已保存"), false};
    f.view.setState(state);
    QuickPasteStatusToast* banner = f.view.fileNotFoundToast();
    ASSERT_TRUE(banner->isVisibleTo(&f.view));
    EXPECT_EQ(banner->content().message, QStringLiteral("文件不存在，无法粘贴"));
    EXPECT_TRUE(banner->content().isError);
    EXPECT_NEAR(banner->geometry().center().x(), 660, 1);
    EXPECT_NEAR(QRectF(banner->geometry()).bottom(), state.chromeRect().bottom() - padding, 1);
    EXPECT_TRUE(banner->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QList<QObject*> children = f.view.children();
    EXPECT_LT(children.indexOf(banner), children.indexOf(f.view.statusToast()));
    state.fileNotFoundBanner.reset();
    f.view.setState(state);
    EXPECT_FALSE(banner->isVisibleTo(&f.view));
  }
}

// While locked the toast floats 84 points above the lock card's centre, never closer than 18
// points to the panel's top.
TEST(QuickPastePanelView, TheLockedToastFloatsAboveTheLockCard) {
  const struct Row {
    const char* name;
    bool strip;
    double centreY;
  } rows[] = {{"nothing above", false, 18}, {"the strip's room", true, 57 + 14.0 / 3 + 88 - 84}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ViewFixture f(Mode::Single, row.strip);
    QuickPastePanelViewState state = f.view.state();
    state.lockArmed = true;
    state.statusToast =
        QuickPasteStatusToastContent{QStringLiteral("请先解锁后继续使用 Olvu。"), true};
    f.view.setState(state);
    const QRect toast = f.view.statusToast()->geometry();
    EXPECT_NEAR(toast.center().x(), 660, 1);
    EXPECT_NEAR(QRectF(toast).center().y(), row.centreY, 1);
  }
}

TEST(QuickPastePanelView, ConfirmationsSitCentredOnTopAndAClickBesideCancels) {
  using Field = bool QuickPastePanelViewState::*;
  const struct Row {
    const char* name;
    Field flag;
    QuickPasteConfirmationCard* (QuickPastePanelView::*card)();
    void (QuickPastePanelView::*cancelled)();
    void (QuickPastePanelView::*confirmed)();
  } rows[] = {
      {"quit", &QuickPastePanelViewState::showsQuitConfirmation, &QuickPastePanelView::quitCard,
       &QuickPastePanelView::quitCancelled, &QuickPastePanelView::quitConfirmed},
      {"protected deletion", &QuickPastePanelViewState::showsProtectedDeletionConfirmation,
       &QuickPastePanelView::protectedDeletionCard,
       &QuickPastePanelView::protectedDeletionCancelled,
       &QuickPastePanelView::protectedDeletionConfirmed},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ViewFixture f(Mode::Single, false);
    EXPECT_TRUE(f.view.findChildren<QuickPasteConfirmationCard*>().isEmpty());
    QuickPastePanelViewState state = f.view.state();
    state.*row.flag = true;
    state.lockArmed = true; // the confirmations come above the lock card
    state.statusToast = QuickPasteStatusToastContent{QStringLiteral("已保存"), false};
    f.view.setState(state);
    QuickPasteConfirmationCard* card = (f.view.*row.card)();
    ASSERT_TRUE(card->isVisibleTo(&f.view));
    // Only the confirmation is drawn: the lock card's texts never show through its glass.
    EXPECT_FALSE(f.view.lockCard()->isVisibleTo(&f.view));
    state.*row.flag = false;
    f.view.setState(state);
    EXPECT_TRUE(f.view.lockCard()->isVisibleTo(&f.view));
    state.*row.flag = true;
    f.view.setState(state);
    EXPECT_EQ(card->width(), QuickPasteConfirmationCard::kWidth);
    EXPECT_NEAR(card->geometry().center().x(), 660, 1);
    EXPECT_NEAR(card->geometry().center().y(), state.chromeRect().center().y(), 1);
    const QList<QObject*> children = f.view.children();
    EXPECT_EQ(children.last(), card);
    f.view.show();
    QSignalSpy cancelled(&f.view, row.cancelled);
    QSignalSpy confirmed(&f.view, row.confirmed);
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(20, 200));
    QTest::mouseClick(card->cancelButton(), Qt::LeftButton);
    QTest::mouseClick(card->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(cancelled.size(), 2);
    EXPECT_EQ(confirmed.size(), 1);
  }
  EXPECT_EQ(QuickPasteConfirmationTexts::of(QuickPasteConfirmationKind::Quit).confirm, "退出");
  EXPECT_EQ(QuickPasteConfirmationTexts::of(QuickPasteConfirmationKind::ProtectedDeletion).confirm,
            "确定");
}

// Each confirmation is as tall as its wrapped message: the title, the message's lines and the
// buttons follow each other without overlapping or being cut, in the panel as placed there.
TEST(QuickPastePanelView, AConfirmationsMessageWrapsInFullUnderItsTitle) {
  for (const auto flag : {&QuickPastePanelViewState::showsQuitConfirmation,
                          &QuickPastePanelViewState::showsProtectedDeletionConfirmation}) {
    ViewFixture f(Mode::Single, false);
    QuickPastePanelViewState state = f.view.state();
    state.*flag = true;
    f.view.setState(state);
    f.view.show();
    QApplication::processEvents();
    const auto cards = f.view.findChildren<QuickPasteConfirmationCard*>();
    ASSERT_EQ(cards.size(), 1);
    QuickPasteConfirmationCard& card = *cards.first();
    SCOPED_TRACE(card.messageLabel()->text().toStdString());
    const QRect title = card.titleLabel()->geometry();
    const QRect message = card.messageLabel()->geometry();
    EXPECT_GE(message.top(), title.bottom() + 1) << "the title stays above the message";
    EXPECT_EQ(title.left(), 14 + 34 + 10) << "the words keep 10 points from the badge";
    EXPECT_GE(message.height(), card.messageLabel()->heightForWidth(message.width()))
        << "every line of the message has its room";
    EXPECT_GT(message.height(), card.messageLabel()->fontMetrics().height()) << "it wraps";
    EXPECT_GE(card.cancelButton()->geometry().top(), message.bottom() + 1);
    EXPECT_LE(card.confirmButton()->geometry().bottom(), card.height() - 14);
  }
}

// The QR card sits in the middle of the panel over sharp, live content; its backdrop takes
// the clicks the cards would get, and it and the close button ask to close. A link too long
// for a code shows the failure plate instead, its host still under it.
TEST(QuickPastePanelView, TheQRCardShowsTheLinkOverLiveContent) {
  const struct Row {
    const char* name;
    QUrl url;
    bool encodes;
    QString caption;
  } rows[] = {
      {"a link with a path and a query",
       QUrl(QStringLiteral("https://example.com/a/long/path?q=1&r=2")), true,
       QStringLiteral("example.com")},
      {"a link too long for a code",
       QUrl(QStringLiteral("https://example.org/") + QString(4000, QLatin1Char('x'))), false,
       QStringLiteral("example.org")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ViewFixture f(Mode::Single, false);
    QuickPastePanelViewState state = f.view.state();
    state.qrCodeURL = row.url;
    f.view.setState(state);
    f.view.show();
    QuickPasteLinkQRCodeCard* card = f.view.qrCodeCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_EQ(card->width(), QuickPasteLinkQRCodeCard::kWidth);
    EXPECT_NEAR(card->geometry().center().x(), state.panelWidth / 2, 1);
    EXPECT_NEAR(card->geometry().center().y(), state.windowHeight() / 2, 1);
    EXPECT_FALSE(state.mainPanelOverlayIsVisible());
    EXPECT_TRUE(f.card->isVisible()) << "the content stays live behind the backdrop";
    EXPECT_EQ(card->code().isNull(), !row.encodes);
    const int plate = row.encodes ? QuickPasteLinkQRCodeCard::kCodeSize +
                                        2 * QuickPasteLinkQRCodeCard::kPlatePadding
                                  : QuickPasteLinkQRCodeCard::kFailurePlateSize;
    EXPECT_EQ(card->plateRect().size(), QSize(plate, plate));
    if (row.encodes) {
      EXPECT_LE(card->code().width(), QuickPasteLinkQRCodeCard::kCodeSize);
      EXPECT_GT(card->code().width(), QuickPasteLinkQRCodeCard::kCodeSize / 2);
    }
    EXPECT_TRUE(card->findChild<QLabel*>() != nullptr);
    QStringList labels;
    for (QLabel* label : card->findChildren<QLabel*>())
      labels.append(label->text());
    EXPECT_TRUE(labels.contains(row.caption)) << labels.join(QLatin1Char('|')).toStdString();

    QSignalSpy closes(&f.view, &QuickPastePanelView::qrCodeCloseRequested);
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, f.card->mapTo(&f.view, QPoint(10, 10)));
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_EQ(closes.size(), 2);
    state.qrCodeURL.reset();
    f.view.setState(state);
    EXPECT_FALSE(card->isVisible());
  }
}

// The invitation dims the content like every modal card and sits in the middle; its
// dismiss button is "稍后" the first time and "以后不再提示" the second, and a click on the scrim
// dismisses it as the button does.
TEST(QuickPastePanelView, TheLaunchAtLoginInvitationSitsInTheMiddleOverDimmedContent) {
  const struct Row {
    int count;
    const char* dismissTitle;
  } rows[] = {{1, "稍后"}, {2, "以后不再提示"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.count);
    ViewFixture f(Mode::Double, false);
    QuickPastePanelViewState state = f.view.state();
    state.showsLaunchAtLoginPrompt = true;
    state.launchAtLoginPromptCount = row.count;
    f.view.setState(state);
    f.view.show();
    QuickPasteLaunchAtLoginPromptCard* card = f.view.launchAtLoginPromptCard();
    ASSERT_TRUE(card->isVisible());
    EXPECT_FALSE(f.card->isVisible()) << "the content is drawn from its dimmed snapshot";
    EXPECT_EQ(card->width(), QuickPasteLaunchAtLoginPromptCard::kWidth);
    EXPECT_NEAR(card->geometry().center().x(), state.panelWidth / 2, 1);
    EXPECT_NEAR(card->geometry().center().y(), state.windowHeight() / 2, 1);
    EXPECT_EQ(card->dismissButton()->text(),
              AppLocalization::currentString(QString::fromUtf8(row.dismissTitle)));
    QSignalSpy dismissed(&f.view, &QuickPastePanelView::launchAtLoginPromptDismissed);
    QSignalSpy enabled(&f.view, &QuickPastePanelView::launchAtLoginEnableRequested);
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(20, int(state.windowHeight()) - 20));
    QTest::mouseClick(card->dismissButton(), Qt::LeftButton);
    QTest::mouseClick(card->enableButton(), Qt::LeftButton);
    EXPECT_EQ(dismissed.size(), 2);
    EXPECT_EQ(enabled.size(), 1);
  }
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// Every layer shown at once stands in the order of its stacking value, back to front; a
// hosted category layer that raises itself is put back under the toasts and the lock.
TEST(QuickPastePanelView, LayersStackByTheirValueWhateverRaisesItself) {
  for (const bool locked : {false, true}) {
    SCOPED_TRACE(locked ? "locked" : "unlocked");
    ViewFixture f(Mode::Single, false);
    auto* category = new QWidget(&f.view);
    f.view.hostCategoryOverlay(category);
    QuickPastePanelViewState state = f.view.state();
    state.lockArmed = locked;
    state.showsCategoryEditor = true;
    state.showsLaunchAtLoginPrompt = true;
    state.showsProtectedDeletionConfirmation = true;
    state.showsQuitConfirmation = true;
    state.qrCodeURL = QUrl(QStringLiteral("https://example.com"));
    state.statusToast = QuickPasteStatusToastContent{QStringLiteral("已保存"), false};
    state.fileNotFoundBanner = QStringLiteral("文件不存在，无法粘贴");
    category->raise();
    f.view.setState(state);
    EXPECT_EQ(category->geometry(), f.view.rect());
    QList<QWidget*> expected{f.view.qrCodeCard(), category, f.view.launchAtLoginPromptCard(),
                             f.view.fileNotFoundToast()};
    if (!locked) expected << f.view.statusToast();
    expected << f.view.toolbarTooltip() << f.view.lockCard();
    if (locked) expected << f.view.statusToast();
    expected << f.view.protectedDeletionCard() << f.view.quitCard();
    // Only what shows is stacked: the tooltip (no tool hovered) and, unlocked, the lock card
    // stay where they are.
    expected.removeIf([&](QWidget* layer) { return !layer->isVisibleTo(&f.view); });
    // Locked, the QR card is hidden with the rest of the history, and the lock card under the
    // confirmations.
    EXPECT_EQ(expected.size(), locked ? 6 : 7);
    const QList<QObject*> children = f.view.children();
    for (qsizetype i = 1; i < expected.size(); ++i)
      EXPECT_LT(children.indexOf(expected[i - 1]), children.indexOf(expected[i])) << i;
  }
}

// The tooltip hangs centred on the x it is given, its centre 20.5 points under the top bar,
// whatever space the strip takes above the chrome; it goes while a modal overlay is up and
// never takes a click.
TEST(QuickPastePanelView, TheToolbarTooltipHangsUnderTheTopBar) {
  for (const bool strip : {false, true}) {
    ViewFixture f(Mode::Single, strip);
    QuickPastePanelViewState state = f.view.state();
    state.toolbarTooltip =
        QuickPasteToolbarTooltipState{1, QStringLiteral("堆栈"), QStringLiteral("⌃⌥D"), 1100};
    f.view.setState(state);
    QuickPasteToolbarTooltip* tooltip = f.view.toolbarTooltip();
    ASSERT_TRUE(tooltip->isVisibleTo(&f.view));
    EXPECT_NEAR(QRectF(tooltip->geometry()).center().x(), 1100, 1);
    EXPECT_NEAR(QRectF(tooltip->geometry()).center().y(), state.topBarRect().bottom() + 20.5, 1);
    EXPECT_TRUE(tooltip->testAttribute(Qt::WA_TransparentForMouseEvents));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tooltip->isEntering(); }));
    const QImage shown = f.render();
    state.showsCategoryEditor = true;
    f.view.setState(state);
    EXPECT_FALSE(tooltip->isVisibleTo(&f.view));
    state.showsCategoryEditor = false;
    state.toolbarTooltip.reset();
    f.view.setState(state);
    EXPECT_FALSE(tooltip->isVisibleTo(&f.view));
    EXPECT_NE(f.render(), shown);
  }
  // A longer title or a shortcut widens the callout; nothing is cut.
  QuickPasteToolbarTooltip tooltip;
  tooltip.setContent({0, QStringLiteral("截图"), std::nullopt, 0});
  const int bare = tooltip.sizeHint().width();
  tooltip.setContent({0, QStringLiteral("截图"), QStringLiteral("⌃⌥C"), 0});
  EXPECT_GT(tooltip.sizeHint().width(), bare);
}

} // namespace
} // namespace olvu

namespace olvu {
namespace {

// The contrast of two colours as WCAG counts it (1 to 21).
double contrastRatio(QColor a, QColor b) {
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) {
      return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The invitation's title and message read against its glass as the panel shows it (over its
// dark surface, as without a compositor) in both themes and at any transparency.
TEST(QuickPastePanelView, TheLaunchAtLoginInvitationReadsOnItsGlass) {
  for (const bool dark : {false, true}) {
    for (const int opacity : {0, 100}) {
      SCOPED_TRACE(QStringLiteral("%1 theme, transparency %2")
                       .arg(dark ? "dark" : "light")
                       .arg(opacity)
                       .toStdString());
      QuickPasteLaunchAtLoginPromptCard card;
      QuickPastePanelViewAppearance appearance;
      appearance.usesDarkPanelTheme = dark;
      appearance.panelOpacity = opacity;
      card.setAppearance(appearance);
      card.adjustSize();
      QImage image(card.size(), QImage::Format_ARGB32_Premultiplied);
      image.fill(QColor(28, 28, 30));
      {
        QPainter painter(&image);
        card.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
      }
      for (QLabel* label : card.findChildren<QLabel*>()) {
        SCOPED_TRACE(label->text().toStdString());
        const QRect area = label->geometry();
        const QColor glass = image.pixelColor(area.topLeft() + QPoint(0, -3));
        double best = 1;
        for (int y = area.top(); y <= area.bottom(); ++y)
          for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), glass));
        EXPECT_GE(best, label == card.findChildren<QLabel*>().first() ? 7.0 : 4.5);
      }
    }
  }
}

// Every summons pushes the appearance again: an unchanged one repaints nothing (nor makes the
// invitation sample its glass again); a changed one repaints.
TEST(QuickPastePanelView, AnUnchangedAppearanceRepaintsNothing) {
  ViewFixture f(Mode::Single, false);
  f.view.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.view));
  QuickPastePanelViewAppearance appearance;
  appearance.panelOpacity = 40;
  f.view.setAppearance(appearance);
  QTest::qWait(50);
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  f.view.installEventFilter(&counter);
  f.view.setAppearance(appearance);
  QTest::qWait(50);
  EXPECT_EQ(counter.paints, 0);
  appearance.usesDarkPanelTheme = true;
  f.view.setAppearance(appearance);
  QTest::qWait(50);
  EXPECT_GT(counter.paints, 0);
}

} // namespace
} // namespace olvu
