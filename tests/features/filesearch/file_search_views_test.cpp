/*
 * Checks the widgets of the file search window one by one, then the window view that joins them.
 * Style and text functions are compared with tables of expected values, painting is checked by
 * rendering into an image and reading pixels, and input is sent as simulated clicks and hover
 * events. In the last test the view and the navigation state work together: the view supplies the
 * move and open handlers, and the state holds the ID of the highlighted result.
 */
#include "features/filesearch/file_search_action_button.h"
#include "features/filesearch/file_search_glass_surface.h"
#include "features/filesearch/file_search_metadata_pill.h"
#include "features/filesearch/file_search_mode_picker.h"
#include "features/filesearch/file_search_result_row.h"
#include "features/filesearch/file_search_view_painting.h"
#include "features/filesearch/file_search_window_view.h"
#include "ui/scrolling_text_view.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace olvu {
namespace {

// Blue is far stronger than red here, 0xff against 0x0a, which the pixel check of the selected row
// relies on.
const QColor kAccent(0x0a, 0x84, 0xff);

// The path doubles as the ID, so a highlighted ID can be compared with a path. The display name is
// what follows the last slash: /tmp/a.txt gives a.txt.
FileSearchResultItem hit(const QString& path, std::optional<QDateTime> modified = std::nullopt) {
  FileSearchResultItem item;
  item.id = path;
  item.url = QUrl::fromLocalFile(path);
  item.path = path;
  item.displayName = path.section(QLatin1Char('/'), -1);
  item.modifiedDate = modified;
  return item;
}

TEST(FileSearchResultRowStyleTest, SelectionOutranksHover) {
  const QColor white(Qt::white);
  // The last two cases expect equal values, since hovering must change nothing on a selected row.
  // Only an unselected row gets brighter under the pointer, its tile going from 0.11 to 0.18.
  struct Case {
    bool selected, hovered;
    QColor tileFill, cardStart, cardBorder;
    double cardBorderWidth;
  } cases[] = {
      {false, false, withOpacity(white, 0.11), withOpacity(white, 0.11), withOpacity(white, 0.10),
       0.9},
      {false, true, withOpacity(white, 0.18), withOpacity(white, 0.16), withOpacity(white, 0.20),
       0.9},
      {true, false, withOpacity(white, 0.20), withOpacity(kAccent, 0.22),
       withOpacity(kAccent, 0.78), 1.2},
      {true, true, withOpacity(white, 0.20), withOpacity(kAccent, 0.22), withOpacity(kAccent, 0.78),
       1.2},
  };
  for (const Case& c : cases) {
    const auto style = FileSearchResultRowStyle::forState(c.selected, c.hovered, kAccent);
    const auto name = testing::Message() << c.selected << c.hovered;
    EXPECT_EQ(style.tileFill, c.tileFill) << name;
    EXPECT_EQ(style.cardGradientStart, c.cardStart) << name;
    EXPECT_EQ(style.cardBorder, c.cardBorder) << name;
    EXPECT_EQ(style.cardBorderWidth, c.cardBorderWidth) << name;
    // For an unselected row this only rules out the accent border; its actual colour is not pinned
    // down.
    EXPECT_EQ(style.tileBorder == withOpacity(kAccent, 0.54), c.selected) << name;
  }
}

TEST(FileSearchResultRowStyleTest, ModifiedDateText) {
  const QDateTime when(QDate(2026, 12, 15), QTime(8, 5), Qt::LocalTime);
  struct Case {
    const char* locale;
    QString day;
  } cases[] = {
      {"en_US", QStringLiteral("Dec 15, 2026 ")},
      {"zh_CN", QStringLiteral("2026年12月15日 ")},
      {"de_DE", QStringLiteral("15. Dez. 2026 ")},
  };
  for (const Case& c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    const auto text = fileSearchModifiedDateText(when, locale);
    ASSERT_TRUE(text) << c.locale;
    // The day is spelled out, but the time comes from QLocale, because the short time format
    // depends on the locale data that Qt ships.
    EXPECT_EQ(*text, c.day + locale.toString(QTime(8, 5), QLocale::ShortFormat)) << c.locale;
  }
  EXPECT_FALSE(fileSearchModifiedDateText(std::nullopt, QLocale::c()));
}

TEST(FileSearchResultRowTest, PartsFollowTheResultAndTheLocale) {
  struct Case {
    const char* locale;
    std::optional<QDateTime> modified;
    // In the order preview, open, reveal.
    QStringList titles;
  } cases[] = {
      {"zh_CN",
       QDateTime(QDate(2026, 1, 2), QTime(3, 4)),
       {QStringLiteral("预览"), QStringLiteral("打开"), QStringLiteral("定位")}},
      {"en_US",
       std::nullopt,
       {QStringLiteral("Preview"), QStringLiteral("Open"), QStringLiteral("Show in Folder")}},
  };
  for (const Case& c : cases) {
    const QLocale locale(QString::fromLatin1(c.locale));
    FileSearchResultRow row(hit(QStringLiteral("/home/u/docs/report.pdf"), c.modified), locale);
    EXPECT_EQ(row.previewButton().text(), c.titles[0]) << c.locale;
    EXPECT_EQ(row.openButton().text(), c.titles[1]) << c.locale;
    EXPECT_EQ(row.revealButton().text(), c.titles[2]) << c.locale;
    EXPECT_TRUE(row.openButton().isProminent());
    EXPECT_FALSE(row.revealButton().isProminent());
    // No date: no pill, the column holds the name and the path only.
    ASSERT_EQ(row.datePill() != nullptr, c.modified.has_value()) << c.locale;
    if (c.modified) {
      EXPECT_EQ(row.datePill()->text(), *fileSearchModifiedDateText(c.modified, locale));
    }
    EXPECT_EQ(row.pathView().text(), QStringLiteral("/home/u/docs/report.pdf"));
  }
}

TEST(FileSearchResultRowTest, ClicksButtonsAndHover) {
  // Twelve times 22 characters, plus the start and the file name, make 282 characters, too wide
  // for the 760-pixel row, so the path has something to scroll.
  const QString longPath = QStringLiteral("/home/u/") +
                           QString(QStringLiteral("very-long-folder-name/")).repeated(12) +
                           QStringLiteral("report.pdf");
  FileSearchResultRow row(hit(longPath), QLocale(QStringLiteral("en_US")));
  row.resize(760, 120);
  row.show();
  // The row has to be laid out before the icon tile's rectangle and the buttons can serve as click
  // targets.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&row));
  QStringList calls;
  row.onSelect = [&] { calls << QStringLiteral("select"); };
  row.onOpen = [&] { calls << QStringLiteral("open"); };
  row.onPreview = [&] { calls << QStringLiteral("preview"); };
  row.onReveal = [&] { calls << QStringLiteral("reveal"); };

  // An empty part of the card counts as the row.
  const QPoint empty = row.iconTileRect().bottomLeft() + QPoint(0, 8);
  QTest::mouseClick(&row, Qt::LeftButton, {}, empty);
  QTest::mouseDClick(&row, Qt::LeftButton, {}, empty);
  for (FileSearchActionButton* button :
       {&row.previewButton(), &row.openButton(), &row.revealButton()})
    QTest::mouseClick(button, Qt::LeftButton);
  // The double click adds one open and no second select, and clicking a button does not report a
  // select either.
  EXPECT_EQ(calls, (QStringList{QStringLiteral("select"), QStringLiteral("open"),
                                QStringLiteral("preview"), QStringLiteral("open"),
                                QStringLiteral("reveal")}));

  // The long path scrolls only while the pointer is over the row (the clicks brought it in).
  QEvent leave(QEvent::Leave);
  // Leaving first gives a known starting point, as the pointer already counts as being over the
  // row.
  QApplication::sendEvent(&row, &leave);
  EXPECT_FALSE(row.isHovered());
  EXPECT_FALSE(row.pathView().isScrolling());
  QEvent enter(QEvent::Enter);
  QApplication::sendEvent(&row, &enter);
  EXPECT_TRUE(row.isHovered());
  EXPECT_TRUE(row.pathView().isScrolling());
  QApplication::sendEvent(&row, &leave);
  EXPECT_FALSE(row.pathView().isScrolling());
  // Stopping also rewinds, so the start of the path is in view again.
  EXPECT_EQ(row.pathView().offset(), 0);
}

TEST(FileSearchResultRowTest, SelectedRowIsDrawnInTheAccent) {
  FileSearchResultRow row(hit(QStringLiteral("/tmp/a.txt")), QLocale::c());
  row.setColors(Qt::white, kAccent);
  row.resize(760, 110);
  const auto borderPixel = [&row] {
    QImage image(row.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // DrawChildren without DrawWindowBackground keeps the widget's background out of the
    // transparent image, so the alpha read below comes from what the row itself paints.
    row.render(&image, {}, {}, QWidget::DrawChildren);
    // The left edge halfway down: on the card's border, clear of every part.
    return image.pixelColor(0, row.height() / 2);
  };
  const QColor plain = borderPixel();
  row.setSelected(true);
  const QColor selected = borderPixel();
  // By the style table the plain border is white at 0.10 opacity and the selected one is the
  // accent at 0.78.
  EXPECT_GT(selected.alpha(), plain.alpha());
  EXPECT_GT(selected.blue(), selected.red());
}

TEST(FileSearchViewPaintingTest, BorderStaysInsideTheShape) {
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  // The shape covers pixels 10 to 29. A 2-pixel pen centred on its edge would spill onto pixels 9
  // and 30, so the border has to be drawn inward. Row 20 lies halfway down, clear of the rounded
  // corners.
  paintRoundedShape(painter, QRectF(10, 10, 20, 20), 4, Qt::NoBrush, Qt::red, 2);
  painter.end();
  EXPECT_EQ(image.pixelColor(9, 20).alpha(), 0);
  EXPECT_EQ(image.pixelColor(30, 20).alpha(), 0);
  EXPECT_GT(image.pixelColor(10, 20).alpha(), 200);
  EXPECT_GT(image.pixelColor(29, 20).alpha(), 200);
  // With no brush the middle stays empty.
  EXPECT_EQ(image.pixelColor(20, 20).alpha(), 0);
}

TEST(FileSearchModePickerTest, ClickWritesTheSegmentsModeEvenWhenSelected) {
  FileSearchModePicker picker;
  picker.resize(300, 50);
  // Set before the callback is attached, so written holds the clicks alone.
  picker.setSelection(FileSearchMode::fullText);
  QList<FileSearchMode> written;
  picker.onSelectionChanged = [&](FileSearchMode mode) { written << mode; };
  for (FileSearchMode mode : {FileSearchMode::fileName, FileSearchMode::fullText})
    QTest::mouseClick(&picker, Qt::LeftButton, {}, picker.segmentRect(mode).center().toPoint());
  // Between the segments nothing is chosen.
  const QPointF gap = (picker.segmentRect(FileSearchMode::fileName).topRight() +
                       picker.segmentRect(FileSearchMode::fullText).bottomLeft()) /
                      2;
  // The point is the mean of one segment's top right and the other's bottom left corner, so it
  // lies halfway up, between the two.
  QTest::mouseClick(&picker, Qt::LeftButton, {}, gap.toPoint());
  EXPECT_EQ(written, (QList<FileSearchMode>{FileSearchMode::fileName, FileSearchMode::fullText}));
  EXPECT_EQ(picker.selection(), FileSearchMode::fullText);
  EXPECT_EQ(picker.segmentRect(FileSearchMode::fileName).width(),
            picker.segmentRect(FileSearchMode::fullText).width());
}

TEST(FileSearchGlassSurfaceTest, GlassFollowsTransparency) {
  // Tint is 0.78 times 1 - t and the scale is 1 - t: t of 0.5 gives 0.39 and 0.5. The material
  // does not fall in a straight line, being 0.69 at 0.5 and already 0 at 0.999. A t of 2 must look
  // like 1, not turn negative.
  struct Case {
    double t, tint, material, scale;
  } cases[] = {
      {0, 0.78, 1, 1}, {0.5, 0.39, 0.69, 0.5}, {0.999, 0.78 * 0.001, 0, 0.001},
      {1, 0, 0, 0},    {2, 0, 0, 0},
  };
  FileSearchGlassSurface surface;
  for (const Case& c : cases) {
    FileSearchGlassSurface::Look look;
    look.normalizedTransparency = c.t;
    surface.setLook(look);
    const auto background = surface.background();
    EXPECT_NEAR(background.tintOpacity, c.tint, 1e-9) << c.t;
    EXPECT_NEAR(background.materialOpacity, c.material, 1e-9) << c.t;
    EXPECT_NEAR(surface.levels().overlayOpacityScale, c.scale, 1e-9) << c.t;
    EXPECT_NEAR(surface.levels().highlightOpacityScale, c.scale, 1e-9) << c.t;
  }
}

TEST(FileSearchGlassSurfaceTest, ContentFillsTheSurfaceUnderTheRim) {
  FileSearchGlassSurface surface;
  auto* content = new QWidget;
  surface.setContent(content);
  surface.resize(400, 200);
  surface.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));
  // The content takes up the full rectangle without a margin; its mask, not its geometry, keeps it
  // within the rounded corners.
  EXPECT_EQ(content->geometry(), surface.rect());
  // The corner lies outside the rounded shape: the content does not reach it.
  EXPECT_FALSE(content->mask().contains(QPoint(0, 0)));
  EXPECT_TRUE(content->mask().contains(QPoint(200, 100)));
  // A second content replaces the first.
  QPointer<QWidget> first(content);
  surface.setContent(new QWidget);
  // No event loop runs in between, so the old content must be deleted inside setContent itself.
  // The content pointer dangles from here on.
  EXPECT_TRUE(first.isNull());
}

TEST(FileSearchWindowViewTest, KeysMoveAndOpenTheHighlight) {
  // Declared before the view, which is built on it, so that it is destroyed after the view.
  FileSearchWindowNavigationState navigation;
  FileSearchWindowView view(navigation);
  const QList<FileSearchResultItem> hits = {hit(QStringLiteral("/a/1.txt")),
                                            hit(QStringLiteral("/a/2.txt")),
                                            hit(QStringLiteral("/a/3.txt"))};
  view.setResults(hits, QLocale::c());
  QStringList opened;
  view.onOpen = [&](const FileSearchResultItem& item) { opened << item.path; };
  // Results are there but none is highlighted yet, so there is nothing to open and the handler
  // says so.
  EXPECT_FALSE(navigation.openSelectionHandler());
  // Each step starts where the last one ended. With no highlight, 1 picks row 0, and the next 1
  // goes to row 1. Then 5 stops at the last row, 2, and -1 goes back to 1. Finally -9 stops at row
  // 0 instead of wrapping round.
  struct Step {
    int by;
    int selected;
  } steps[] = {{1, 0}, {1, 1}, {5, 2}, {-1, 1}, {-9, 0}};
  for (const Step& step : steps) {
    ASSERT_TRUE(navigation.moveSelectionHandler(step.by));
    EXPECT_EQ(navigation.selectedResultID(), hits[step.selected].id) << step.by;
    // Checks all three rows, so a highlight left behind on the previous row fails too.
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(view.rows()[i]->isSelected(), i == step.selected) << step.by;
  }
  EXPECT_TRUE(navigation.openSelectionHandler());
  EXPECT_EQ(opened, QStringList{QStringLiteral("/a/1.txt")});

  // A click on a row's button highlights that row too.
  view.rows()[2]->revealButton().click();
  EXPECT_EQ(navigation.selectedResultID(), hits[2].id);
  // New hits without the highlighted one drop the highlight.
  view.setResults(hits.mid(0, 2), QLocale::c());
  EXPECT_FALSE(navigation.selectedResultID());
  view.setResults({}, QLocale::c());
  // With no rows the handler is still callable but must report that nothing was moved.
  EXPECT_FALSE(navigation.moveSelectionHandler(1));
}

} // namespace
} // namespace olvu
