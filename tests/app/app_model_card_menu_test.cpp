// The card menu's rows that need the item whole, chosen on a picture's card.
#include "app/settings_row_writer.h"
#include "quick_paste_panel_assembly_fixture.h"
#include "quickpaste/feature/quick_paste_data_feature.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>

namespace olvu {
namespace {

// Right-clicks the first card and chooses the menu row titled `source` (a string-table key).
bool chooseOnFirstCard(PanelHarness& p, const QString& source) {
  QuickPastePanelView* view = p.model->quickPastePanel().view();
  auto* grid = view ? view->cardGridSlot()->findChild<QuickPasteCardGrid*>() : nullptr;
  if (!grid) return false;
  // The rows show translated titles, so the key is translated before it is compared.
  const QString title = AppLocalization::currentString(source);
  bool chosen = false;
  // Queued before the click because the open menu runs its own event loop: the choice is made in
  // there, and `chosen` is settled by the time `mouseClick` returns.
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (QAction* action : menu->actions()) {
      // A menu row's text may carry its shortcut after a tab, so only the part before the tab is
      // compared.
      if (action->text().section(QLatin1Char('\t'), 0, 0) != title) continue;
      menu->close();
      action->trigger();
      chosen = true;
      return;
    }
    // With no matching row the menu still has to close, or the click would not return.
    menu->close();
  });
  QTest::mouseClick(grid->viewport(), Qt::RightButton, {},
                    grid->cellRectInViewport(0).center().toPoint());
  return chosen;
}

TEST(AppModelCardMenuTest, APicturesCopyAndPinUseItsBytes) {
  const QByteArray png = test::solidPngBytes(40, 30);
  const struct Row {
    const char* title;
    bool copies; // else pins on screen
  } rows[] = {{"复制", true}, {"钉钉", false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    // Each row gets a fresh model, since pinning takes the panel away.
    PanelHarness p;
    ASSERT_TRUE(p.summonWithAPicture(png));
    ASSERT_EQ(p.model->quickPaste().displayedItems().first().contentType,
              ClipboardContentType::Image);
    // Counted before the choice, so that an earlier write is not taken for this copy.
    const qsizetype writes = p.h.pasteboard.writes().size();

    ASSERT_TRUE(chooseOnFirstCard(p, QString::fromUtf8(row.title)));
    // The item is read on another thread: first let the reader finish, then settle so that its
    // answer is delivered here.
    p.model->quickPasteData().pageReader()->waitForIdle();
    if (row.copies) {
      ASSERT_TRUE(test::waitUntil([&] {
        p.h.settle();
        return p.h.pasteboard.writes().size() > writes;
      }));
      const PasteboardWriteItem written = p.h.pasteboard.writes().last();
      ASSERT_TRUE(written.image);
      // The very bytes that were captured must come back, not a preview or a re-encoded picture.
      EXPECT_EQ(written.image->bytes, png);
    } else {
      // The pinned picture takes the panel's place.
      EXPECT_TRUE(test::waitUntil([&] {
        p.h.settle();
        return !p.model->quickPaste().panelShown();
      }));
    }
  }
}

// The picture's text shows over its card from the item's row, read off the GUI thread.
TEST(AppModelCardMenuTest, APicturesRecognisedTextShowsOnceItsRowIsRead) {
  PanelHarness p;
  ASSERT_TRUE(p.summonWithAPicture(test::solidPngBytes(40, 30)));
  persistence::ModelContext& context = *p.model->modelContext();
  std::vector<StoredClipboardItem> recent = ClipboardItemLookup::recentClipboardItems(context, 1);
  ASSERT_EQ(recent.size(), 1u);
  StoredClipboardItem& picture = recent.front();
  ASSERT_EQ(picture.object.contentType(), ClipboardContentType::Image);
  ASSERT_TRUE(context.loadPayload(picture));
  picture.object.ocrText = QStringLiteral("harbour invoice");
  picture.object.setOcrStatus(OCRExtractionStatus::Ready);
  context.update(picture);
  // The recognised text has to be saved before the menu is used, because the panel takes it from
  // the item's row.
  ASSERT_TRUE(p.model->settingsRow().saveContext());
  p.h.settle();
  QuickPasteImagePreviewPanelController* preview =
      p.model->quickPasteData().imagePreviewController();
  ASSERT_TRUE(preview);
  OCRResultPanelController& ocr = preview->ocrResultController();

  ASSERT_TRUE(chooseOnFirstCard(p, QStringLiteral("OCR识别")));
  // Nothing has run the event loop for the answer yet, so a panel visible now would mean the row
  // was read during the click.
  EXPECT_FALSE(ocr.isVisible()) << "read on the GUI thread";
  p.model->quickPasteData().pageReader()->waitForIdle();
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return ocr.isVisible();
  }));
  EXPECT_EQ(ocr.currentContent().ocrText, QStringLiteral("harbour invoice"));
}

} // namespace
} // namespace olvu
