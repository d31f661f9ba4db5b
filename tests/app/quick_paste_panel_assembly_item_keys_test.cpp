// The card keys that need the item whole (⌘F reveals a file kept perhaps by its bookmark alone,
// ⌘H pins a picture from its bytes) and the favourite key, which writes one flag.
#include "quick_paste_panel_assembly_fixture.h"

#include "app/settings_row_writer.h"
#include "foundation/worker_pool.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QThread>

namespace olvu {
namespace {

// Every look-up of one item on the GUI thread fails, as if the store there held nothing: a
// command that still works read its item on another thread.
struct GuiThreadItemLookupsFail {
  GuiThreadItemLookupsFail() {
    persistence::ModelContext::setFetchFaultForTesting(
        [](const persistence::FetchRequest& request) -> std::optional<Error> {
          const bool onGuiThread =
              QThread::currentThread() == QCoreApplication::instance()->thread();
          if (!onGuiThread || request.limit != 1 ||
              QLatin1String(request.entity->name) != QLatin1String("ClipboardItem"))
            return std::nullopt;
          return Error{QStringLiteral("test"), 1, QStringLiteral("no item on the GUI thread")};
        });
  }
  ~GuiThreadItemLookupsFail() { persistence::ModelContext::setFetchFaultForTesting(nullptr); }
};

HotKeyEvent command(const char* letter) {
  const auto code = virtualKeyForCharacter(QString::fromLatin1(letter));
  return key(code ? code->code : 0, ShortcutModifierFlag::kCommand,
             QString::fromLatin1(letter).toLower());
}

TEST(QuickPastePanelAssemblyTest, RevealAndPinReadTheItemOffTheGuiThreadAndLeaveAGoneItemGone) {
  enum class Kind { File, Picture };
  const struct Row {
    const char* name;
    const char* key;
    Kind kind;
    bool guiLookupsFail;
    bool deletedBeforeTheRead;
  } rows[] = {
      {"reveal: read off the GUI thread", "F", Kind::File, true, false},
      {"pin: read off the GUI thread", "H", Kind::Picture, true, false},
      {"reveal: deleted before its read", "F", Kind::File, false, true},
      {"pin: deleted before its read", "H", Kind::Picture, false, true},
      {"favourite: deleted before its read", "K", Kind::Picture, false, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    const QString path = p.h.dir.write(QStringLiteral("notes.txt"), "written notes");
    if (row.kind == Kind::File) {
      p.h.monitor.capture(4, test::fileSnapshot(path));
      p.h.settle();
      ASSERT_TRUE(p.summon(4));
    } else {
      ASSERT_TRUE(p.summonWithAPicture(test::solidPngBytes(40, 30)));
    }
    const QUuid id = p.model->quickPaste().displayedItems().first().id;
    persistence::ModelContext& context = *p.model->modelContext();
    if (row.deletedBeforeTheRead) {
      // Gone from the store while its card is still the one selected.
      std::optional<StoredClipboardItem> stored = ClipboardItemLookup::clipboardItem(context, id);
      ASSERT_TRUE(stored);
      context.remove(*stored);
      ASSERT_TRUE(p.model->settingsRow().saveContext());
      ASSERT_EQ(p.model->quickPaste().displayedItems().first().id, id);
    }

    {
      std::optional<GuiThreadItemLookupsFail> fail;
      if (row.guiLookupsFail) fail.emplace();
      EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(command(row.key)));
      p.model->quickPasteData().pageReader()->waitForIdle();
      p.h.settle();
    }

    const QuickPasteTransientMessages& messages = p.model->quickPastePanel().messages();
    EXPECT_EQ(messages.bannerVisible(), row.deletedBeforeTheRead);
    const bool done = !row.deletedBeforeTheRead;
    if (row.kind == Kind::File) {
      EXPECT_EQ(p.h.files.revealed, done ? QStringList{path} : QStringList());
    } else if (QLatin1String(row.key) == QLatin1String("H")) {
      // The pinned picture takes the panel's place.
      if (done) {
        EXPECT_TRUE(test::waitUntil([&] {
          p.h.settle();
          return !p.model->quickPaste().panelShown();
        }));
      } else {
        EXPECT_TRUE(p.model->quickPaste().panelShown());
      }
    }
    if (row.deletedBeforeTheRead) {
      EXPECT_FALSE(ClipboardItemLookup::clipboardItem(context, id)) << "the item came back";
    }
  }
}

// Return on a file card whose file was deleted since its copy: nothing reaches the pasteboard
// or the application behind, the panel stays, and it says why over the cards for 2.5 s.
TEST(QuickPastePanelAssemblyTest, ReturnOnACardWhoseFileIsGoneSaysSoAndPastesNothing) {
  PanelHarness p;
  const QString path = p.h.dir.write(QStringLiteral("report.txt"), "quarterly figures");
  p.h.monitor.capture(4, test::fileSnapshot(path));
  p.h.settle();
  ASSERT_TRUE(p.summon(4));
  ASSERT_TRUE(QFile::remove(path));
  const qsizetype writes = p.h.pasteboard.writes().size();

  EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kReturn)));
  QuickPasteStatusToast* banner = p.model->quickPastePanel().view()->fileNotFoundToast();
  EXPECT_TRUE(test::waitUntil([&] {
    p.h.settle();
    return banner->isVisibleTo(p.model->quickPastePanel().view());
  }));
  EXPECT_EQ(banner->content().message,
            AppLocalization::string(QStringLiteral("文件不存在，无法粘贴"),
                                    p.model->interfaceLanguagePreference()));
  EXPECT_TRUE(p.model->quickPaste().panelShown());
  EXPECT_EQ(p.h.pasteboard.writes().size(), writes);
  p.h.clock.advance(1s);
  EXPECT_TRUE(p.h.keys.strokes().isEmpty());
  p.h.clock.advance(2s);
  p.h.settle();
  EXPECT_FALSE(banner->isVisibleTo(p.model->quickPastePanel().view()));
}

// A picture's file keys hand out its PNG copy, which needs the picture's bytes: they are read
// off the GUI thread, and the key acts when they land only while the card is still selected.
TEST(QuickPastePanelAssemblyTest,
     APicturesFileKeysReadItOffTheGuiThreadAndActOnlyWhileItIsSelected) {
  const struct Row {
    const char* name;
    const char* key;
    bool movedMeanwhile;
  } rows[] = {
      {"copy path", "I", false},
      {"paste path", "P", false},
      {"paste path, another card selected meanwhile", "P", true},
      {"copy path, another card selected meanwhile", "I", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    PanelHarness p;
    ASSERT_TRUE(p.summonWithAPicture(test::solidPngBytes(4, 4)));
    const QUuid id = p.model->quickPaste().displayedItems().first().id;
    QGuiApplication::clipboard()->clear();
    const bool copies = QLatin1String(row.key) == QLatin1String("I");
    const auto handedOut = [&]() -> std::optional<QString> {
      if (copies) {
        const QString text = QGuiApplication::clipboard()->text();
        return text.isEmpty() ? std::nullopt : std::optional(text);
      }
      return p.pastedText();
    };

    {
      GuiThreadItemLookupsFail fail;
      EXPECT_TRUE(p.model->quickPastePanel().handlePanelKeyEvent(command(row.key)));
      if (row.movedMeanwhile) {
        p.model->quickPastePanel().handlePanelKeyEvent(key(Key::kRightArrow));
      }
      p.model->quickPasteData().pageReader()->waitForIdle();
      p.h.settle();
    }
    if (row.movedMeanwhile) {
      workerPool().waitForIdle();
      p.h.settle();
      EXPECT_EQ(handedOut(), std::nullopt);
      continue;
    }
    std::optional<QString> copy;
    EXPECT_TRUE(test::waitUntil([&] {
      p.h.settle();
      copy = p.model->previews().imageFiles().writtenPath(id);
      return copy && handedOut() == copy;
    }));
  }
}

} // namespace
} // namespace olvu
