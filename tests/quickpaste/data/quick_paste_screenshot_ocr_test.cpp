/*
 * Drives the screenshot OCR flow against in-memory hooks. A capture is consumed into an item; the
 * flow then shows the item's stored text or asks for a recognition, which stays open until the
 * test calls its `done`. The answer is written back to the item, if it still exists, and shown in
 * the panel. A second path stores copied text and writes it to the pasteboard. Both paths leave
 * their traces in the rig, which each case builds anew.
 */
#include "foundation/manual_clock.h"
#include "model/clipboard_content_hashing.h"
#include "quickpaste/data/quick_paste_screenshot_ocr.h"

#include <gtest/gtest.h>

#include <QHash>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

// The store, capture, recogniser and pasteboard as the flows see them, recording each call.
struct OCRFlowRig {
  ManualClock clock;
  QHash<QUuid, ClipboardItem> items;
  QList<ClipboardSnapshot> consumed;
  // Makes `consume` refuse the snapshot, though the snapshot is still recorded in `consumed`.
  bool consumeFails = false;
  // One list shared by several hooks, so a test can compare the order of calls between them and
  // not just their number.
  QStringList calls; // suppress:/release:/write:/show:
  int reads = 0;
  // A request held open. The test picks the moment and the order of the answers by calling `done`
  // itself.
  struct Recognition {
    QByteArray data;
    qint64 limit = 0;
    QuickPasteScreenshotOCR::Recognized done;
  };
  QList<Recognition> recognitions;
  std::optional<RunningApplication> source;
  QStringList shown;
  int progressShown = 0;
  // Plays the part of the indexing queue: it changes a new item before the flow gets to see it.
  std::function<void(ClipboardItem&)> queueState;
  // Members are initialised in the order they are declared, so `flow` stays last: its constructor
  // receives the clock and hooks that reach into the members above. Those hooks capture `this`, so
  // a copied rig would still report to the first one.
  QuickPasteScreenshotOCR flow{clock, hooks()};

  QuickPasteScreenshotOCR::Hooks hooks() {
    // Designated initialisers must keep the order in which Hooks declares its fields.
    return {
        .consume = [this](const ClipboardSnapshot& snapshot) -> std::optional<ClipboardItem> {
          consumed << snapshot;
          if (consumeFails) return std::nullopt;
          ClipboardItem item;
          item.plainText = snapshot.plainText;
          item.setContentType(snapshot.contentType);
          // Runs before the insert and the return, so the stored item and the copy handed to the
          // flow agree.
          if (queueState) queueState(item);
          items.insert(item.id, item);
          return item;
        },
        .suppressCapture = [this](const QString& hash) { calls << "suppress:" + hash; },
        .releaseCaptureSuppression = [this](const QString& hash) { calls << "release:" + hash; },
        .item = [this](const QUuid& id) -> std::optional<ClipboardItem> {
          // Hands out a copy: what the flow does to it leaves the store unchanged. Writes go
          // through `updateItem`.
          ++reads;
          const auto found = items.constFind(id);
          return found == items.cend() ? std::nullopt : std::optional(*found);
        },
        .updateItem =
            [this](const QUuid& id, const std::function<void(ClipboardItem&)>& write) {
              // A deleted item gives false and `write` is not called, so a late answer cannot
              // bring the item back.
              const auto found = items.find(id);
              if (found == items.end()) return false;
              write(*found);
              return true;
            },
        .itemsChanged = [this] { calls << "changed"; },
        .recognize =
            [this](const QByteArray& data, qint64 limit, QObject*,
                   QuickPasteScreenshotOCR::Recognized done) {
              // Only queued, not answered, which lets a test look at the state while a recognition
              // is still running.
              recognitions << Recognition{data, limit, std::move(done)};
            },
        .maxOCRImageSizeMB = [] { return qint64(10); },
        .sourceApplication = [this] { return source; },
        .writePasteboardText = [this](const QString& text) { calls << "write:" + text; },
        .showResultPanel = [this](const QString& text) { shown << text; },
        .showRecognitionProgress = [this] { ++progressShown; },
        .ownBundleId = QStringLiteral("com.brinmoor.olvu"),
        .ownDisplayName = QStringLiteral("Olvu")};
  }

  // Call it when exactly one item is stored. The reference points into the hash, so use it before
  // items are added or removed.
  ClipboardItem& onlyItem() {
    EXPECT_EQ(items.size(), 1);
    return items.begin().value();
  }
  // Stores a capture whose item the indexing queue left as `status` with `text`.
  void capture(OCRExtractionStatus status, std::optional<QString> text = std::nullopt) {
    // Captures by value, because the function stays in `queueState` after this call has returned.
    queueState = [status, text](ClipboardItem& item) {
      item.setOcrStatus(status);
      item.ocrText = text;
    };
    flow.storeScreenshotAndOpenOCRInQuickPaste("png-bytes", QStringLiteral("Shot"), std::nullopt,
                                               QStringLiteral("org.app"));
  }
};

TEST(QuickPasteScreenshotOCR, StoredTextShowsAtOnceElseItIsRecognisedAtOnceWithProgress) {
  // Only Ready together with a text skips the recognition; Ready alone is not enough. Stored text
  // is shown as it is, with its spaces: " hi " is not trimmed.
  struct Case {
    const char* name;
    OCRExtractionStatus status;
    std::optional<QString> text;
    QStringList shown; // at once, before any recognition answers
    bool recognises;
  } cases[] = {
      {"stored text", OCRExtractionStatus::Ready, QStringLiteral(" hi "), {" hi "}, false},
      // Whatever the history's queue says of the picture, the user does not wait for it.
      {"queued, pending", OCRExtractionStatus::Pending, std::nullopt, {}, true},
      {"ready without text", OCRExtractionStatus::Ready, std::nullopt, {}, true},
      {"failed", OCRExtractionStatus::Failed, std::nullopt, {}, true},
      {"not queued", OCRExtractionStatus::NotNeeded, std::nullopt, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCRFlowRig rig;
    rig.capture(c.status, c.text);
    // No `done` has been called yet, so whatever is in `shown` came from the capture call itself.
    EXPECT_EQ(rig.shown, c.shown);
    EXPECT_EQ(rig.recognitions.size(), c.recognises ? 1 : 0);
    // The panel says it is reading while the recognition runs.
    EXPECT_EQ(rig.progressShown, c.recognises ? 1 : 0);
  }
}

TEST(QuickPasteScreenshotOCR, TheRecognitionsOutcomeIsStoredAndShown) {
  // `shown` and `storedText` differ on purpose: the panel gets " a b " trimmed to "a b", while the
  // item keeps the spaces. A blank result counts as a failure, like no result at all.
  struct Case {
    const char* name;
    std::optional<OCRResult> result;
    bool deletedMeanwhile;
    QString shown;
    OCRExtractionStatus status;
    std::optional<OCRSourceType> sourceType;
    std::optional<QString> storedText;
  } cases[] = {
      {"image text", OCRResult{QStringLiteral(" a b "), OCRSourceType::Image}, false, "a b",
       OCRExtractionStatus::Ready, OCRSourceType::Image, QStringLiteral(" a b ")},
      {"pdf text", OCRResult{QStringLiteral("p"), OCRSourceType::Pdf}, false, "p",
       OCRExtractionStatus::Ready, OCRSourceType::Pdf, QStringLiteral("p")},
      {"blank", OCRResult{QStringLiteral("  "), OCRSourceType::Pdf}, false, "",
       OCRExtractionStatus::Failed, OCRSourceType::Image, std::nullopt},
      {"none", std::nullopt, false, "", OCRExtractionStatus::Failed, OCRSourceType::Image,
       std::nullopt},
      {"deleted meanwhile", OCRResult{QStringLiteral(" kept "), OCRSourceType::Image}, true, "kept",
       OCRExtractionStatus::Pending, OCRSourceType::Image, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCRFlowRig rig;
    // Starts from Failed without text, so the flow has to ask for a recognition.
    rig.capture(OCRExtractionStatus::Failed, std::nullopt);
    ASSERT_EQ(rig.recognitions.size(), 1);
    EXPECT_EQ(rig.recognitions[0].data, "png-bytes");
    // The hook gives the limit in megabytes and the recogniser gets bytes: 10 becomes 10485760.
    EXPECT_EQ(rig.recognitions[0].limit, 10 * 1048576);
    // A copy, since the store may be emptied below. Its status has already gone from Failed to
    // Pending, before any answer.
    const ClipboardItem marked = rig.onlyItem();
    EXPECT_EQ(marked.ocrStatus(), OCRExtractionStatus::Pending);
    const QUuid id = marked.id;
    // Empties the store while the recognition is open. The text must still reach the panel.
    if (c.deletedMeanwhile) rig.items.clear();
    rig.recognitions[0].done(c.result);
    // A failure also reaches the panel, as one empty string, so the list has one entry in each
    // case.
    EXPECT_EQ(rig.shown, QStringList{c.shown});
    if (c.deletedMeanwhile) {
      EXPECT_TRUE(rig.items.isEmpty());
      // Nothing is left to compare, so the stored columns of this case are not read.
      continue;
    }
    const ClipboardItem& item = rig.items[id];
    EXPECT_EQ(item.ocrStatus(), c.status);
    // The type follows the result only when there is text: the blank Pdf result leaves Image in
    // place.
    EXPECT_EQ(item.ocrSourceType(), c.sourceType);
    EXPECT_EQ(item.ocrText, c.storedText);
    // The extraction time is set exactly when a text was stored; a failure leaves it empty.
    EXPECT_EQ(item.ocrExtractedAt.has_value(), c.storedText.has_value());
    // Matches the two states the item goes through, Pending and then the outcome.
    EXPECT_EQ(rig.calls.count("changed"), 2);
  }
}

TEST(QuickPasteScreenshotOCR, ACaptureIsStoredAsAScreenshotItemAndSuppressedOnce) {
  OCRFlowRig rig;
  // The capture below names no bundle id, so it has to come from this application. The display
  // name does not: the part of the title before the underscore, "Safari", wins over "Front".
  rig.source = RunningApplication{.identity = {.bundleId = "org.front", .name = "Front"}};
  rig.flow.storeScreenshotAndOpenOCRInQuickPaste("img", QStringLiteral("  Safari_Screenshot "),
                                                 std::nullopt, std::nullopt);
  ASSERT_EQ(rig.consumed.size(), 1);
  const ClipboardSnapshot& snapshot = rig.consumed[0];
  EXPECT_EQ(snapshot.contentType, ClipboardContentType::Image);
  EXPECT_EQ(snapshot.origin, ClipboardCaptureOrigin::Screenshot);
  // The title loses its outer spaces before it becomes the item's text.
  EXPECT_EQ(snapshot.plainText, "Safari_Screenshot");
  EXPECT_EQ(snapshot.appName, "Safari");
  EXPECT_EQ(snapshot.appBundleId, "org.front");
  EXPECT_EQ(snapshot.contentHash, ClipboardContentHashing::bytesHash("img"));
  // Suppression is keyed by the hash of the image bytes and has to be the first call recorded,
  // ahead of any change notice.
  EXPECT_EQ(rig.calls.first(), "suppress:" + snapshot.contentHash);

  // Nothing stored: no suppression, no panel, however long one waits.
  OCRFlowRig refused;
  refused.consumeFails = true;
  refused.flow.storeScreenshotAndOpenOCRInQuickPaste("img", QString(), std::nullopt,
                                                     QStringLiteral("org.app"));
  refused.clock.advance(10s);
  EXPECT_TRUE(refused.calls.isEmpty());
  EXPECT_TRUE(refused.shown.isEmpty());
  EXPECT_TRUE(refused.recognitions.isEmpty());
}

TEST(QuickPasteScreenshotOCR, ANewerCaptureTakesThePanelFromAnOlderOneStillWaiting) {
  OCRFlowRig rig;
  rig.flow.storeScreenshotAndOpenOCRInQuickPaste("first", QStringLiteral("A"), std::nullopt,
                                                 QStringLiteral("org.app"));
  rig.flow.storeScreenshotAndOpenOCRInQuickPaste("second", QStringLiteral("B"), std::nullopt,
                                                 QStringLiteral("org.app"));
  ASSERT_EQ(rig.recognitions.size(), 2);
  // Answers in reverse order, so the older result arrives when the panel already belongs to the
  // newer capture.
  rig.recognitions[1].done(OCRResult{QStringLiteral("new"), OCRSourceType::Image});
  rig.recognitions[0].done(OCRResult{QStringLiteral("old"), OCRSourceType::Image});
  EXPECT_EQ(rig.shown, QStringList{"new"});
  // The older text is still stored on its item.
  QStringList stored;
  for (const ClipboardItem& item : rig.items)
    stored << item.ocrText.value_or(QString());
  // QHash iterates in no fixed order, so the texts are sorted before comparing.
  stored.sort();
  EXPECT_EQ(stored, (QStringList{"new", "old"}));
}

TEST(QuickPasteScreenshotOCR, CopiedTextIsStoredThenWrittenOrNothingHappens) {
  // Blank text and a refused store both return false. With no source application the item is
  // credited to the app's own bundle id and name.
  struct Case {
    const char* name;
    QString text;
    bool consumeFails;
    std::optional<RunningApplication> source;
    bool copied;
    std::optional<QString> bundleId;
    std::optional<QString> appName;
  } cases[] = {
      {"blank", QStringLiteral(" \n "), false, std::nullopt, false, {}, {}},
      {"not stored", QStringLiteral("x"), true, std::nullopt, false, {}, {}},
      {"own application", QStringLiteral(" Hi "), false, std::nullopt, true,
       QStringLiteral("com.brinmoor.olvu"), QStringLiteral("Olvu")},
      {"source application", QStringLiteral("Hi"), false,
       RunningApplication{.identity = {.bundleId = "org.front", .name = "Front"}}, true,
       QStringLiteral("org.front"), QStringLiteral("Front")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OCRFlowRig rig;
    rig.consumeFails = c.consumeFails;
    rig.source = c.source;
    EXPECT_EQ(rig.flow.copyOCRTextToClipboardAndStore(c.text), c.copied);
    EXPECT_EQ(rig.calls.filter("write:").size(), c.copied ? 1 : 0);
    if (!c.copied) {
      // Checks only writes and suppressions for a refused copy; whether a release was recorded is
      // left open.
      EXPECT_TRUE(rig.calls.filter("suppress:").isEmpty());
      continue;
    }
    const ClipboardSnapshot& snapshot = rig.consumed.last();
    const QString hash = ClipboardContentHashing::stableTextHash(c.text);
    // Compares the whole list, so order counts: an earlier suppression of this hash is released, a
    // new one is set, and only then is the text written. Spaces around " Hi " survive in the hash
    // and in the written text.
    EXPECT_EQ(rig.calls, (QStringList{"release:" + hash, "suppress:" + hash, "write:" + c.text}));
    EXPECT_EQ(snapshot.plainText, c.text);
    EXPECT_EQ(snapshot.content, c.text.toUtf8());
    EXPECT_EQ(snapshot.origin, ClipboardCaptureOrigin::Manual);
    EXPECT_EQ(snapshot.appBundleId, c.bundleId);
    EXPECT_EQ(snapshot.appName, c.appName);
  }
}

} // namespace
} // namespace olvu::test
