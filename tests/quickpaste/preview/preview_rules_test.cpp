/*
 * Pins down the preview decisions that need no window, mostly through tables of cases: which items
 * preview as links or files, what the metadata lines say, how an image zooms and pans, which
 * addresses may be fetched or followed, and which toolbar buttons appear. Each table row carries
 * its input and expected result, and a trace names the row when a check fails. Most checks call
 * static functions with the clock, time zone or locale passed in, so results don't hang on the
 * machine. The zoom test is the exception: it drives one object through a sequence in which each
 * step starts from the last.
 */
#include "foundation/app_localization.h"
#include "quickpaste/preview/image_preview_zoom.h"
#include "quickpaste/preview/link_preview_rules.h"
#include "quickpaste/preview/preview_toolbar_actions.h"
#include "quickpaste/preview/quick_paste_preview_metadata.h"
#include "quickpaste/preview/quick_paste_preview_predicates.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QList>
#include <gtest/gtest.h>

namespace olvu {
namespace {

// Builds the smallest item the rules look at. Without a third argument the item has no stored
// link, which is a different case from a stored link that cannot be parsed, such as "::" below.
ClipboardItem textItem(ClipboardContentType type, const QString& text,
                       std::optional<QString> link = std::nullopt) {
  ClipboardItem item;
  item.setContentType(type);
  item.plainText = text;
  item.detectedLinkURLString = std::move(link);
  return item;
}

TEST(QuickPastePreviewPredicates, LinkPreviewAndItsAddress) {
  using T = ClipboardContentType;
  struct Case {
    const char* label;
    ClipboardItem item;
    bool usesLink;
    // An empty string here means that no address is expected.
    QString url;
  };
  // The two answers are separate: a link item with neither a usable stored link nor one in its
  // text still uses the link preview, but has no address to load. Code counts as a link when its
  // whole text is one, while prose with a link inside does not, and an image stays an image even
  // if its text is an address.
  const QList<Case> cases = {
      {"link item, stored link", textItem(T::Link, "x", "https://a.example/p"), true,
       "https://a.example/p"},
      {"stored link unparsable, text holds one", textItem(T::Link, "https://b.example", "::"), true,
       "https://b.example"},
      {"stored link unparsable, no text link", textItem(T::Link, "hello", "::"), true, ""},
      {"code that is one link", textItem(T::Code, "https://c.example/x"), true,
       "https://c.example/x"},
      {"prose with a link inside", textItem(T::Text, "see https://d.example now"), false, ""},
      {"image", textItem(T::Image, "https://e.example"), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(QuickPastePreviewPredicates::usesEmbeddedLinkPreview(c.item), c.usesLink);
    const std::optional<QUrl> url = QuickPastePreviewPredicates::previewLinkURL(c.item);
    EXPECT_EQ(url ? url->toString() : QString(), c.url);
  }
}

TEST(QuickPastePreviewPredicates, PreviewTextFallsBackToValidUtf8Content) {
  ClipboardItem item = textItem(ClipboardContentType::Text, {});
  // The plain text is empty, so the text has to come from these bytes; the last three encode one
  // character in UTF-8.
  item.content = QByteArray("stored \xe6\x96\x87");
  EXPECT_EQ(QuickPastePreviewPredicates::previewText(item), QStringLiteral("stored 文"));
  // 0xff and 0xfe cannot occur in UTF-8. The whole content is then dropped, readable tail
  // included, rather than shown with replacement characters.
  item.content = QByteArray("\xff\xfe broken");
  EXPECT_EQ(QuickPastePreviewPredicates::previewText(item), QString());
}

TEST(QuickPastePreviewPredicates, FileKindsByExtension) {
  struct Case {
    const char* path;
    bool image;
    bool pdf;
  };
  // The test creates none of these files, so the answer rests on the name alone, and upper and
  // lower case extensions count the same.
  const QList<Case> cases = {{"/x/a.PNG", true, false},  {"/x/a.jpeg", true, false},
                             {"/x/a.pdf", false, true},  {"/x/a.PDF", false, true},
                             {"/x/a.txt", false, false}, {"/x/noextension", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const QUrl url = QUrl::fromLocalFile(QString::fromUtf8(c.path));
    EXPECT_EQ(QuickPastePreviewPredicates::isImageFile(url), c.image);
    EXPECT_EQ(QuickPastePreviewPredicates::isPDFFile(url), c.pdf);
  }
}

TEST(QuickPastePreviewPredicates, KindsDecideWhatShowingComesTo) {
  using O = QuickPastePreviewOutcome;
  test::TempDir dir;
  QDir(dir.path()).mkdir(QStringLiteral("folder"));
  // With `write` false the item gets a path in the temporary folder at which nothing was created,
  // which makes the gone file.
  auto file = [&](const QString& name, bool write) {
    ClipboardItem item = textItem(ClipboardContentType::File, {});
    item.filePath = write ? dir.write(name, "x") : dir.file(name);
    return item;
  };
  ClipboardItem folder = textItem(ClipboardContentType::File, {});
  folder.filePath = dir.file(QStringLiteral("folder"));
  struct Case {
    const char* label;
    ClipboardItem item;
    bool pictureLoads;
    bool previewFileReady;
    O outcome;
  };
  // Missing data has two outcomes: a picture that cannot be decoded closes the preview, while a
  // file problem is reported as missing. A PDF needs both its own file and the prepared preview
  // file. Thus b.pdf exists but comes to FileMissing without the latter, and gone.pdf comes to
  // FileMissing although its preview file is said to be ready.
  const QList<Case> cases = {
      {"text", textItem(ClipboardContentType::Text, "a"), false, false, O::Show},
      {"picture that decodes", textItem(ClipboardContentType::Image, {}), true, false, O::Show},
      {"picture that does not", textItem(ClipboardContentType::Image, {}), false, false, O::Close},
      {"folder", folder, false, false, O::Show},
      {"pdf with its preview file", file("a.pdf", true), false, true, O::Show},
      {"pdf without one", file("b.pdf", true), false, false, O::FileMissing},
      {"gone file", file("gone.pdf", false), false, true, O::FileMissing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Two steps in a row: previewKinds sorts out what the item can be shown as, then show turns
    // that into an outcome. Neither test flag is worked out from the item; they stand for work the
    // caller has done.
    EXPECT_EQ(QuickPastePreviewRules::show(QuickPastePreviewPredicates::previewKinds(
                  c.item, dir.file(QStringLiteral("cache")), c.pictureLoads, c.previewFileReady)),
              c.outcome);
  }
}

TEST(QuickPastePreviewMetadata, TextsInEveryLanguage) {
  const QTimeZone utc = QTimeZone::utc();
  // Month, day, hour, minute and second all have one digit, so the expected text shows which are
  // padded: the time parts are, the date parts are not.
  const QDateTime copied(QDate(2024, 3, 7), QTime(9, 5, 2), utc);
  for (const char* locale : {"zh_CN", "en_US", "ja_JP", "fr_FR", "de_DE"}) {
    SCOPED_TRACE(locale);
    EXPECT_EQ(QuickPastePreviewMetadata::createdAtText(copied, utc),
              QStringLiteral("2024/3/7 09:05:02"));
  }
  const QLocale zh(QLocale::Chinese, QLocale::China);
  // Bytes are spelled out up to 1023 and KB starts at 1024, yet larger units are decimal:
  // 1,200,000 / 1,000,000 gives 1.2 MB, where dividing by 1,048,576 would round to 1.1.
  EXPECT_EQ(QuickPastePreviewMetadata::occupiedSpaceText(1023, zh), QStringLiteral("1023 字节"));
  EXPECT_EQ(QuickPastePreviewMetadata::occupiedSpaceText(1024, zh), QStringLiteral("1.0 KB"));
  EXPECT_EQ(QuickPastePreviewMetadata::occupiedSpaceText(1'200'000, zh), QStringLiteral("1.2 MB"));
  EXPECT_EQ(QuickPastePreviewMetadata::localizedRetentionText(QStringLiteral("12小时"), zh),
            QStringLiteral("12小时"));
  // The input is always the Chinese form, number and unit together; the locale decides how it is
  // worded for display.
  EXPECT_EQ(QuickPastePreviewMetadata::localizedRetentionText(QStringLiteral("3天"),
                                                              QLocale(QLocale::English)),
            QStringLiteral("3 days"));
  // A side of 0 is shown as 1.
  EXPECT_EQ(QuickPastePreviewMetadata::imageDimensionsText(QSize(1920, 0)),
            QStringLiteral("1920 × 1"));
}

TEST(QuickPastePreviewMetadata, OccupiedBytesWithoutLoadedPayloads) {
  struct Case {
    const char* label;
    QByteArray content;
    std::optional<qint64> storedCount;
    std::optional<qint64> fileSize;
    qint64 bytes;
  };
  // The size of the stored file comes first, so 77 beats the recorded 5,000. An item fetched
  // without its payload has empty content and must report the recorded count instead of 0; only
  // when nothing is known is the answer 0.
  const std::vector<Case> cases = {
      {"loaded payload", QByteArray(10, 'a'), 10, std::nullopt, 10},
      {"fetched without payloads", QByteArray(), 5'000, std::nullopt, 5'000},
      {"stored file wins", QByteArray(), 5'000, 77, 77},
      {"nothing known", QByteArray(), std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ClipboardItem item;
    item.setContentType(ClipboardContentType::Image);
    item.content = c.content;
    item.contentByteCount = c.storedCount;
    EXPECT_EQ(QuickPastePreviewMetadata::occupiedByteCount(item, c.fileSize), c.bytes);
  }
}

TEST(QuickPastePreviewMetadata, RetentionLine) {
  using K = QuickPastePreviewRetentionDisplay::Kind;
  const QTimeZone utc = QTimeZone::utc();
  const QDateTime now(QDate(2026, 6, 1), QTime(12, 0), utc);
  // This item is both a favourite and in a category, to show which of the two badges wins.
  ClipboardItem favourite = textItem(ClipboardContentType::Text, "a");
  favourite.isFavorite = true;
  favourite.customCategoryIDsRaw = QUuid::createUuid().toString(QUuid::WithoutBraces);
  ClipboardItem categorised = textItem(ClipboardContentType::Text, "a");
  categorised.customCategoryIDsRaw = favourite.customCategoryIDsRaw;
  // Ages are taken from the fixed `now`, so the time left comes out exact.
  auto copiedAgo = [&](qint64 seconds) {
    ClipboardItem item = textItem(ClipboardContentType::Text, "a");
    item.timestamp = now.addSecs(-seconds);
    return item;
  };
  struct Case {
    const char* label;
    ClipboardItem item;
    int days;
    int maxMB;
    QuickPastePreviewRetentionDisplay expected;
  };
  // The time left is the limit minus the age. 89 * 86400 + 43200 seconds is 89.5 days, which
  // leaves 12 hours of 90 days and is given in hours; 87 days leave 3 and are given in days. At 91
  // days the result is held at 0 rather than going negative. Zero days means no cleanup by age,
  // and then zero megabytes means no size limit either, so the item is kept for good.
  const QList<Case> cases = {
      {"favourite and categorised", favourite, 90, 0, {K::Badge, "已加入收藏，永久保存"}},
      {"categorised", categorised, 90, 0, {K::Badge, "已加入自定义分类，永久保存"}},
      {"89.5 days of 90", copiedAgo(89 * 86400 + 43200), 90, 0, {K::Countdown, "12小时"}},
      {"past the deadline", copiedAgo(91 * 86400), 90, 0, {K::Countdown, "0小时"}},
      {"3 days left", copiedAgo(87 * 86400), 90, 0, {K::Countdown, "3天"}},
      {"no cleanup, no limit", copiedAgo(10), 0, 0, {K::Badge, "永久保存"}},
      {"no cleanup, a limit", copiedAgo(10), 0, 500, {K::Badge, "超出设定容量后按序清除"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(QuickPastePreviewMetadata::retentionDisplay(c.item, c.days, c.maxMB, now, utc),
              c.expected);
  }
}

TEST(ImagePreviewZoom, CommandsPinchesAndPans) {
  ImagePreviewZoom zoom;
  // A 400 x 200 picture fills the width of the viewport and leaves 100 free in height, so the two
  // axes reach their pan limits at different distances.
  zoom.setGeometry(ImagePreviewZoom::fittedSize({400, 200}, {400, 300}), {400, 300});
  EXPECT_EQ(zoom.fitted(), QSizeF(400, 200));
  zoom.apply(ImagePreviewZoom::Command::ZoomIn);
  EXPECT_DOUBLE_EQ(zoom.scale(), 1.25);
  zoom.apply(ImagePreviewZoom::Command::ZoomIn);
  EXPECT_DOUBLE_EQ(zoom.scale(), 1.5625);
  // Panning stops where the scaled picture's edge meets the viewport.
  zoom.endDrag({1000, 1000});
  // At scale 1.5625 the picture is 625 x 312.5 in a 400 x 300 viewport. Half of the excess is the
  // limit on each side: 225 / 2 = 112.5 across and 12.5 / 2 = 6.25 down. The drag of 1000 is cut
  // to both.
  EXPECT_EQ(zoom.offset(), QPointF((400 * 1.5625 - 400) / 2, 6.25));
  // The result says whether the scroll moved the picture. The same limit holds on the negative
  // side.
  EXPECT_TRUE(zoom.scrollPan({-10000, 0}));
  EXPECT_DOUBLE_EQ(zoom.offset().x(), -(400 * 1.5625 - 400) / 2);
  // Each step out divides by 1.25, so two of them undo the two steps in. Back at scale 1 nothing
  // overhangs, and the old offset must be gone or the picture would sit off centre.
  zoom.apply(ImagePreviewZoom::Command::ZoomOut);
  zoom.apply(ImagePreviewZoom::Command::ZoomOut);
  EXPECT_DOUBLE_EQ(zoom.scale(), 1);
  EXPECT_EQ(zoom.offset(), QPointF());
  // At the fitted size there is nothing to pan: the scroll reports false and the drag leaves the
  // offset at zero.
  EXPECT_FALSE(zoom.scrollPan({5, 5}));
  zoom.endDrag({50, 50});
  EXPECT_EQ(zoom.offset(), QPointF());

  struct Pinch {
    double from;
    double magnification;
    double expected;
  };
  // The scale is held between 1 and 5: 1 * 0.5 comes back as 1 and 4.5 * 1.25 = 5.625 as 5, while
  // 2 * 1.5 = 3 is kept. A result as close to 1 as 1.0005 becomes exactly 1.
  for (const Pinch& p : QList<Pinch>{{1, 1.0005, 1}, {1, 0.5, 1}, {4.5, 1.25, 5}, {2, 1.5, 3}}) {
    zoom.reset();
    // A pinch multiplies the current scale, so after the reset to 1 this first pinch sets the
    // starting scale for the second.
    zoom.endPinch(p.from);
    zoom.endPinch(p.magnification);
    EXPECT_DOUBLE_EQ(zoom.scale(), p.expected) << p.from << " x " << p.magnification;
  }
  // A picture smaller than the viewport keeps its own size.
  EXPECT_EQ(ImagePreviewZoom::fittedSize({100, 50}, {400, 300}), QSizeF(100, 50));
  // With one side 0 there is no ratio to keep, and both sides become 1, not just the empty one.
  EXPECT_EQ(ImagePreviewZoom::fittedSize({0, 50}, {400, 300}), QSizeF(1, 1));
}

TEST(LinkPreviewRules, OpenInBrowserButton) {
  using S = LinkPreviewRules::State;
  const QUrl page(QStringLiteral("https://shop.example/item?id=3"));
  struct Case {
    const char* label;
    S state;
    QUrl initial;
    bool shows;
  };
  // The state's fields are, in order, the failure text, the address the page ended at and the
  // challenge flag. Any one sign is enough for the button: a sign-in marker in the host, path or
  // query in whatever case, a failure, a challenge, or a move to another host. A move within the
  // host is not a sign, and SHOP.example is the same host as shop.example.
  const QList<Case> cases = {
      {"plain page", {}, page, false},
      {"marker in mixed case in the path", {}, QUrl("https://a.example/SignIn"), true},
      {"marker in the query", {}, QUrl("https://a.example/x?next=SESSION"), true},
      {"marker inside the host", {}, QUrl("https://auth.example/"), true},
      {"failure", {QStringLiteral("timed out")}, page, true},
      {"challenge", {std::nullopt, std::nullopt, true}, page, true},
      {"redirect to another host", {std::nullopt, QUrl("http://localhost/x")}, page, true},
      {"redirect within the host", {std::nullopt, QUrl("https://SHOP.example/other")}, page, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(LinkPreviewRules::shouldShowOpenInBrowserButton(c.state, c.initial), c.shows);
  }
  EXPECT_FALSE(LinkPreviewRules::mayFetch(QUrl("http://127.0.0.1:8080/login")));
  EXPECT_FALSE(LinkPreviewRules::mayFetch(QUrl("file:///etc/passwd")));
  EXPECT_FALSE(LinkPreviewRules::isWebAddress(QUrl("javascript:alert(1)")));
  EXPECT_TRUE(LinkPreviewRules::mayFetch(page));
  // An address without a host has no domain to show, so its whole text is used.
  EXPECT_EQ(LinkPreviewRules::domainText({}, QUrl("mailto:a@b.c")), QStringLiteral("mailto:a@b.c"));
}

// Flattens the specs to their ids, with a star after a disabled one, so that one list comparison
// covers which buttons there are, their order and whether they are enabled.
QStringList ids(const QList<PreviewToolbarActionSpec>& specs) {
  QStringList list;
  for (const PreviewToolbarActionSpec& s : specs)
    list.append(s.isDisabled ? s.id + QLatin1Char('*') : s.id);
  return list;
}

// A redirect into this machine or the local network is followed only while it stays at the
// copied address's own host and port.
TEST(LinkPreviewRules, RedirectsIntoLocalAddresses) {
  using D = LinkPreviewRules::RedirectDecision;
  struct Case {
    const char* copied;
    const char* next;
    D decision;
  };
  const Case cases[] = {
      {"https://a.example/", "https://b.example/x", D::NeedsLookup},
      {"https://a.example/", "https://a.example/x", D::Follow},
      {"https://a.example/", "http://93.184.216.34/", D::Follow},
      {"https://a.example/", "http://127.0.0.1:631/", D::Refuse},
      {"https://a.example/", "http://localhost/", D::Refuse},
      {"https://a.example/", "http://router.localhost/", D::Refuse},
      {"https://a.example/", "http://10.1.2.3/", D::Refuse},
      {"https://a.example/", "http://172.16.0.1/", D::Refuse},
      {"https://a.example/", "http://172.32.0.1/", D::Follow},
      {"https://a.example/", "http://192.168.1.1/", D::Refuse},
      {"https://a.example/", "http://169.254.169.254/latest", D::Refuse},
      {"https://a.example/", "http://0.0.0.0:8080/", D::Refuse},
      {"https://a.example/", "http://[::1]/", D::Refuse},
      {"https://a.example/", "http://[fe80::1]/", D::Refuse},
      {"https://a.example/", "http://[fd00::5]/", D::Refuse},
      {"https://a.example/", "http://[::ffff:127.0.0.1]/", D::Refuse},
      {"https://a.example/", "http://[2001:db8::1]/", D::Follow},
      // The copied address itself is local: its own host and port stay reachable.
      {"http://127.0.0.1:8000/", "http://127.0.0.1:8000/next", D::Follow},
      {"http://127.0.0.1:8000/", "http://localhost:8000/next", D::Follow},
      {"http://127.0.0.1:8000/", "http://127.0.0.1:9000/", D::Refuse},
      {"http://192.168.1.1/", "http://192.168.1.1:80/admin", D::Follow},
      {"http://192.168.1.1/", "http://192.168.1.2/", D::Refuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.copied) + " -> " + c.next);
    EXPECT_EQ(LinkPreviewRules::redirectDecision(QUrl(c.copied), QUrl(c.next)), c.decision);
  }
  // A name is judged by every address it resolves to.
  EXPECT_TRUE(LinkPreviewRules::mayFollowTo({QStringLiteral("93.184.216.34")}));
  // One local address among the results is enough to refuse the name, wherever it stands in the
  // list.
  EXPECT_FALSE(
      LinkPreviewRules::mayFollowTo({QStringLiteral("93.184.216.34"), QStringLiteral("10.0.0.7")}));
  EXPECT_FALSE(
      LinkPreviewRules::mayFollowTo({QStringLiteral("2001:db8::1"), QStringLiteral("::1")}));
}

TEST(LinkPreviewRules, FailuresSaidInTheInterfaceLanguageNamingTheHost) {
  const QUrl page(QStringLiteral("https://www.example.com/a?b=1"));
  struct Case {
    LinkPageFailure failure;
    int status;
    // The source sentence doubles as the lookup key; each %@ takes the next argument.
    const char* key;
    QVariantList arguments;
  } cases[] = {
      {LinkPageFailure::HostNotFound, 0, "找不到服务器 %@。", {"www.example.com"}},
      {LinkPageFailure::Refused, 0, "%@ 拒绝了连接。", {"www.example.com"}},
      {LinkPageFailure::TimedOut, 0, "%@ 没有及时响应。", {"www.example.com"}},
      {LinkPageFailure::Insecure, 0, "无法与 %@ 建立安全连接。", {"www.example.com"}},
      {LinkPageFailure::Other, 404, "%@ 返回了错误（HTTP %@）。", {"www.example.com", "404"}},
      {LinkPageFailure::Other, 0, "无法连接到 %@。", {"www.example.com"}},
  };
  // Only the kind Other looks at the status: 404 gives the sentence with the HTTP code, 0 means no
  // answer came and gives the plain one. The host is named without the path and query of the page.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    const QString text = LinkPreviewRules::failureText(c.failure, page, c.status);
    EXPECT_EQ(text, AppLocalization::currentFormattedString(QString::fromUtf8(c.key), c.arguments));
    // The line above builds its expected text through the same lookup, so this check makes sure
    // that the host really ends up in the sentence.
    EXPECT_TRUE(text.contains(QStringLiteral("www.example.com")));
    // Every table holds its own sentence (none falls back to the source text).
    for (const AppInterfaceLanguage language :
         {AppInterfaceLanguage::English, AppInterfaceLanguage::Japanese,
          AppInterfaceLanguage::French, AppInterfaceLanguage::German})
      EXPECT_NE(AppLocalization::string(QString::fromUtf8(c.key), language),
                QString::fromUtf8(c.key));
  }
}

TEST(PreviewToolbarActions, ListsPerKind) {
  using K = PreviewToolbarContext::Kind;
  // Sets only the kind; the other fields keep their defaults, and each context below changes just
  // what its case is about.
  auto context = [](K kind) {
    PreviewToolbarContext c;
    c.kind = kind;
    return c;
  };
  PreviewToolbarContext text = context(K::Text);
  text.isPinnable = true;
  PreviewToolbarContext smallText = text;
  // 12 is the smallest text size, so the decrease button stays in the list but is disabled.
  smallText.textSize = 12;
  PreviewToolbarContext link = text;
  link.usesEmbeddedLinkPreview = true;
  link.hasLinkURL = true;
  link.allowsLinkTextEditing = false;
  PreviewToolbarContext editing = text;
  editing.isEditing = true;
  PreviewToolbarContext image = context(K::Image);
  image.hasOcrText = true;
  PreviewToolbarContext imageFile = context(K::ImageFile);
  imageFile.isZoomed = true;
  imageFile.hasStoredFile = true;
  PreviewToolbarContext folder = context(K::Folder);
  folder.hasStoredFile = true;
  folder.hasOnOpenFolder = false;
  struct Case {
    const char* label;
    PreviewToolbarContext context;
    QStringList expected;
  };
  // A button that fits the kind but cannot work now is disabled, not removed: zooming out at the
  // fitted size, OCR without text, opening a folder without a handler, or revealing a file that is
  // not stored. Others go entirely: the plain image has no reveal button, a link without text
  // editing loses the size and edit buttons, and editing leaves nothing but cancel.
  const QList<Case> cases = {
      {"text", text, {"decreaseTextSize", "increaseTextSize", "edit", "copy", "pin-item"}},
      {"text at the smallest size",
       smallText,
       {"decreaseTextSize*", "increaseTextSize", "edit", "copy", "pin-item"}},
      {"link without link editing", link, {"copy", "open-in-browser", "pin-item"}},
      {"editing", editing, {"cancel"}},
      {"image",
       image,
       {"zoom-out-image*", "zoom-in-image", "reset-image-viewport*", "ocr", "download", "copy",
        "pin-item"}},
      {"zoomed image file without OCR text",
       imageFile,
       {"zoom-out-image", "zoom-in-image", "reset-image-viewport", "reveal-in-file-manager", "ocr*",
        "download", "copy", "pin-item"}},
      {"folder without an open action", folder, {"reveal-in-file-manager", "open-folder*", "copy"}},
      {"other file", context(K::OtherFile), {"reveal-in-file-manager*", "download", "copy"}},
      {"nothing", context(K::None), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ids(PreviewToolbarActions::actions(c.context)), c.expected);
  }
  EXPECT_EQ(PreviewToolbarActions::steppedTextSize(13, -1), 12);
  EXPECT_EQ(PreviewToolbarActions::steppedTextSize(27, +1), 28);
}

} // namespace
} // namespace olvu
