/*
 * Exercises the controls of the settings window: dropdown, slider, colour row, section card,
 * confirmation overlay, frame reader and palettes. Sizes, snapping and colour texts are checked
 * through plain functions, and the widgets by building them for real, sending mouse events or
 * calling their methods, and collecting what they report in a list. A question that recurs is
 * which actions report a value and which only change what is shown. Layout checks read real
 * geometry, and one draws the text into an image to measure it.
 */
#include "foundation/app_localization.h"
#include "model/hex_color.h"
#include "settings/shell/hex_color_row.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_dropdown_option.h"
#include "settings/shell/settings_overlays.h"
#include "settings/shell/settings_page_containers.h"
#include "settings/shell/settings_slider.h"
#include "settings/shell/settings_style.h"
#include "support/cut_labels.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// A row takes 34, the gap between two rows 4 and the padding 16: one row gives 34 + 16 = 50, and
// eight give 8 * 34 + 7 * 4 + 16 = 316. A ninth option adds no height but makes the list scroll. A
// limit below 1 still leaves room for one row, yet scrolling is judged by the limit as given, so
// one option with a limit of -2 scrolls.
TEST(SettingsDropdownMetrics, ListHeightsFollowTheVisibleRows) {
  struct Case {
    int count, maxRows, height;
    bool scrolls;
  };
  const Case cases[] = {
      {0, 8, 16, false},
      {1, 8, 50, false},
      {8, 8, 316, false},
      {9, 8, 316, true},
      {20, 11, 11 * 34 + 10 * 4 + 16, true},
      {3, 0, 50, true},
      {1, -2, 50, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SettingsDropdownMetrics::listHeight(c.count, c.maxRows), c.height)
        << c.count << "/" << c.maxRows;
    EXPECT_EQ(SettingsDropdownMetrics::listScrolls(c.count, c.maxRows), c.scrolls);
  }
  // A width of 90 is raised to 112 for the list, while 150 is kept.
  EXPECT_EQ(SettingsDropdownMetrics::listWidth(90), 112);
  EXPECT_EQ(SettingsDropdownMetrics::listWidth(150), 150);
  EXPECT_EQ(SettingsDropdownMetrics::controlWidth(90), 114);
}

// Values run from 1 and positions from 0, so position 1 holds the value 2. The option with value 3
// is the disabled one.
QList<SettingsDropdownOption> numbers(int n) {
  QList<SettingsDropdownOption> options;
  for (int i = 1; i <= n; ++i)
    options.append({i, QString::number(i), std::nullopt, i == 3, false});
  return options;
}

// The list opens inside the window (no popup window), scrolls past its rows, writes even the
// current value, and a disabled row only closes it.
TEST(SettingsDropdown, ListIsALayerOfTheWindowAndWritesEveryChoice) {
  QWidget window;
  window.resize(600, 600);
  auto* dropdown = new SettingsDropdown(numbers(9), 150, 8, &window);
  dropdown->move(20, 20);
  // Takes a value, whereas select below takes a position.
  dropdown->setSelection(2);
  QList<QVariant> writes;
  dropdown->setWriter([&](const QVariant& v) { writes << v; });
  window.show();
  EXPECT_EQ(dropdown->resolvedSelectedTitle(), "2");
  QTest::mouseClick(dropdown, Qt::LeftButton);
  ASSERT_TRUE(dropdown->isPresented());
  QWidget* list = dropdown->listPanel();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->window(), &window);
  EXPECT_EQ(list->height(), 316);
  EXPECT_EQ(list->width(), 150);
  EXPECT_NE(list->findChild<QScrollArea*>(), nullptr);
  // Position 1 holds 2, which is already selected, and it is still written.
  dropdown->select(1);
  EXPECT_FALSE(dropdown->isPresented());
  EXPECT_EQ(writes, QList<QVariant>{2});
  dropdown->present();
  dropdown->select(2); // disabled
  EXPECT_FALSE(dropdown->isPresented());
  EXPECT_EQ(writes.size(), 1);
  // A click outside the list closes it without a choice.
  dropdown->present();
  // The press goes to the panel's parent, at a point well beyond the 150 by 316 list opened near
  // the top left corner.
  QTest::mouseClick(dropdown->listPanel()->parentWidget(), Qt::LeftButton, {}, QPoint(500, 500));
  EXPECT_FALSE(dropdown->isPresented());
  EXPECT_EQ(writes.size(), 1);
}

// The label is given as source text and must be announced in the current language. The announced
// value is the selected option's title; 99 matches no option, so it reads as empty.
TEST(SettingsDropdown, AccessibleAsAComboBoxWithItsValue) {
  QWidget window;
  auto* dropdown = new SettingsDropdown(numbers(4), 150, 8, &window);
  dropdown->setAccessibilityLabel(QStringLiteral("存储空间上限"));
  dropdown->setSelection(4);
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(dropdown);
  ASSERT_NE(accessible, nullptr);
  EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
  EXPECT_EQ(accessible->text(QAccessible::Name),
            AppLocalization::currentString(QStringLiteral("存储空间上限")));
  EXPECT_EQ(accessible->text(QAccessible::Value), "4");
  dropdown->setSelection(99);
  EXPECT_EQ(accessible->text(QAccessible::Value), "");
}

// Steps are counted from zero, not from the lower bound, and halves go away from zero: -12.5 / 5 =
// -2.5 becomes -3 and gives -15, whereas counting from -100 would give 17.5 steps, rounded to 18,
// and so -10. A missing, zero or negative step turns snapping off and leaves the clamp.
TEST(SettingsSlider, SnapsAndClamps) {
  struct Case {
    double raw, lower, upper;
    std::optional<double> step;
    double expected;
  };
  const Case cases[] = {
      {42.5, 0, 100, 1.0, 43},    {12.5, 0, 100, 5.0, 15},
      {-12.5, -100, 0, 5.0, -15}, {42.5, 0, 100, std::nullopt, 42.5},
      {42.5, 0, 100, 0.0, 42.5},  {42.5, 0, 100, -1.0, 42.5},
      {140, 0, 100, 1.0, 100},    {-3, 0, 100, std::nullopt, 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(snappedSliderValue(c.raw, c.lower, c.upper, c.step), c.expected) << c.raw;
}

TEST(SettingsSlider, ShowsClampedWithoutWritingAndWritesSnappedMoves) {
  SettingsSlider slider(0, 1, 0.05);
  QList<double> writes;
  slider.setWriter([&](double v) { writes << v; });
  // A value set from outside is cut to the range for display and not written back, so showing a
  // stored value does not alter it.
  slider.setValue(1.7);
  EXPECT_DOUBLE_EQ(slider.shownValue(), 1.0);
  EXPECT_TRUE(writes.isEmpty());
  // 0.42 is 8.4 steps of 0.05 and lands on 8, which is 0.40. The 0.41 below is 8.2 steps and lands
  // there too, so it is not written again.
  slider.dragTo(0.42);
  ASSERT_EQ(writes.size(), 1);
  EXPECT_NEAR(writes[0], 0.40, 1e-9);
  EXPECT_NEAR(slider.shownValue(), 0.40, 1e-9);
  slider.dragTo(0.41); // the same step
  EXPECT_EQ(writes.size(), 1);
  slider.setValue(0.40005); // within the tolerance
  EXPECT_NEAR(slider.shownValue(), 0.40, 1e-9);
}

TEST(HexColor, HexStringClampsAndRounds) {
  EXPECT_EQ(hexString(QColor(0xF1, 0xF7, 0xFF)), "F1F7FF");
  // 0.5 * 255 is 127.5, which rounds up to 128, or 80 in hex. The next colour has parts outside 0
  // to 1, which are cut to FF and 00.
  EXPECT_EQ(hexString(QColor::fromRgbF(0.5f, 0, 1)), "8000FF");
  EXPECT_EQ(hexString(QColor::fromRgbF(1.4f, -0.2f, 0.5f)), "FF0080");
  EXPECT_EQ(hexString(hexColor(u"abcdef", Qt::black)), "ABCDEF");
}

// Surrounding spaces and a leading # are removed, but a space inside is an error. An empty field
// reports nothing and is no error, so clearing it to type a new value brings no complaint.
TEST(HexColorRow, ReportsOnlySixDigits) {
  struct Case {
    const char* typed;
    const char* reported; // none: nothing
    bool error;
  };
  const Case cases[] = {
      {" #a1b2c3 ", "A1B2C3", false}, {"#GGG", nullptr, true},   {"12345", nullptr, true},
      {"1234567", nullptr, true},     {"12 456", nullptr, true}, {"", nullptr, false},
  };
  for (const Case& c : cases) {
    HexColorRow row(QStringLiteral("背景色"), QStringLiteral("F1F7FF"), 90);
    QStringList reports;
    row.setOnChange([&](const QString& hex) { reports << hex; });
    // isVisible is true only when the parents are visible too, so the row must be shown for the
    // error label to be checked.
    row.show();
    // One edit of the whole text, as a paste would make it.
    const QString typed = QString::fromUtf8(c.typed);
    row.field()->setText(typed);
    // setText does not emit textEdited, so the signal is sent by hand.
    Q_EMIT row.field()->textEdited(typed);
    EXPECT_EQ(reports, c.reported ? QStringList{QString::fromUtf8(c.reported)} : QStringList())
        << c.typed;
    EXPECT_EQ(row.errorLabel()->isVisible(), c.error) << c.typed;
  }
}

// The held text counts as a colour, not as typed: #f1f7ff and F1F7FF are the same, so the first
// pick changes nothing.
TEST(HexColorRow, PickingTheHeldColourReportsNothing) {
  HexColorRow row(QStringLiteral("背景色"), QStringLiteral("#f1f7ff"), 90);
  QStringList reports;
  row.setOnChange([&](const QString& hex) { reports << hex; });
  row.pickColour(QColor(0xF1, 0xF7, 0xFF));
  EXPECT_TRUE(reports.isEmpty());
  row.pickColour(QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(reports, QStringList{"102030"});
  // An invalid colour from the caller leaves the picker as it was.
  row.setHex(QStringLiteral("nope"));
  EXPECT_EQ(hexString(row.draftColor()), "102030");
}

// One press on the backdrop reports once; presses on the card do not.
TEST(SettingsSectionCard, AHeaderMadeBeforeItsDarkParentIsDrawnLight) {
  QWidget window;
  QPalette dark = window.palette();
  dark.setColor(QPalette::Window, QColor(30, 30, 32));
  window.setPalette(dark);
  // Made without a parent, so the labels are first coloured without knowing the dark window;
  // setParent then has to bring them the new colours.
  auto* card =
      new SettingsSectionCard(QStringLiteral("窗口预览"), QStringLiteral("调节颜色和样式时"));
  card->setParent(&window);
  window.show();
  const QList<QLabel*> labels = card->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 2);
  // Lightness runs from 0 to 255, so text for a dark window has to lie in the upper half.
  for (QLabel* label : labels)
    EXPECT_GT(label->palette().color(QPalette::WindowText).lightness(), 128)
        << label->text().toStdString();
}

TEST(SettingsOverlays, BackdropPressesCancelOnce) {
  QWidget window;
  window.resize(1100, 780);
  window.show();
  auto* confirm = new QPushButton(QStringLiteral("确定"));
  // Thirty sentences make the message wrap, so the card has to grow past the height of 200 checked
  // below while its width stays fixed.
  auto* overlay = new SettingsLinearConfirmationOverlay(
      window, QStringLiteral("确认"), QString(QStringLiteral("很长的说明。")).repeated(30),
      QStringLiteral("checkmark.shield"), SettingsStyle::accentColor(), {confirm});
  int taps = 0;
  QObject::connect(overlay, &SettingsLinearPopupOverlay::backdropTapped, [&] { ++taps; });
  QWidget* card = overlay->content();
  EXPECT_EQ(card->width(), SettingsLinearConfirmationOverlay::kCardWidth);
  EXPECT_GT(card->height(), 200);
  EXPECT_EQ(card->geometry().center().x(), window.rect().center().x());
  // A double click: its first press taps, the second one (delivered as a double click) not.
  QTest::mouseClick(overlay->layer(), Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseDClick(overlay->layer(), Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(taps, 1);
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(30, 30));
  EXPECT_EQ(taps, 1);
  // Deleted while taps still exists, since the connected lambda refers to it.
  delete overlay;
}

// The message keeps 20 points from the card's sides and from the hairlines above and below it,
// however long it is: its ink never touches the card's edge.
TEST(SettingsLinearConfirmationOverlayTest, TheMessageKeepsItsMarginsOnEverySide) {
  QWidget window;
  window.resize(1100, 780);
  window.show();
  // The margins have to hold for a short message as well as for a long one that wraps.
  for (const QString& message : {QStringLiteral("退出Olvu后，将无法记录后续复制的内容，确定吗？"),
                                 QString(QStringLiteral("很长的说明。")).repeated(20)}) {
    auto* overlay = new SettingsLinearConfirmationOverlay(
        window, QStringLiteral("退出Olvu"), message, QStringLiteral("power"),
        SettingsStyle::accentColor(), {new QPushButton(QStringLiteral("退出"))});
    QWidget* card = overlay->content();
    auto* label = card->findChild<QLabel*>(QStringLiteral("settings-confirmation-message"));
    ASSERT_NE(label, nullptr);
    // The label's words, drawn alone on a clear image the size of the card.
    QImage ink(card->size(), QImage::Format_ARGB32_Premultiplied);
    ink.fill(Qt::transparent);
    // Without DrawWindowBackground the label's background stays out of the image, so the inked
    // pixels are the words. The offset puts them at the label's place in the card, so ink and card
    // coordinates can be compared directly.
    label->render(&ink, label->mapTo(card, QPoint()), {}, QWidget::DrawChildren);
    // Grows to the box around the pixels with an alpha above 60, which leaves out the faintest
    // edges of the letters.
    QRect inked;
    for (int y = 0; y < ink.height(); ++y)
      for (int x = 0; x < ink.width(); ++x)
        if (qAlpha(ink.pixel(x, y)) > 60) inked |= QRect(x, y, 1, 1);
    ASSERT_FALSE(inked.isEmpty());
    EXPECT_GE(inked.left(), 20);
    // The last column is width - 1; taking off 20 gives the margin, and the + 1 allows one pixel
    // more. For a card 400 wide the limit is 380.
    EXPECT_LE(inked.right(), card->width() - 1 - 20 + 1);
    // The hairlines above and below the message: the card's two one-point rows.
    QList<int> hairlines;
    for (QWidget* child : card->findChildren<QWidget*>())
      if (child->height() == 1 && child->width() == card->width()) hairlines << child->y();
    // findChildren returns widgets in tree order, so sorting makes sure that the first is the
    // upper hairline.
    std::sort(hairlines.begin(), hairlines.end());
    ASSERT_EQ(hairlines.size(), 2);
    EXPECT_GE(inked.top() - hairlines[0], 16) << "room above the words";
    EXPECT_GE(hairlines[1] - inked.bottom(), 16) << "room below the words";
    EXPECT_EQ(test::cutLabels(*card), QStringList());
    delete overlay;
  }
}

// A control's screen rectangle is reported one turn later, once per new rectangle.
TEST(SettingsScreenFrameReader, ReportsEachNewRectangleOnce) {
  QWidget window;
  window.resize(400, 300);
  auto* control = new QWidget(&window);
  control->setGeometry(10, 10, 80, 24);
  QList<QRect> reports;
  new SettingsScreenFrameReader(*control, [&](const QRect& r) { reports << r; });
  window.show();
  // The report waits for the event loop, so events must be processed before the reports are
  // counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(reports.size(), 1);
  EXPECT_EQ(reports[0].size(), QSize(80, 24));
  control->resize(80, 24); // no change
  control->move(10, 10);
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.size(), 1);
  // Two equal resizes within one turn must end in a single report.
  control->resize(120, 24);
  control->resize(120, 24);
  QCoreApplication::processEvents();
  ASSERT_EQ(reports.size(), 2);
  EXPECT_EQ(reports[1].width(), 120);
  control->resize(0, 24); // empty: never reported
  QCoreApplication::processEvents();
  EXPECT_EQ(reports.size(), 2);
}

TEST(SettingsStyle, PalettesAndFixedColours) {
  const SettingsPalette dark = SettingsStyle::palette(true);
  const SettingsPalette light = SettingsStyle::palette(false);
  EXPECT_TRUE(dark.prefersDarkSurfaces);
  EXPECT_FALSE(light.prefersDarkSurfaces);
  EXPECT_DOUBLE_EQ(dark.sectionSurfaceLuminance, 0.095);
  EXPECT_DOUBLE_EQ(light.sectionSurfaceLuminance, 0.92);
  EXPECT_EQ(dark.cardShadowOpacity, 0);
  // QColor keeps alpha as an integer, so it is compared with a tolerance.
  EXPECT_NEAR(light.selectedFill.alphaF(), 0.1, 0.01);
  // rgb() leaves the alpha out, so this compares the colour alone and the fill may still be
  // translucent.
  EXPECT_EQ(light.selectedFill.rgb(), SettingsStyle::accentColor().rgb());
  EXPECT_NEAR(dark.selectedStroke.alphaF(), 0.3, 0.01);
  EXPECT_NE(dark.selectedStroke.rgb(), SettingsStyle::accentColor().rgb());
  EXPECT_NE(SettingsStyle::headerBadgeFill(false), light.selectedFill);
}

} // namespace
} // namespace olvu
