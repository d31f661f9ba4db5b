/*
 * Follows a card from its stored item to the values that are drawn. A snapshot is wrapped into
 * inputs, joined with the loaded state (file facts, highlighted code, revealed ranges) and the
 * analysis context, and presentQuickPasteCard turns the three into labels, body text, pill and
 * content kind. The reveal functions change only the loaded state, so the masking test presents
 * the same inputs again after each step to see the effect. That test depends on its order of
 * calls, since each step starts from the state the previous one left.
 */
#include "quickpaste/cards/quick_paste_card_presentation.h"

#include "foundation/app_localization.h"

#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// The texts in the interface language the tests run in.
QString text(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}
QString characters(qlonglong n) {
  return AppLocalization::currentFormattedString(QStringLiteral("%lld 字符"), {n});
}

// The byte count is taken from the UTF-8 form of the text, which is what the pill shows as "1000
// b" or "0 b" for inline content.
QuickPasteItemSnapshot item(ClipboardContentType type, const QString& text,
                            std::optional<QString> path = std::nullopt) {
  QuickPasteItemSnapshot s;
  s.id = QUuid::createUuid();
  s.contentType = type;
  s.plainText = text;
  s.resolvedFilePath = std::move(path);
  s.inlineContentByteCount = text.toUtf8().size();
  return s;
}

QuickPasteCardInputs inputs(QuickPasteItemSnapshot s, int index = 0) {
  QuickPasteCardInputs in;
  in.item = std::move(s);
  in.index = index;
  return in;
}

// Marks the analysis as finished. It carries no sensitive matches and no language until a test
// adds them.
QuickPasteCardPresentationContext settled() {
  QuickPasteCardPresentationContext context;
  context.analysis.pending = false;
  return context;
}

TEST(QuickPasteCardPresentation, OneCardPerType) {
  struct Case {
    const char* label;
    QuickPasteItemSnapshot item;
    bool isPlainDirectory;
    QString typeLabel;
    QuickPasteCardContentKind kind;
  };
  // An image without a path or text; the flag alone says that its bytes are stored with the item.
  auto imageWithBytes = item(ClipboardContentType::Image, {});
  imageWithBytes.hasInlineContentData = true;
  // The label follows the content more than the stored type: a Text item that is one whole link
  // reads URL, and a file takes its extension in capitals. Without an extension it reads FILE. The
  // colour case has spaces around it, so it also covers trimming.
  const QList<Case> cases = {
      {"text", item(ClipboardContentType::Text, "hello"), false, "TXT",
       QuickPasteCardContentKind::Text},
      {"link", item(ClipboardContentType::Link, "https://example.com"), false, "URL",
       QuickPasteCardContentKind::Text},
      {"text that is one link", item(ClipboardContentType::Text, "https://example.com/a"), false,
       "URL", QuickPasteCardContentKind::Text},
      {"image bytes", imageWithBytes, false, "PNG", QuickPasteCardContentKind::Image},
      {"image file", item(ClipboardContentType::File, "a.png", "/tmp/a.png"), false, "PNG",
       QuickPasteCardContentKind::Image},
      {"pdf", item(ClipboardContentType::File, "r.pdf", "/tmp/r.pdf"), false, "PDF",
       QuickPasteCardContentKind::GenericFile},
      {"no extension", item(ClipboardContentType::File, "report", "/tmp/report"), false, "FILE",
       QuickPasteCardContentKind::GenericFile},
      {"folder", item(ClipboardContentType::File, "docs", "/tmp/docs"), true, "FOLDER",
       QuickPasteCardContentKind::GenericFile},
      {"hex colour", item(ClipboardContentType::Text, " #0180ff "), false, "TXT",
       QuickPasteCardContentKind::HexColor},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QuickPasteCardLoadedState loaded;
    // Whether a path is a folder comes from the loaded state, not from the item, so "docs" would
    // otherwise be just a file without an extension.
    loaded.isPlainDirectory = c.isPlainDirectory;
    const auto p = presentQuickPasteCard(inputs(c.item), loaded, settled());
    EXPECT_EQ(p.typeLabel, c.typeLabel);
    EXPECT_EQ(p.contentKind, c.kind);
  }
}

TEST(QuickPasteCardPresentation, BadgesSelectionAndPill) {
  // Index 0 shows Alt+1 and index 8 shows Alt+9. Index 9 would need a two-digit key, so it gets no
  // badge.
  for (const int index : {0, 8, 9}) {
    const auto p =
        presentQuickPasteCard(inputs(item(ClipboardContentType::Text, "a"), index), {}, settled());
    EXPECT_EQ(p.indexBadgeText,
              index <= 8 ? std::optional(QStringLiteral("Alt+%1").arg(index + 1)) : std::nullopt);
  }
  auto selected = inputs(item(ClipboardContentType::Text, QString(1000, QLatin1Char('x'))));
  selected.isSelected = true;
  selected.showsFooterByteCount = true;
  auto p = presentQuickPasteCard(selected, {}, settled());
  EXPECT_EQ(p.bodySurfaceHeight, 110);
  EXPECT_EQ(p.bodySurfaceCornerRadius, 10);
  // The two numbers have different sources: characters are counted in the preview, which is cut to
  // 240, while bytes are those of the whole stored content.
  EXPECT_EQ(p.pillText, characters(240) + QStringLiteral(" · 1000 b"));

  auto image = inputs(item(ClipboardContentType::File, "a.png", "/tmp/a.png"));
  image.isSelected = true;
  image.showsFooterByteCount = true;
  QuickPasteCardLoadedState loaded;
  loaded.actualFileSize = 2048;
  // The file size on disk, 2048 bytes, is what gives "2.0 k". No dimensions are loaded yet, so the
  // pill holds the size alone.
  p = presentQuickPasteCard(image, loaded, settled());
  EXPECT_EQ(p.bodySurfaceHeight, 112) << "an image card is never inset";
  EXPECT_EQ(p.pillText, QStringLiteral("2.0 k")) << "dimensions join once measured";
  loaded.imageDimensionsText = QStringLiteral("4 × 3");
  // With the file gone its size is left out, even though actualFileSize is still set, and the
  // dimensions remain.
  loaded.fileExists = false;
  EXPECT_EQ(presentQuickPasteCard(image, loaded, settled()).pillText, QStringLiteral("4 × 3"));

  auto empty = inputs(item(ClipboardContentType::Text, ""));
  empty.showsFooterByteCount = true;
  // The count is that of the placeholder.
  EXPECT_EQ(presentQuickPasteCard(empty, {}, settled()).pillText,
            characters(text("空内容").size()) + QStringLiteral(" · 0 b"));
}

TEST(QuickPasteCardPresentation, MaskingRevealAndHighlighting) {
  auto in = inputs(item(ClipboardContentType::Code, "key=abcdefgh and xyz12345"));
  // Masking is switched on in the inputs here and in the analysis below, as the two are separate
  // settings.
  in.sensitiveContentMaskingEnabled = true;
  in.isSelected = true;
  auto context = settled();
  context.analysis.maskingEnabled = true;
  context.analysis.language = QuickPasteCodeLanguage{"python", "Python"};
  SensitiveContentMatch first, second;
  // Ranges are start and length: 4, 8 covers "abcdefgh" after "key=", and 17, 8 covers "xyz12345".
  first.range = {4, 8};
  second.range = {17, 8};
  context.analysis.sensitiveMatches = {first, second};
  QuickPasteCardLoadedState loaded;
  // Highlighted code is present from the start, so the plain Text kind expected below shows that
  // it is held back and not merely absent.
  loaded.highlightedCode = HighlightedCode{in.item.plainText, {}};

  auto p = presentQuickPasteCard(in, loaded, context);
  EXPECT_TRUE(p.hasHiddenSensitiveContent);
  EXPECT_FALSE(p.displayText.contains(QStringLiteral("abcdefgh")));
  EXPECT_EQ(p.contentKind, QuickPasteCardContentKind::Text)
      << "a masked secret is never highlighted";
  EXPECT_EQ(p.typeLabel, QStringLiteral("TXT"));

  const auto& matches = context.analysis.sensitiveMatches;
  // Each call uncovers the first range that is still masked, from left to right. The second call
  // uncovers "xyz12345", and the third finds nothing left and returns false.
  EXPECT_TRUE(QuickPasteCardReveal::revealFirstMaskedRange(loaded, in, matches));
  p = presentQuickPasteCard(in, loaded, context);
  EXPECT_TRUE(p.displayText.contains(QStringLiteral("abcdefgh")));
  EXPECT_FALSE(p.displayText.contains(QStringLiteral("xyz12345")));
  EXPECT_TRUE(QuickPasteCardReveal::revealFirstMaskedRange(loaded, in, matches));
  EXPECT_FALSE(QuickPasteCardReveal::revealFirstMaskedRange(loaded, in, matches));
  // Only the calls that revealed something advance the token, so three calls leave it at 2.
  EXPECT_EQ(loaded.revealBurstToken, 2);

  // All revealed: the code shows highlighted, under the key of its current text only.
  loaded.highlightedKey =
      QuickPasteCardContent::syntaxHighlightKey(in.item.id, "python", in.item.plainText);
  // The highlight key now matches the item, language and text, and nothing is hidden, so both kind
  // and label change: Text with TXT becomes HighlightedCode with PY.
  p = presentQuickPasteCard(in, loaded, context);
  EXPECT_EQ(p.contentKind, QuickPasteCardContentKind::HighlightedCode);
  EXPECT_EQ(p.typeLabel, QStringLiteral("PY"));
  // The loaded state keeps the old code and its key. Only the item's text grows, so the key
  // computed for it no longer equals the stored one.
  auto edited = in;
  edited.item.plainText += QStringLiteral(" ");
  edited.item.plainText += QStringLiteral("more");
  EXPECT_EQ(presentQuickPasteCard(edited, loaded, context).contentKind,
            QuickPasteCardContentKind::Text)
      << "a late highlight of the old text is dropped";

  // Drops the reveals from the loaded state, so the same inputs hide both ranges again. It also
  // leaves something to uncover for the check below, where false can then only come from the card
  // not being selected.
  QuickPasteCardReveal::remask(loaded);
  EXPECT_TRUE(presentQuickPasteCard(in, loaded, context).hasHiddenSensitiveContent);
  auto unselected = in;
  unselected.isSelected = false;
  EXPECT_FALSE(QuickPasteCardReveal::revealFirstMaskedRange(loaded, unselected, matches));
}

TEST(QuickPasteCardContent, PreviewsAndKeys) {
  auto pending = item(ClipboardContentType::File, "r.pdf", "/tmp/r.pdf");
  pending.ocrStatus = OCRExtractionStatus::Pending;
  pending.ocrSourceType = OCRSourceType::Pdf;
  // While recognition is pending, the preview is a progress text chosen by the source type, and it
  // takes the place of the file name.
  EXPECT_EQ(QuickPasteCardContent::contentPreview(pending, {}), text("正在识别 PDF 文字..."));
  EXPECT_EQ(QuickPasteCardContent::contentPreview(item(ClipboardContentType::File, "", ""), {}),
            text("未知文件"));
  auto ocr = item(ClipboardContentType::Image, "");
  ocr.ocrText = QStringLiteral("the quick brown fox");
  // The query is trimmed, and its full-width asterisk works as a wildcard, so "bro＊n" finds
  // "brown". The text is shorter than the window and is shown whole, yet it keeps the marks on
  // both sides.
  EXPECT_EQ(QuickPasteCardContent::contentPreview(ocr, QStringLiteral(" bro＊n ")),
            QStringLiteral("...the quick brown fox..."));
  const QUuid id = QUuid::createUuid();
  const QString key = QuickPasteCardContent::syntaxHighlightKey(id, "python", "abc");
  // After the id come the language, the text length (3 for "abc") and a hex digest of the text, so
  // an edit of equal length still gives another key. Without a language the key ends in "none".
  EXPECT_TRUE(key.endsWith(QStringLiteral(":python:3:900150983cd24fb0d6963f7d28e17f72")));
  EXPECT_TRUE(QuickPasteCardContent::syntaxHighlightKey(id, std::nullopt, "abc").endsWith(":none"));
}

} // namespace
} // namespace olvu
