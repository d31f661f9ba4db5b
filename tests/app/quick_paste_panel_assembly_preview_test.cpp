// The item preview reached from the panel: pictures read off the GUI thread, large texts, and
// the preview's own reveal, copy and paste.
#include "lock/quick_paste_lock.h"
#include "quick_paste_panel_assembly_fixture.h"

#include "features/history/clipboard_history_feature.h"
#include "features/stack/stack_feature.h"
#include "platform/file_bookmark.h"
#include "quickpaste/data/quick_paste_usage_order_list.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/large_preview_text_view.h"
#include "quickpaste/preview/preview_loading_overlay.h"

namespace olvu {
namespace {

TEST(QuickPastePanelAssemblyTest, SpacePreviewsACopiedPicture) {
  PanelHarness p;
  ASSERT_TRUE(p.summonWithAPicture(test::solidPngBytes(40, 30)));
  const QuickPasteItemSnapshot card = p.model->quickPaste().displayedItems().first();
  ASSERT_EQ(card.contentType, ClipboardContentType::Image);

  // The window is built on first use; the picture is drawn soon after the bytes land.
  auto* window =
      dynamic_cast<QuickPastePreviewWindow*>(p.model->quickPasteData().imagePreviewController());
  ASSERT_TRUE(window);
  QSignalSpy drawn(window->view(), &QuickPasteImagePreviewView::imageReady);

  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kSpace)));
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return window->isVisible();
  })) << "nothing to preview";
  EXPECT_EQ(window->previewedItemID(), card.id);
  EXPECT_EQ(window->view()->kind(), QuickPasteImagePreviewView::Kind::Image);
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return !drawn.isEmpty();
  }));
}

// Another category's cards are another list: the preview of a card of the old one closes.
TEST(QuickPastePanelAssemblyTest, ChoosingACategoryClosesTheOpenPreview) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  QuickPastePreviewWindow* window = p.previewSelectedCard();
  ASSERT_TRUE(window);
  ASSERT_TRUE(p.chooseCategory(QuickPasteCategoryFilter::favorites(), 0));
  EXPECT_FALSE(window->isVisible());
}

// A picture's bytes are read on the page reader's thread, so Space shows nothing at once; when
// they land the preview shows only if the picture is still wanted. ⌘C copies it the same way.
TEST(QuickPastePanelAssemblyTest, APicturesPreviewAndCopyWaitForItsBytesAndStillBeingWanted) {
  const QByteArray png = test::solidPngBytes(40, 30);
  const auto commandC = [] {
    const auto code = virtualKeyForCharacter(QStringLiteral("C"));
    return key(code ? code->code : 0, ShortcutModifierFlag::kCommand, QStringLiteral("c"));
  };
  const struct Row {
    const char* name;
    bool copies; // ⌘C, else Space
    std::function<void(PanelHarness&)> meanwhile;
    bool lands;
  } rows[] = {
      {"preview: nothing meanwhile", false, [](PanelHarness&) {}, true},
      {"preview: another card selected", false,
       [](PanelHarness& p) {
         p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow));
       },
       false},
      {"preview: Space again", false,
       [](PanelHarness& p) { p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kSpace)); },
       false},
      {"preview: panel hidden", false,
       [](PanelHarness& p) { p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified")); },
       false},
      {"copy: nothing meanwhile", true, [](PanelHarness&) {}, true},
      {"copy: another card selected", true,
       [](PanelHarness& p) {
         p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow));
       },
       false},
      {"copy: lock armed", true,
       [](PanelHarness& p) { p.model->quickPasteLock().armQuickPasteLock(); }, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summonWithAPicture(png));
    const QuickPasteItemSnapshot card = p.model->quickPaste().displayedItems().first();
    ASSERT_EQ(card.contentType, ClipboardContentType::Image);
    const auto preview = [&] {
      return dynamic_cast<QuickPastePreviewWindow*>(
          p.model->quickPasteData().imagePreviewController());
    };
    const qsizetype writes = p.h.pasteboard.writes().size();

    EXPECT_TRUE(
        p.model->quickPastePanel().handlePanelKeyEvent(row.copies ? commandC() : key(Key::kSpace)));
    EXPECT_FALSE(preview() && preview()->isVisible()) << "shown before its bytes were read";
    EXPECT_EQ(p.h.pasteboard.writes().size(), writes) << "copied before its bytes were read";
    row.meanwhile(p);
    p.model->quickPasteData().pageReader()->waitForIdle();
    p.h.settle();
    if (row.copies) {
      const QList<PasteboardWriteItem> now = p.h.pasteboard.writes();
      ASSERT_EQ(now.size(), writes + (row.lands ? 1 : 0));
      if (row.lands) {
        ASSERT_TRUE(now.last().image);
        EXPECT_EQ(now.last().image->bytes, png);
      }
    } else {
      EXPECT_EQ(preview() && preview()->isVisible(), row.lands);
      if (row.lands) {
        EXPECT_EQ(preview()->previewedItemID(), card.id);
      }
    }
  }
}

// A copied text over a megabyte reaches the store as its bytes alone (no UTF-16 copy of it on
// the way); its card, the search, the paste and the preview still give the whole text, byte for
// byte.
TEST(QuickPastePanelAssemblyTest, ALargeCopiedTextIsShownSearchedPastedAndPreviewedWhole) {
  PanelHarness p;
  QString text =
      test::longText(QStringLiteral("Zeile %1 · a copied line ✓ 🙂\n"), 2 * 1024 * 1024);
  text += QStringLiteral("lastwordonly");
  ClipboardSnapshot copied; // as the monitor hands over a text: its UTF-8 only
  copied.content = text.toUtf8();
  copied.contentHash = ClipboardContentHashing::stableTextHash(text);
  copied.appBundleId = QStringLiteral("org.example.Editor");
  p.h.monitor.capture(4, copied);
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.h.recording.stored.size() == 4;
  }));
  ASSERT_TRUE(p.summon(4));
  const QuickPasteItemSnapshot card = p.model->quickPaste().displayedItems().first();
  EXPECT_EQ(card.plainText.toUtf8(), copied.content);

  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.pastedText().has_value();
  }));
  EXPECT_EQ(p.pastedText()->toUtf8(), copied.content);
  p.h.clock.advance(1s); // the paste's keystroke goes out

  ASSERT_TRUE(p.summon(4));
  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(
      key(14, ShortcutModifierFlag::kCommand, QStringLiteral("e"))));
  auto* window =
      dynamic_cast<QuickPastePreviewWindow*>(p.model->quickPasteData().imagePreviewController());
  ASSERT_TRUE(window);
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return window->previewedItemID() == card.id && window->view()->editor() &&
           window->view()->editor()->toPlainText().toUtf8() == copied.content;
  }));

  p.model->quickPasteData().paging()->reloadQuickPasteItems(
      QStringLiteral("lastwordonly"), QuickPasteCategoryFilter::defaultValue(), std::nullopt, true);
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    const QList<QuickPasteItemSnapshot> found = p.model->quickPaste().displayedItems();
    return found.size() == 1 && found.first().id == card.id;
  }));
}

// A long text's preview shows its window with the loading sign at once, sized from the card,
// while the item is read on the page reader's thread; the text comes when it lands, only if it
// is still wanted: another card selected meanwhile is previewed instead, and Space again or the
// panel's hiding closes the waiting window.
TEST(QuickPastePanelAssemblyTest, ALongTextsPreviewShowsItsLoadingSignAtOnceThenItsText) {
  const QString text = test::longText(QStringLiteral("line %1 of a long text\n"), 1 << 21);
  const struct Row {
    const char* name;
    std::function<void(PanelHarness&)> meanwhile;
    std::optional<int> shownCard; // the displayed card previewed in the end, none: closed
  } rows[] = {
      {"nothing meanwhile", [](PanelHarness&) {}, 0},
      {"another card selected",
       [](PanelHarness& p) {
         p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow));
       },
       1},
      {"Space again",
       [](PanelHarness& p) { p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kSpace)); },
       std::nullopt},
      {"panel hidden",
       [](PanelHarness& p) { p.model->quickPastePanel().hidePanel(QStringLiteral("unspecified")); },
       std::nullopt},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    p.h.monitor.capture(4, test::textSnapshot(text));
    ASSERT_TRUE(p.waitUntilStored(4));
    ASSERT_TRUE(p.summon(4));
    const QList<QuickPasteItemSnapshot> cards = p.model->quickPaste().displayedItems();
    ASSERT_GE(cards.first().plainText.size(), QuickPasteImagePreviewView::kLargeTextLength);
    auto* window =
        dynamic_cast<QuickPastePreviewWindow*>(p.model->quickPasteData().imagePreviewController());
    ASSERT_TRUE(window);

    // No turn of the event loop yet: whatever shows was not read from the store here.
    EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kSpace)));
    EXPECT_TRUE(window->isVisible()) << "nothing shows while the text is read";
    EXPECT_TRUE(window->isLoading());
    EXPECT_FALSE(window->view()->loadingOverlay()->isHidden()) << "no loading sign";
    EXPECT_EQ(window->previewedItemID(), std::nullopt);
    row.meanwhile(p);
    p.model->quickPasteData().pageReader()->waitForIdle();
    ASSERT_TRUE(test::waitUntil([&] {
      p.h.settle();
      return !window->view()->loadingOverlay()->isVisible();
    }));
    if (!row.shownCard) {
      EXPECT_FALSE(window->isVisible());
      continue;
    }
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->previewedItemID(), cards.at(*row.shownCard).id);
    if (*row.shownCard == 0) {
      EXPECT_EQ(window->view()->largeTextView()->text(), text);
    }
  }
}

// The item preview's reveal is the cards' own: the item read whole (its file may be known by
// its bookmark alone), the file selected in the file manager, or the file-not-found banner when
// the file went since the preview opened.
TEST(QuickPastePanelAssemblyTest, TheItemPreviewRevealsItsFileAsTheCardsDo) {
  const struct Row {
    const char* name;
    bool removedMeanwhile;
    bool bookmarkOnly;
  } rows[] = {{"the file is there", false, false},
              {"the file went meanwhile", true, false},
              {"the file known by its bookmark alone", false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    const QString path = p.h.dir.write(QStringLiteral("notes.txt"), "written notes");
    ClipboardSnapshot file = test::fileSnapshot(path);
    if (row.bookmarkOnly) {
      file.filePath.reset();
      file.content = "notes";
      file.contentHash = ClipboardContentHashing::bytesHash(file.content);
      file.fileBookmarkData = makeFileBookmark(path);
    }
    p.h.monitor.capture(4, file);
    p.h.settle();
    ASSERT_TRUE(p.summon(4));
    ASSERT_EQ(p.model->quickPaste().displayedItems().first().contentType,
              ClipboardContentType::File);
    QuickPastePreviewWindow* window = p.previewSelectedCard();
    ASSERT_TRUE(window);
    if (row.removedMeanwhile) {
      ASSERT_TRUE(QFile::remove(path));
    }

    // The header's button goes inactive once it sees the file gone; the action still answers
    // a press that came first.
    const std::function<void(const ClipboardItem&)> reveal =
        window->view()->actions().onRevealInFileManager;
    ASSERT_TRUE(reveal);
    ClipboardItem shown;
    shown.id = p.model->quickPaste().displayedItems().first().id;
    reveal(shown);
    p.model->quickPasteData().pageReader()->waitForIdle();
    p.h.settle();
    const QuickPasteTransientMessages& messages = p.model->quickPastePanel().messages();
    EXPECT_EQ(p.h.files.revealed, row.removedMeanwhile ? QStringList() : QStringList{path});
    EXPECT_EQ(messages.bannerVisible(), row.removedMeanwhile);
    if (row.removedMeanwhile) {
      EXPECT_EQ(messages.bannerMessage(),
                AppLocalization::currentString(QStringLiteral("文件不存在，无法在 Finder 中打开")));
    }
  }
}

// The item preview's paste writes the item's text once, posts one paste keystroke and closes
// the panel with the preview, giving the keyboard back to the editor.
TEST(QuickPastePanelAssemblyTest, TheItemPreviewsPasteWritesOnceAndClosesThePanel) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  const QuickPasteItemSnapshot card = p.model->quickPaste().displayedItems().first();
  QuickPastePreviewWindow* window = p.previewSelectedCard();
  ASSERT_TRUE(window);
  const std::function<void(const ClipboardItem&)> paste = window->view()->actions().onPaste;
  ASSERT_TRUE(paste) << "the preview has no paste";
  // The pane hands over the item as shown, which may lack its payloads: only its id counts.
  ClipboardItem shown;
  shown.id = card.id;
  paste(shown);
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return !p.model->quickPaste().panelShown();
  }));
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(p.h.pasteboard.writes().size(), 1);
  EXPECT_EQ(p.pastedText(), QStringLiteral("copy 3"));
  p.h.clock.advance(1s);
  p.h.settle();
  EXPECT_EQ(p.h.keys.strokes().size(), 1);
  EXPECT_TRUE(p.h.workspace.activatedWindows().contains(100u));
}

// ⌘E opens the selected text's preview ready to edit; ⌘O shows the text recognised in it over
// its card. Neither pastes.
// A card deleted from the grid goes through the item edits like every deletion: the stack
// and the usage order let its id go and the preview showing it closes.
TEST(QuickPastePanelAssemblyTest, ACardDeletedFromTheGridLeavesTheStackTheUsageOrderAndThePreview) {
  PanelHarness p;
  ASSERT_TRUE(p.summon());
  const QUuid newest = p.model->quickPaste().displayedItems().first().id;
  StackList& stack = p.model->feature<StackFeature>()->stackPanel().list();
  stack.seed(ClipboardItemLookup::recentClipboardItems(*p.model->modelContext(), 3));
  ASSERT_TRUE(stack.ids().contains(newest));
  QuickPasteUsageOrderList* order = p.model->history().usageOrder();
  ASSERT_TRUE(order);
  order->mark(newest);
  QuickPastePreviewWindow* window = p.previewSelectedCard();
  ASSERT_TRUE(window);
  ASSERT_EQ(window->previewedItemID(), newest);
  auto* grid = p.model->quickPastePanel().view()->cardGridSlot()->findChild<QuickPasteCardGrid*>();
  ASSERT_TRUE(grid);
  grid->deletion().requestDisplayedItemDeletion(newest, 0);
  ASSERT_TRUE(grid->deletion().pendingDeletion());
  p.h.clock.advance(3s);
  ASSERT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return p.model->quickPaste().displayedItems().size() == 2;
  }));
  EXPECT_FALSE(stack.ids().contains(newest));
  EXPECT_FALSE(order->ids().contains(newest));
  EXPECT_FALSE(window->isVisible());
}

} // namespace
} // namespace olvu
