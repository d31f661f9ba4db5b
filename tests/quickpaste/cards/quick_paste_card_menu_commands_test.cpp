/*
 * Checks how a card's menu command becomes calls on an actions interface, how the facts behind
 * that menu are derived, and where a card's link comes from. A recording double takes the place of
 * the real actions: it answers from preset fields and logs calls as text, so a command's whole
 * effect can be compared as one ordered list. The first two tests walk tables of cases, while the
 * last changes one item step by step. Case names are streamed into the expectations, so a failure
 * tells which row broke.
 */
#include "quickpaste/cards/quick_paste_card_menu_commands.h"

#include "model/clipboard_item.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

using C = QuickPasteCardMenuCommand;

// Records every action as one line; its answers are set per case.
struct RecordingActions final : QuickPasteCardMenuActions {
  // Compared as a whole list, so an extra, missing or reordered call fails a case just as a wrong
  // one does.
  QStringList calls;
  // The answer openItemWindow gives. True means a window took the command, and the cases then
  // expect no fallback after it.
  bool opensWindow = false;
  // One answer for whatever path is asked about, so a case can't tell which path was checked.
  bool fileThere = false;
  std::optional<QUrl> link;

  void copy(const QUuid&) override { calls << "copy"; }
  void pasteText(const QString& text, const QuickPasteItemSnapshot&) override {
    calls << "paste " + text;
  }
  void copyText(const QString& text) override { calls << "copyText " + text; }
  void revealInFolder(const QUuid&) override { calls << "reveal"; }
  void toggleFavorite(const QUuid&) override { calls << "favorite"; }
  void togglePinned(const QUuid&) override { calls << "pinned"; }
  void download(const QUuid&) override { calls << "download"; }
  void share(const QUuid&) override { calls << "share"; }
  void pinOnScreen(const QUuid&) override { calls << "pinOnScreen"; }
  void showRecognizedText(const QUuid&) override { calls << "recognized"; }
  // Logged before answering, so a refused request still leaves "window?" in the list and the
  // fallback shows up after it.
  bool openItemWindow(const QUuid&, QuickPasteCardMenuCommand) override {
    calls << "window?";
    return opensWindow;
  }
  void showQRCode(const QUuid&) override { calls << "qr"; }
  bool fileExists(const QString&) override { return fileThere; }
  void showSystemPreview(const QString& path, const QUuid&) override {
    calls << "systemPreview " + path;
  }
  // Like fileExists, this query leaves no entry in the list; the cases see it only through what
  // the command does next.
  std::optional<QUrl> currentLink(const QuickPasteItemSnapshot&) override { return link; }
  void openURL(const QUrl& url) override { calls << "open " + url.toString(); }
  // Only the index is recorded, so the id passed along is not checked here.
  void requestDeletion(const QUuid&, qsizetype index) override {
    calls << "delete " + QString::number(index);
  }
  void showErrorToast(const QString& text) override { calls << "toast " + text; }
};

// Sets just an id and a type. A test that needs text or a file path must add it to the returned
// card.
QuickPasteItemSnapshot cardOf(ClipboardContentType type) {
  QuickPasteItemSnapshot card;
  card.id = QUuid::createUuid();
  card.contentType = type;
  return card;
}

TEST(QuickPasteCardMenuCommands, EachRowReachesItsActionWithItsFallbacks) {
  // Shared facts for rows that bring none. They don't mention recognised text, which is why the
  // recognition rows using them go on to ask for a window.
  const QuickPasteCardMenuFacts file{.fileName = "a.png", .path = "/tmp/a.png"};
  struct Case {
    const char* name;
    C command;
    ClipboardContentType type;
    // Presets the recorder's answers before the command runs.
    std::function<void(RecordingActions&)> given;
    QStringList expected;
    // A row's own facts replace the shared ones entirely and are not merged, so the recognised
    // text row runs without a file name or path.
    std::optional<QuickPasteCardMenuFacts> facts = std::nullopt; // else `file`
  };
  const auto none = [](RecordingActions&) {};
  // Rows for one command follow its fallback chain. Preview asks for a window first; if refused, a
  // File card whose file exists gets the system preview, while a missing file or an Image card
  // gets nothing more. For OpenLink, having a link is not enough: https opens, but a file URL ends
  // in the same toast as no link.
  const QList<Case> cases = {
      {"copy", C::Copy, ClipboardContentType::Text, none, {"copy"}},
      {"paste the name", C::PasteFileName, ClipboardContentType::File, none, {"paste a.png"}},
      {"paste the path", C::PastePath, ClipboardContentType::File, none, {"paste /tmp/a.png"}},
      {"copy the path", C::CopyPath, ClipboardContentType::File, none, {"copyText /tmp/a.png"}},
      {"delete at its index", C::Delete, ClipboardContentType::Text, none, {"delete 7"}},
      {"separator", C::Separator, ClipboardContentType::Text, none, {}},
      {"recognised text shows over the card",
       C::RecognizeText,
       ClipboardContentType::Image,
       [](RecordingActions& a) { a.opensWindow = true; },
       {"recognized"},
       QuickPasteCardMenuFacts{.hasRecognizedText = true}},
      {"else the preview recognises",
       C::RecognizeText,
       ClipboardContentType::Image,
       [](RecordingActions& a) { a.opensWindow = true; },
       {"window?"}},
      {"else it says nothing was recognised",
       C::RecognizeText,
       ClipboardContentType::Image,
       none,
       {"window?", "toast 未识别到文字内容"}},
      {"the item preview first",
       C::Preview,
       ClipboardContentType::File,
       [](RecordingActions& a) { a.opensWindow = a.fileThere = true; },
       {"window?"}},
      {"a file without it: the desktop's preview",
       C::Preview,
       ClipboardContentType::File,
       [](RecordingActions& a) { a.fileThere = true; },
       {"window?", "systemPreview /tmp/a.png"}},
      {"a file gone: nothing", C::Preview, ClipboardContentType::File, none, {"window?"}},
      {"not a file: nothing",
       C::Preview,
       ClipboardContentType::Image,
       [](RecordingActions& a) { a.fileThere = true; },
       {"window?"}},
      {"a web link opens",
       C::OpenLink,
       ClipboardContentType::Link,
       [](RecordingActions& a) { a.link = QUrl("https://example.org/a"); },
       {"open https://example.org/a"}},
      {"another scheme does not",
       C::OpenLink,
       ClipboardContentType::Link,
       [](RecordingActions& a) { a.link = QUrl("file:///etc/passwd"); },
       {"toast 链接无效，无法访问"}},
      {"no link", C::OpenLink, ClipboardContentType::Link, none, {"toast 链接无效，无法访问"}},
  };
  for (const Case& c : cases) {
    // A fresh recorder for each row keeps calls and preset answers from leaking into the next.
    RecordingActions actions;
    c.given(actions);
    // The 7 is an arbitrary index that must come back unchanged, as in "delete 7".
    runQuickPasteCardMenuCommand(c.command, cardOf(c.type), 7, c.facts.value_or(file), actions);
    EXPECT_EQ(actions.calls, c.expected) << c.name;
  }
}

TEST(QuickPasteCardMenuCommands, FactsComeFromTheStoredItemAndTheWindowsThere) {
  ClipboardItem text;
  text.setContentType(ClipboardContentType::Text);
  text.plainText = QStringLiteral("https://example.org");
  text.isFavorite = true;
  ClipboardItem recognised;
  recognised.setContentType(ClipboardContentType::Image);
  recognised.ocrText = QStringLiteral("");
  // A link in the text of an Image item. The picture row expects hasLink to be false, so the text
  // alone doesn't decide it.
  recognised.plainText = QStringLiteral("https://example.org");
  // Differs from the item above only in ocrText, which ties the change in hasRecognizedText to
  // that field.
  ClipboardItem withWords = recognised;
  withWords.ocrText = QStringLiteral("words");

  struct Case {
    const char* name;
    ClipboardContentType type;
    // Not owned: it points at the locals above, which outlive the table. Null stands for an item
    // that is gone.
    const ClipboardItem* item;
    QuickPasteCardMenuAbilities abilities;
    std::optional<QString> path;
    // Fields a row leaves out keep their member defaults and are still compared.
    QuickPasteCardMenuFacts expected;
  };
  const QuickPasteCardMenuAbilities all{.pinning = true,
                                        .recognizedTextShown = true,
                                        .qrCode = true,
                                        .previewWindow = true,
                                        .editWindow = true,
                                        .recognizeWindow = true};
  // With a null item, preview, recognition and QR code still follow the card and the abilities,
  // but pinning and editing are off. The last row pairs a File card with the Image item: pinning
  // is on, yet pinnable stays false, so the item's type doesn't settle it. Its path
  // "/tmp/dir/report.pdf" yields the name "report.pdf", and canPreview holds without
  // previewWindow.
  const QList<Case> cases = {
      {"a stored text link with every window",
       ClipboardContentType::Text,
       &text,
       all,
       std::nullopt,
       {.itemExists = true,
        .pinnable = true,
        .isFavorite = true,
        .hasLink = true,
        .canPreview = true,
        .canEdit = true,
        .canRecognizeText = true,
        .canShowQRCode = true}},
      {"a gone item keeps the card's flags, not edits or pins",
       ClipboardContentType::Text,
       nullptr,
       all,
       std::nullopt,
       {.itemExists = false,
        .pinnable = false,
        .isFavorite = false,
        .hasLink = false,
        .canPreview = true,
        .canEdit = false,
        .canRecognizeText = true,
        .canShowQRCode = true}},
      {"no windows: a text offers none of them",
       ClipboardContentType::Text,
       &text,
       {},
       std::nullopt,
       {.itemExists = true,
        .isFavorite = true,
        .hasLink = true,
        .canPreview = false,
        .canEdit = false,
        .canRecognizeText = false,
        .canShowQRCode = false}},
      {"a picture's text is no link; recognised text shows without the preview",
       ClipboardContentType::Image,
       &recognised,
       {.pinning = true, .recognizedTextShown = true},
       std::nullopt,
       {.itemExists = true,
        .pinnable = true,
        .hasLink = false,
        .canPreview = false,
        .canEdit = false,
        .canRecognizeText = true,
        .canShowQRCode = false}},
      {"a picture's recognised words show over the card",
       ClipboardContentType::Image,
       &withWords,
       {.recognizedTextShown = true},
       std::nullopt,
       {.itemExists = true,
        .canPreview = false,
        .canEdit = false,
        .canRecognizeText = true,
        .hasRecognizedText = true,
        .canShowQRCode = false}},
      {"a file previews on the desktop without the item preview",
       ClipboardContentType::File,
       &recognised,
       {.pinning = true},
       QStringLiteral("/tmp/dir/report.pdf"),
       {.itemExists = true,
        .pinnable = false,
        .fileName = "report.pdf",
        .path = "/tmp/dir/report.pdf",
        .canPreview = true,
        .canEdit = false,
        .canRecognizeText = false,
        .canShowQRCode = false}},
  };
  for (const Case& c : cases) {
    QuickPasteItemSnapshot card = cardOf(c.type);
    // The card gets no plain text here, so a true hasLink can only come from the stored item.
    card.resolvedFilePath = c.path;
    const QuickPasteCardMenuFacts f = quickPasteCardMenuFacts(card, c.item, c.abilities);
    const QuickPasteCardMenuFacts& e = c.expected;
    // Compared field by field so a failure names the fact. A field added to the struct goes
    // unchecked until it gets a line here.
    EXPECT_EQ(f.itemExists, e.itemExists) << c.name;
    EXPECT_EQ(f.pinnable, e.pinnable) << c.name;
    EXPECT_EQ(f.isFavorite, e.isFavorite) << c.name;
    EXPECT_EQ(f.hasLink, e.hasLink) << c.name;
    EXPECT_EQ(f.fileName, e.fileName) << c.name;
    EXPECT_EQ(f.path, e.path) << c.name;
    EXPECT_EQ(f.canPreview, e.canPreview) << c.name;
    EXPECT_EQ(f.canEdit, e.canEdit) << c.name;
    EXPECT_EQ(f.canRecognizeText, e.canRecognizeText) << c.name;
    EXPECT_EQ(f.hasRecognizedText, e.hasRecognizedText) << c.name;
    EXPECT_EQ(f.canShowQRCode, e.canShowQRCode) << c.name;
  }
}

TEST(QuickPasteCardMenuCommands, TheStoredItemsLinkWinsOverTheCards) {
  QuickPasteItemSnapshot card = cardOf(ClipboardContentType::Text);
  card.plainText = QStringLiteral("https://card.example");
  ClipboardItem item;
  item.plainText = QStringLiteral("plain words");
  item.detectedLinkURLString = QStringLiteral("https://stored.example");
  // The detected link is taken although the item's own text is no link and the card's text is one.
  EXPECT_EQ(quickPasteCardLink(card, &item), QUrl("https://stored.example"));
  // Without an item, the card's text is the source.
  EXPECT_EQ(quickPasteCardLink(card, nullptr), QUrl("https://card.example"));
  // With the detected link cleared, the item's "plain words" decide, and the result is empty. An
  // existing item thus blocks the fallback to the card's link.
  item.detectedLinkURLString.reset();
  EXPECT_EQ(quickPasteCardLink(card, &item), std::nullopt) << "the stored text is no link";
}

} // namespace
} // namespace olvu
