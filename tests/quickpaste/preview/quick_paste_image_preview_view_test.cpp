/*
 * Drives the preview pane from outside: typed keys, toolbar actions and hover events go in, and
 * saves, pasteboard writes, opened addresses and widget state are checked. The fixture's `pane()`
 * builds a pane wired to recording callbacks and must run before `showItem()`, which hands it an
 * item. Two kinds of waiting are kept apart: delays such as the auto-save run on a manual clock
 * that a test advances by exact amounts, while text preparation, highlighting and picture decoding
 * finish on the worker pool and are polled for with `waitUntil`. One test drives the text view
 * alone, without the fixture.
 */
#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_syntax_highlighter.h"
#include "foundation/app_localization.h"
#include "foundation/manual_clock.h"
#include "foundation/worker_pool.h"
#include "platform/fake/fake_pasteboard.h"
#include "quickpaste/preview/background_text_document.h"
#include "quickpaste/preview/folder_preview_view.h"
#include "quickpaste/preview/large_preview_text_view.h"
#include "quickpaste/preview/link_preview_card.h"
#include "quickpaste/preview/preview_find_bar.h"
#include "quickpaste/preview/preview_loading_overlay.h"
#include "quickpaste/preview/preview_metadata_footer.h"
#include "quickpaste/preview/preview_syntax_highlight_switch.h"
#include "quickpaste/preview/preview_toolbar_button.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "quickpaste/preview/quick_paste_preview_metadata.h"
#include "quickpaste/preview/selectable_preview_text_view.h"
#include "quickpaste/preview/zoomable_image_view.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "ui/preview_status_toast_state.h"
#include "ui/toolbar_hint_tooltip.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QEnterEvent>
#include <QFontInfo>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using namespace std::chrono_literals;

// A pasteboard whose writes do not take: the change count stays.
class RefusingPasteboard final : public Pasteboard {
public:
  int changeCount() const override { return 7; }
  PasteboardState state() const override { return {}; }
  std::optional<QByteArray> readData(const QString&, int) override { return std::nullopt; }
  // Gives the same 7 that `changeCount()` reports, so a caller comparing the count before and
  // after a write finds no change.
  int write(const PasteboardWriteItem&) override { return 7; }
};

// Fills in the type and plain text alone. Tests that depend on stored bytes, a file path or a
// detected link set those on the result themselves.
ClipboardItem item(ClipboardContentType type, const QString& text) {
  ClipboardItem i;
  i.setContentType(type);
  i.plainText = text;
  return i;
}

// One call of the save callback. The item id is kept with the text so that a test can tell which
// item an edit was stored into, not just that something was stored.
struct SavedText {
  QUuid itemID;
  QString text;
};

// Member order matters here. `clock_` comes before `toast_`, which is constructed from it, and
// `pane_` comes last so that it is destroyed first, while the clock, pasteboard, analysis service
// and toast it was handed still exist.
class PreviewPane : public ::testing::Test {
protected:
  PreviewPane()
      : analysis_(
            [highlighter = std::make_shared<QuickPasteSyntaxHighlighter>()](const QString& text,
                                                                            const QString& key) {
              // Code the highlighter has no result for comes back as the same text with no
              // formatting, so the analysis service gets a value either way. The shared pointer
              // keeps the one highlighter alive as long as the lambda or a copy of it.
              return highlighter->highlightedCode(text, key).value_or(HighlightedCode{text, {}});
            },
            ContentAnalysisService::standardDetectors(), workerPool(), 16),
        toast_(clock_) {}

  // Builds and shows a new pane, replacing the one before, so a reference from an earlier call
  // dangles afterwards. A null `pasteboard` selects the fixture's fake one; a pasteboard passed in
  // has to outlive the pane's use of it.
  QuickPasteImagePreviewView& pane(Pasteboard* pasteboard = nullptr) {
    QuickPastePreviewActions actions;
    // Returning true reports the save as successful, which is what lets the pane reach its Saved
    // status.
    actions.onSave = [this](const ClipboardItem& i, const QString& text, bool) {
      saves_.append({i.id, text});
      return true;
    };
    actions.onPin = [](const ClipboardItem&) {};
    // Answers before returning, with the flag as it stands when the copy is made, so a test may
    // change `itemCopyWorks_` after the pane is built.
    actions.onCopy = [this](const ClipboardItem&, const std::function<void(bool)>& copied) {
      copied(itemCopyWorks_);
    };
    actions.onOpenInBrowser = [this](const QUrl& url) { opened_.append(url); };
    QuickPastePreviewServices services{clock_, workerPool()};
    services.pasteboard = pasteboard ? pasteboard : &pasteboard_;
    services.analysis = &analysis_;
    services.toast = &toast_;
    // The text size lives in the fixture, not in the pane, so a size set through one pane is what
    // the next pane in the same test reads.
    services.textSize = [this] { return textSize_; };
    services.setTextSize = [this](double size) { textSize_ = size; };
    pane_ = std::make_unique<QuickPasteImagePreviewView>(services, actions);
    pane_->resize(520, 360);
    // Visibility checks such as `isVisible()` on child widgets hold only when the pane itself is
    // shown.
    pane_->show();
    return *pane_;
  }

  // Starts from default inputs on each call, so nothing set for an earlier item carries over.
  // Tests that need a tint or in-window hints call `setInputs` directly instead.
  void showItem(const ClipboardItem& i) {
    QuickPastePreviewInputs inputs;
    inputs.item = i;
    pane_->setInputs(inputs);
  }

  ManualClock clock_;
  FakePasteboard pasteboard_;
  ContentAnalysisService analysis_;
  PreviewStatusToastState toast_;
  double textSize_ = 16;
  bool itemCopyWorks_ = true;
  QList<QUrl> opened_;
  QList<SavedText> saves_;
  std::unique_ptr<QuickPasteImagePreviewView> pane_;
};

// Covers the three ways an edit gets stored: the delay running out, another item being shown, and
// the pane being hidden. The last two store at once, without the clock moving.
TEST_F(PreviewPane, EditingStoresTwoSecondsAfterTheLastKeyAndOnLeaving) {
  QuickPasteImagePreviewView& view = pane();
  const ClipboardItem first = item(ClipboardContentType::Text, QStringLiteral("hello"));
  showItem(first);
  view.triggerToolbarAction(QStringLiteral("edit"));
  ASSERT_TRUE(view.isEditing());
  ASSERT_TRUE(test::waitUntil([&] { return view.editor()->hasFocus(); }));
  // The caret starts at the end of "hello", position 5, so the typed text is appended.
  EXPECT_EQ(view.editor()->textCursor().position(), 5);
  QTest::keyClicks(view.editor(), QStringLiteral(" world"));
  // The two advances add up to exactly 2000 ms: nothing is stored at 1999 ms, and the last
  // millisecond triggers the save.
  clock_.advance(1999ms);
  EXPECT_TRUE(saves_.isEmpty());
  clock_.advance(1ms);
  ASSERT_EQ(saves_.size(), 1);
  EXPECT_EQ(saves_.at(0).text, QStringLiteral("hello world"));
  EXPECT_EQ(view.autoSaveStatus(), QuickPastePreviewAutoSaveStatus::Saved);

  // Typed just before another item is shown: stored into the item it was typed in.
  QTest::keyClicks(view.editor(), QStringLiteral("!"));
  // 300 ms is well inside the two-second delay, so the save found below comes from switching items
  // and not from the timer.
  clock_.advance(300ms);
  const ClipboardItem second = item(ClipboardContentType::Text, QStringLiteral("other"));
  showItem(second);
  EXPECT_FALSE(view.isEditing());
  ASSERT_EQ(saves_.size(), 2);
  EXPECT_EQ(saves_.at(1).itemID, first.id);
  EXPECT_EQ(saves_.at(1).text, QStringLiteral("hello world!"));
  // Runs well past the delay that was pending at the switch. The count staying at 2 shows that the
  // timer does not store the same edit a second time.
  clock_.advance(5s);
  EXPECT_EQ(saves_.size(), 2);

  // Hiding the pane stores too.
  view.setEditing(true);
  // The caret has to be at the end before typing, or the "?" would land inside "other" instead of
  // after it.
  ASSERT_TRUE(test::waitUntil([&] { return view.editor()->textCursor().atEnd(); }));
  QTest::keyClicks(view.editor(), QStringLiteral("?"));
  view.hide();
  ASSERT_EQ(saves_.size(), 3);
  EXPECT_EQ(saves_.at(2).itemID, second.id);
  EXPECT_EQ(saves_.at(2).text, QStringLiteral("other?"));
}

// A saved edit is what the pane shows from then on: the footer's occupied space follows the
// stored text, and so does the text shown once edit mode ends.
TEST_F(PreviewPane, ASavedEditIsShownWithItsSizeOnDisk) {
  QuickPasteImagePreviewView& view = pane();
  const QLocale zh(QLocale::Chinese, QLocale::China);
  view.setLocale(zh);
  ClipboardItem text = item(ClipboardContentType::Text, QStringLiteral("twenty bytes of text"));
  // The stored bytes are set as well as the text. The text is plain ASCII, so its 20 characters
  // are 20 bytes in UTF-8.
  text.content = text.plainText.toUtf8();
  showItem(text);
  // Looks for the size as the pane's own formatter writes it in the same locale, so the check does
  // not depend on the exact wording or units.
  const auto occupies = [&](qint64 bytes) {
    return view.footer()->text().contains(QuickPastePreviewMetadata::occupiedSpaceText(bytes, zh));
  };
  EXPECT_TRUE(occupies(20)) << view.footer()->text().toStdString();
  view.setEditing(true);
  ASSERT_TRUE(test::waitUntil([&] { return view.editor()->hasFocus(); }));
  QTest::keyClicks(view.editor(), QStringLiteral(", and 7 more"));
  // Triggers the auto-save while edit mode is still on, so the footer is checked before leaving
  // the editor could refresh it. The 12 typed characters take the size from 20 to 32 bytes.
  clock_.advance(2s);
  ASSERT_EQ(saves_.size(), 1);
  EXPECT_TRUE(occupies(32)) << view.footer()->text().toStdString();
  view.setEditing(false);
  EXPECT_EQ(view.textView()->toPlainText(), QStringLiteral("twenty bytes of text, and 7 more"));
  EXPECT_TRUE(occupies(32));
}

// A long text reaches the editor as a document prepared in the background. Until it is in, the
// editor is read-only, so no key can change a half-filled document.
TEST_F(PreviewPane, LongTextIsEditedOnceItsDocumentIsIn) {
  QuickPasteImagePreviewView& view = pane();
  QString text;
  while (text.size() < 300 * 1024)
    text += QStringLiteral("a long line of copied text %1\n").arg(text.size());
  showItem(item(ClipboardContentType::Text, text));
  ASSERT_TRUE(test::waitUntil([&] { return !view.textView()->isPreparingText(); }));
  view.setEditing(true);
  EXPECT_TRUE(view.editor()->isReadOnly());
  // The caret is at the end of an empty document too, and an empty `QTextDocument` already counts
  // one character. Asking for more than one therefore makes sure that the real text has arrived.
  ASSERT_TRUE(test::waitUntil([&] {
    return !view.editor()->isReadOnly() && view.editor()->textCursor().atEnd() &&
           view.editor()->document()->characterCount() > 1;
  }));
  EXPECT_EQ(view.editor()->toPlainText(), text);
  // The editor keeps a layout per block: lines are grouped into blocks, not one block a line.
  const qsizetype lines = text.count(QLatin1Char('\n'));
  // Whole groups give `lines / kGroupLines` blocks; the 2 leaves room for a partly filled last
  // group and for what follows the final newline.
  EXPECT_LE(view.editor()->document()->blockCount(),
            lines / BackgroundTextDocument::kGroupLines + 2);
  clock_.advance(5s);
  EXPECT_TRUE(saves_.isEmpty()); // the document's arrival is no edit
  // Leaving edit mode stores the typed character without waiting for the delay, and the text saved
  // is the whole of it, not just the part that changed.
  QTest::keyClicks(view.editor(), QStringLiteral("!"));
  view.setEditing(false);
  ASSERT_EQ(saves_.size(), 1);
  EXPECT_EQ(saves_.at(0).text, text + QStringLiteral("!"));
}

// A text of megabytes: the loading sign shows at once, the text is read in the view that lays
// out only what is on screen (sharing the item's text), and the sign goes when it is in.
TEST_F(PreviewPane, AHugeTextShowsLoadingAtOnceAndIsReadWithoutADocument) {
  QuickPasteImagePreviewView& view = pane();
  QString text;
  // The loop stops with the first row that reaches the limit, so the text overshoots by less than
  // one row. The 64 spare characters cover that and keep the string from reallocating.
  text.reserve(QuickPasteImagePreviewView::kLargeTextLength + 64);
  for (int i = 0; text.size() < QuickPasteImagePreviewView::kLargeTextLength; ++i)
    text += QStringLiteral("row %1 of a copied log file\n").arg(i);
  const ClipboardItem huge = item(ClipboardContentType::Text, text);
  showItem(huge);
  // Checked before any event is processed, so the sign has to be raised inside `setInputs` itself
  // and not by a later callback.
  EXPECT_FALSE(view.loadingOverlay()->isHidden()) << "the loading sign shows at once";
  // The overlay fills its parent exactly, leaving no strip of old content beside it.
  EXPECT_EQ(view.loadingOverlay()->geometry(), view.loadingOverlay()->parentWidget()->rect());
  ASSERT_TRUE(test::waitUntil([&] { return view.loadingOverlay()->isHidden(); }));
  EXPECT_TRUE(view.largeTextView()->isVisible());
  EXPECT_FALSE(view.textView()->isVisible());
  // Sharing means the view holds the same character buffer as the item, not a second copy of
  // megabytes. `text` must stay unmodified up to here, since a write would detach it.
  EXPECT_TRUE(view.largeTextView()->text().isSharedWith(text));
  // An empty `QTextDocument` has a character count of 1, so anything below 2 means that the
  // ordinary text view holds no text.
  EXPECT_LT(view.textView()->document()->characterCount(), 2) << "no document of the text";
  EXPECT_EQ(view.largeTextView()->font(), view.textView()->font()) << "monospaced as the others";
  // `QFontInfo` describes the font actually resolved on this machine, so this fails if the
  // requested family falls back to a proportional one.
  EXPECT_TRUE(QFontInfo(view.largeTextView()->font()).fixedPitch());

  // A short text goes back to the document view, and the large one lets its text go.
  showItem(item(ClipboardContentType::Text, QStringLiteral("short")));
  EXPECT_TRUE(view.loadingOverlay()->isHidden());
  EXPECT_TRUE(view.textView()->isVisible());
  EXPECT_FALSE(view.largeTextView()->isVisible());
  EXPECT_TRUE(view.largeTextView()->text().isEmpty());

  // A long text for the editor shows the sign until its document is in.
  showItem(huge);
  // The sign must be gone again before editing starts; otherwise its showing below could be left
  // over from loading the item.
  ASSERT_TRUE(test::waitUntil([&] { return view.loadingOverlay()->isHidden(); }));
  view.setEditing(true);
  EXPECT_FALSE(view.loadingOverlay()->isHidden());
  ASSERT_TRUE(test::waitUntil([&] { return !view.editor()->isReadOnly(); }));
  EXPECT_TRUE(view.loadingOverlay()->isHidden());
}

// The pane paints its glass itself: when the glass changes (the item comes after the loading
// sign with the palette's tint) all of it is painted again, not only where the header's
// children changed.
TEST_F(PreviewPane, NewGlassPaintsTheWholePaneAgain) {
  // Gathers the areas of the pane's paint events into one region. The filter returns false so that
  // the pane still handles the events and really paints.
  struct PaintedRegion : QObject {
    QRegion region;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(event)->region();
      return false;
    }
  } painted;
  QuickPasteImagePreviewView& view = pane();
  view.showLoading();
  // The first exposure and the paints already queued are let through before the filter goes in;
  // they would otherwise count as the repaint under test.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  QCoreApplication::processEvents();
  view.installEventFilter(&painted);
  QuickPastePreviewInputs inputs;
  inputs.item = item(ClipboardContentType::Text, QStringLiteral("hello"));
  inputs.previewTintColor = QColor(0xD0, 0xD4, 0xDA);
  inputs.panelOpacity = 100;
  view.setInputs(inputs);
  // The glass shows around the content: the header and the footer.
  const QRegion glass =
      QRegion(view.rect()) - QRegion(view.loadingOverlay()->parentWidget()->geometry());
  // The repaint may come in several events, so the test waits until their union covers the glass
  // instead of looking at a single one.
  EXPECT_TRUE(test::waitUntil([&] { return (glass - painted.region).isEmpty(); }))
      << "not painted again: " << (glass - painted.region).rectCount() << " rectangles";
}

TEST_F(PreviewPane, HighlightedCodeCopiesPlainTextAndKeepsItsSelection) {
  QuickPasteImagePreviewView& view = pane();
  const ClipboardItem code =
      item(ClipboardContentType::Code, QStringLiteral("{\"name\": \"olvu\",\n \"size\": 12}"));
  showItem(code);
  // Detection and formatting arrive later than the text, so the test waits until a language is
  // known and the first block really carries formats. Copying earlier would test uncoloured text.
  ASSERT_TRUE(test::waitUntil([&] {
    return view.detectedLanguage().has_value() && view.syntaxHighlightEnabled() &&
           !view.textView()->document()->firstBlock().layout()->formats().isEmpty();
  }));
  EXPECT_EQ(view.detectedLanguage()->id, QStringLiteral("json"));
  SelectablePreviewTextView* text = view.textView();
  QTextCursor cursor = text->textCursor();
  // Position 0 is the brace, so 1 to 7 takes in the six characters of `"name"` with both quotes.
  cursor.setPosition(1);
  cursor.setPosition(7, QTextCursor::KeepAnchor);
  text->setTextCursor(cursor);
  QTest::keySequence(text, QKeySequence::Copy);
  ASSERT_EQ(pasteboard_.writes().size(), 1);
  EXPECT_EQ(pasteboard_.writes().at(0).text, QStringLiteral("\"name\""));
  EXPECT_FALSE(pasteboard_.writes().at(0).html);
  EXPECT_TRUE(toast_.isVisible());

  // Shown again unchanged: the selection stays; new content drops it.
  showItem(code);
  EXPECT_EQ(text->textCursor().selectedText(), QStringLiteral("\"name\""));
  // A copy of the same item with one trailing space: the difference in text is enough to drop the
  // selection.
  ClipboardItem changed = code;
  changed.plainText += QStringLiteral(" ");
  showItem(changed);
  EXPECT_FALSE(text->textCursor().hasSelection());
}

// The highlighter's colours are dark ink for a light page: on the dark surface no run of the
// code keeps one, and back on the light surface they return. The close button is named in
// the pane's language.
TEST_F(PreviewPane, CodeOnTheDarkSurfaceReadsInTheTextColour) {
  QuickPasteImagePreviewView& view = pane();
  showItem(
      item(ClipboardContentType::Code, QStringLiteral("{\"name\": \"olvu\",\n \"size\": 12}")));
  // Counts the layout's format ranges that set a foreground, over the whole document. Ranges
  // without a colour are not counted, so zero means that the text is drawn in the view's own
  // colour.
  const auto colouredRuns = [&] {
    int runs = 0;
    for (QTextBlock b = view.textView()->document()->firstBlock(); b.isValid(); b = b.next())
      for (const QTextLayout::FormatRange& range : b.layout()->formats())
        runs += range.format.hasProperty(QTextFormat::ForegroundBrush) ? 1 : 0;
    return runs;
  };
  // Colours must be there first; without this wait, the zero expected on the dark surface could
  // just mean that highlighting had not arrived.
  ASSERT_TRUE(test::waitUntil([&] { return view.syntaxHighlightEnabled() && colouredRuns() > 0; }));
  view.setDark(true);
  EXPECT_EQ(colouredRuns(), 0);
  view.setDark(false);
  EXPECT_GT(colouredRuns(), 0);

  auto* close = view.findChild<PreviewCloseIconButton*>();
  ASSERT_NE(close, nullptr);
  for (const auto& [locale, name] :
       {std::pair{QLocale(QLocale::French), "Fermer"},
        std::pair{QLocale(QLocale::English), "Close"},
        std::pair{QLocale(QLocale::Chinese, QLocale::China), "关闭"}}) {
    view.setLocale(locale);
    EXPECT_EQ(close->accessibleName(), QString::fromUtf8(name));
  }
}

// The footer's switch shows for code outside edit mode; whether it shows, the footer keeps
// the height it opened with, so the text above never moves.
TEST_F(PreviewPane, HighlightSwitchComesAndGoesWithoutMovingTheText) {
  QuickPasteImagePreviewView& view = pane();
  showItem(item(ClipboardContentType::Code, QStringLiteral("{\"name\": \"olvu\"}")));
  PreviewMetadataFooter* footer = view.footer();
  ASSERT_TRUE(test::waitUntil([&] { return footer->showsHighlightToggle(); }));
  // Lets the pending layout settle, so the height and position recorded next are the final ones
  // and not those from before the switch appeared.
  QCoreApplication::processEvents();
  const int height = footer->height();
  const int top = footer->y();
  EXPECT_GE(height, PreviewMetadataFooter::kHeight);
  EXPECT_TRUE(footer->highlightSwitch()->isChecked());

  QTest::mouseClick(footer->highlightSwitch(), Qt::LeftButton);
  EXPECT_FALSE(view.syntaxHighlightEnabled());
  view.setEditing(true);
  QCoreApplication::processEvents();
  EXPECT_FALSE(footer->showsHighlightToggle());
  EXPECT_EQ(footer->height(), height);
  EXPECT_EQ(footer->y(), top);
  // Highlighting was switched off above, yet the switch comes back: whether it shows depends on
  // the item and edit mode, not on its own state. Otherwise it could not be turned on again.
  view.setEditing(false);
  EXPECT_TRUE(footer->showsHighlightToggle());
}

// Highlighting colours the text and changes nothing of its size: the same font at the same
// size, coloured or not.
TEST_F(PreviewPane, TurningHighlightingOffKeepsTheTextSize) {
  QuickPasteImagePreviewView& view = pane();
  showItem(item(ClipboardContentType::Code, QStringLiteral("{\"name\": \"olvu\", \"n\": 12}")));
  SelectablePreviewTextView* text = view.textView();
  const auto formatted = [&] {
    return !text->document()->firstBlock().layout()->formats().isEmpty();
  };
  ASSERT_TRUE(test::waitUntil([&] { return view.syntaxHighlightEnabled() && formatted(); }));
  // The caret rectangle at the end of the block stands for the text's size: a change in glyph
  // widths moves its right edge, and a change in the line changes its height.
  const auto lineEnd = [&] {
    QTextCursor cursor(text->document());
    cursor.movePosition(QTextCursor::EndOfBlock);
    return text->cursorRect(cursor);
  };
  const QRect coloured = lineEnd();
  QTest::mouseClick(view.footer()->highlightSwitch(), Qt::LeftButton);
  ASSERT_TRUE(test::waitUntil([&] { return !formatted(); }));
  const QRect plain = lineEnd();
  EXPECT_EQ(plain.right(), coloured.right());
  EXPECT_EQ(plain.height(), coloured.height());
}

// Uses the text view on its own, with the shared worker pool set by hand. Above a certain length
// the document is prepared in the background, and `isPreparingText()` tells when it is in.
TEST(SelectablePreviewText, LongTextArrivesWholeAndAStaleOneIsDropped) {
  SelectablePreviewTextView view;
  view.setWorkerPool(&workerPool());
  view.resize(400, 300);
  view.show();
  QString longText;
  while (longText.size() < 300 * 1024)
    longText += QStringLiteral("line %1 of a long copied text\n").arg(longText.size());
  const QUuid id = QUuid::createUuid();
  view.showText(id, longText, std::nullopt, 14);
  EXPECT_TRUE(view.isPreparingText());
  ASSERT_TRUE(test::waitUntil([&] { return !view.isPreparingText(); }));
  EXPECT_EQ(view.toPlainText(), longText);
  EXPECT_EQ(view.document()->defaultFont().pointSizeF(), 14);

  // A short text asked for while a long one is prepared wins, whatever finishes last.
  view.showText(QUuid::createUuid(), longText + QStringLiteral("tail"), std::nullopt, 14);
  view.showText(id, QStringLiteral("short"), std::nullopt, 14);
  workerPool().waitForIdle();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.isPreparingText());
  EXPECT_EQ(view.toPlainText(), QStringLiteral("short"));
}

TEST_F(PreviewPane, FindBarWalksTheMatchesBothWays) {
  QuickPasteImagePreviewView& view = pane();
  showItem(item(ClipboardContentType::Text, QStringLiteral("one cat, two cat, three cat")));
  view.activateWindow();
  QTest::keySequence(view.textView(), QKeySequence::Find);
  PreviewFindBar* bar = view.findBar();
  ASSERT_TRUE(bar->isVisible());
  QTest::keyClicks(bar->field(), QStringLiteral("cat"));
  auto selectionStart = [&] { return view.textView()->textCursor().selectionStart(); };
  struct Step {
    Qt::KeyboardModifiers modifiers;
    int start;
  };
  // The matches start at 4, 13 and 24. Return moves forward and wraps from 24 to 4; Shift+Return
  // then steps back from 4 and wraps to 24.
  for (const Step& step : QList<Step>{{Qt::NoModifier, 4},
                                      {Qt::NoModifier, 13},
                                      {Qt::NoModifier, 24},
                                      {Qt::NoModifier, 4}, // wraps to the first
                                      {Qt::ShiftModifier, 24}}) {
    QTest::keyClick(bar->field(), Qt::Key_Return, step.modifiers);
    EXPECT_EQ(selectionStart(), step.start);
  }
  QTest::keyClick(bar->field(), Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
}

TEST_F(PreviewPane, ToolbarHintAfterOneSecondOfHoverBelowTheButton) {
  // Each round builds a fresh pane, first with in-window hints and then without. In the second
  // round the same hover must leave the hint hidden.
  for (const bool inWindowHints : {true, false}) {
    SCOPED_TRACE(inWindowHints);
    QuickPasteImagePreviewView& view = pane();
    QuickPastePreviewInputs inputs;
    inputs.item = item(ClipboardContentType::Text, QStringLiteral("abc"));
    inputs.usesInWindowToolbarTooltips = inWindowHints;
    view.setInputs(inputs);
    auto* copy = view.findChild<QAbstractButton*>(QStringLiteral("copy"));
    ASSERT_TRUE(copy);
    // The hover is sent as an event, so the test does not depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(copy, &enter);
    clock_.advance(999ms);
    EXPECT_FALSE(view.toolbarHint()->isVisible());
    clock_.advance(1ms);
    EXPECT_EQ(view.toolbarHint()->isVisible(), inWindowHints);
    if (inWindowHints) {
      EXPECT_EQ(view.toolbarHint()->text(),
                AppLocalization::string(QStringLiteral("复制"), QLocale()));
      // Both positions are in pane coordinates, thanks to `mapTo`: the hint's top lies 36 pixels
      // below the button's top.
      EXPECT_EQ(view.toolbarHint()->y(), copy->mapTo(&view, QPoint(0, 0)).y() + 36);
      // A state change that keeps the same buttons keeps the hint.
      view.triggerToolbarAction(QStringLiteral("increaseTextSize"));
      EXPECT_TRUE(view.toolbarHint()->isVisible());
    }
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(copy, &leave);
    EXPECT_FALSE(view.toolbarHint()->isVisible());
    // The pane going away under the pointer: the buttons' last reports never reach it.
    QCoreApplication::sendEvent(copy, &enter);
    pane_.reset();
  }
}

// Text is written by the pane itself, so its confirmation follows the pasteboard; a picture goes
// through the host's copy callback, so its confirmation follows what that reports. The refused
// case must not come last: `pane_` outlives the local `refusing` and would be left with a pointer
// to it.
TEST_F(PreviewPane, CopyConfirmsOnlyAWriteThatTookPlace) {
  RefusingPasteboard refusing;
  ClipboardItem image = item(ClipboardContentType::Image, {});
  image.content = test::solidPngBytes(4, 4);
  struct Case {
    const char* label;
    ClipboardItem item;
    bool pasteboardTakes; // the text copy's own write
    bool itemCopyWorks;   // the host's copy of the whole item
    bool toast;
  };
  for (const Case& c :
       QList<Case>{{"text written", item(ClipboardContentType::Text, "abc"), true, true, true},
                   {"text refused", item(ClipboardContentType::Text, "abc"), false, true, false},
                   {"picture copied", image, true, true, true},
                   {"picture copy failed", image, true, false, false}}) {
    SCOPED_TRACE(c.label);
    QuickPasteImagePreviewView& view = pane(c.pasteboardTakes ? nullptr : &refusing);
    itemCopyWorks_ = c.itemCopyWorks;
    // Clears the confirmation left by the previous case, as the toast belongs to the fixture and
    // is shared by the panes.
    toast_.reset(false);
    showItem(c.item);
    view.triggerToolbarAction(QStringLiteral("copy"));
    EXPECT_EQ(toast_.isVisible(), c.toast);
  }
}

// The browser opens web addresses only: a stored link of another scheme offers no button
// and the toolbar's action stays off, whatever the address holds.
TEST_F(PreviewPane, OnlyWebAddressesGoToTheBrowser) {
  struct Case {
    const char* link;
    bool offered;
  };
  for (const Case& c : QList<Case>{{"https://shop.example/login?next=1", true},
                                   {"ftp://files.example/login", false},
                                   {"file:///etc/login.defs", false}}) {
    SCOPED_TRACE(c.link);
    QuickPasteImagePreviewView& view = pane();
    opened_.clear();
    ClipboardItem link = item(ClipboardContentType::Link, QString::fromUtf8(c.link));
    link.detectedLinkURLString = QString::fromUtf8(c.link);
    showItem(link);
    ASSERT_EQ(view.kind(), QuickPasteImagePreviewView::Kind::Text);
    // Stays false when the action is missing from the toolbar as well as when it is disabled.
    bool enabled = false;
    for (const PreviewToolbarActionSpec& spec : view.toolbarActions())
      if (spec.id == QLatin1String("open-in-browser")) enabled = !spec.isDisabled;
    EXPECT_EQ(enabled, c.offered);
    EXPECT_EQ(view.linkCard()->showsOpenInBrowserButton(), c.offered);
    // Both routes are tried even where neither is offered, so the refusal has to hold in the
    // action and not just in the look of the button. A web address is opened twice, once by the
    // toolbar and once by the card.
    view.triggerToolbarAction(QStringLiteral("open-in-browser"));
    auto* button = view.linkCard()->findChild<QAbstractButton*>(QStringLiteral("openInBrowser"));
    ASSERT_TRUE(button);
    button->click();
    EXPECT_EQ(opened_.size(), c.offered ? 2 : 0);
  }
}

TEST_F(PreviewPane, KindsByItem) {
  test::TempDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("sub"));
  dir.write(QStringLiteral("a.txt"), "x");
  ClipboardItem folder = item(ClipboardContentType::File, {});
  folder.filePath = dir.path();
  QImage picture(400, 300, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  ClipboardItem image = item(ClipboardContentType::Image, {});
  image.content = png;
  ClipboardItem imageFile = item(ClipboardContentType::File, {});
  // The same picture serves as stored bytes and as a file, so both routes to the Image kind are
  // covered. `gone.pdf` below is a path that is never written.
  imageFile.filePath = dir.write(QStringLiteral("p.png"), png);
  ClipboardItem missing = item(ClipboardContentType::File, {});
  missing.filePath = dir.file(QStringLiteral("gone.pdf"));

  using K = QuickPasteImagePreviewView::Kind;
  struct Case {
    const char* label;
    ClipboardItem item;
    K kind;
  };
  QuickPasteImagePreviewView& view = pane();
  for (const Case& c :
       QList<Case>{{"folder", folder, K::Folder},
                   {"image", image, K::Image},
                   {"image file", imageFile, K::Image},
                   {"missing file", missing, K::Empty},
                   {"link", item(ClipboardContentType::Link, "https://a.example"), K::Text}}) {
    SCOPED_TRACE(c.label);
    showItem(c.item);
    // Read straight after `showItem`, with no waiting: the first kind is chosen at once, before a
    // folder is listed or a picture decoded.
    EXPECT_EQ(view.kind(), c.kind);
  }
  showItem(folder);
  ASSERT_TRUE(test::waitUntil([&] { return !view.folderView()->isLoading(); }));
  ASSERT_TRUE(view.folderView()->state().summary);
  // By name alone "a.txt" would come before "sub", so this also pins that directories are listed
  // ahead of files.
  EXPECT_EQ(view.folderView()->state().summary->entries.at(0).name, QStringLiteral("sub"));

  showItem(image);
  ASSERT_TRUE(test::waitUntil([&] { return !view.imageView()->image().isNull(); }));
  EXPECT_TRUE(view.metadataLines().join('\n').contains(QStringLiteral("400 × 300")));
  view.triggerToolbarAction(QStringLiteral("zoom-in-image"));
  EXPECT_TRUE(view.imageView()->zoom().isZoomed());
  EXPECT_FALSE(view.toolbarActions().at(0).isDisabled); // zoom out is live while zoomed
  view.triggerToolbarAction(QStringLiteral("reset-image-viewport"));
  EXPECT_FALSE(view.imageView()->zoom().isZoomed());
}

// A picture that does not decode is not shown as an empty picture: the pane falls through
// to the next kind (here none, so the pane is empty).
TEST_F(PreviewPane, APictureThatDoesNotDecodeFallsThrough) {
  test::TempDir dir;
  ClipboardItem bytes = item(ClipboardContentType::Image, {});
  // Has the PNG signature but no data behind it, so a check of the first bytes passes and the
  // failure shows only on decoding.
  bytes.content = QByteArray("\x89PNG\r\n\x1a\n but nothing after the signature");
  ClipboardItem file = item(ClipboardContentType::File, {});
  file.filePath = dir.write(QStringLiteral("broken.png"), "not a picture");
  QuickPasteImagePreviewView& view = pane();
  for (const auto& [label, broken] :
       {std::pair{"picture bytes", bytes}, std::pair{"picture file", file}}) {
    SCOPED_TRACE(label);
    showItem(broken);
    // The kind starts as Image, judged before decoding, and changes to Empty once the decoding has
    // failed. Code reading `kind()` right after a new item has to expect that change.
    EXPECT_EQ(view.kind(), QuickPasteImagePreviewView::Kind::Image);
    EXPECT_TRUE(
        test::waitUntil([&] { return view.kind() == QuickPasteImagePreviewView::Kind::Empty; }));
  }
}

TEST_F(PreviewPane, SvgTextIsAPictureWithTheTextActions) {
  QuickPasteImagePreviewView& view = pane();
  struct Case {
    const char* markup;
    QuickPasteImagePreviewView::Kind kind; // once the picture is made or not
  };
  const QString drawing =
      QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\">"
                     "<rect width=\"40\" height=\"20\" fill=\"red\"/></svg>");
  for (const Case& c : QList<Case>{{"drawing", QuickPasteImagePreviewView::Kind::Image},
                                   {"broken", QuickPasteImagePreviewView::Kind::Text}}) {
    SCOPED_TRACE(c.markup);
    const QString text = QLatin1String(c.markup) == QLatin1String("drawing")
                             ? drawing
                             : QStringLiteral("<svg width=\"0\" height=\"0\"></svg>");
    showItem(item(ClipboardContentType::Text, text));
    EXPECT_EQ(view.kind(), QuickPasteImagePreviewView::Kind::Image);
    // Both cases start as Image, so for the good drawing the kind alone proves nothing; the wait
    // also asks for a finished picture. The zero-sized drawing yields none and falls back to Text.
    ASSERT_TRUE(test::waitUntil([&] {
      return view.kind() == c.kind && (c.kind != QuickPasteImagePreviewView::Kind::Image ||
                                       !view.imageView()->image().isNull());
    }));
    QStringList ids;
    for (const PreviewToolbarActionSpec& spec : view.toolbarActions())
      ids << spec.id;
    // The toolbar is the same whether the markup ended as a picture or as text, and it offers no
    // zoom actions.
    EXPECT_EQ(ids,
              (QStringList{"decreaseTextSize", "increaseTextSize", "edit", "copy", "pin-item"}));
    view.triggerToolbarAction(QStringLiteral("copy"));
    ASSERT_FALSE(pasteboard_.writes().isEmpty());
    // Writes add up over both cases in the shared fake pasteboard, so the last one is compared.
    // What is copied is the markup, not the rendered picture.
    EXPECT_EQ(pasteboard_.writes().last().text, text);
  }
}

} // namespace
} // namespace olvu
