#include "history/clipboard_store_fixture.h"

#include "capture/raster_image_encoding.h"
#include "history/deferred_image_encoding.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace olvu {
namespace {

using test::ClipboardStoreFixture;
using test::waitUntil;

// Noise over a gradient, as PNG: its HEIC is far smaller.
QByteArray grainyPng() {
  QImage image(400, 300, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const int grain = int(random.bounded(24));
      image.setPixel(x, y, qRgb(x / 2 + grain, y / 2 + grain, 120 + grain));
    }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

struct EncodingHarness {
  explicit EncodingHarness(ClipboardStoreFixture& store) : store(store) {}
  std::unique_ptr<DeferredImageEncoding> make() {
    DeferredImageEncoding::Hooks hooks;
    hooks.compress = [] { return true; };
    hooks.container = store.container;
    hooks.rowSavedOnStoreExecutor = [this](qint64 row) { savedRows.append(row); };
    hooks.encoded = [this](const QUuid& id) { encoded.append(id); };
    return std::make_unique<DeferredImageEncoding>(*store.preferences, hooks);
  }
  QStringList pendingIds() const {
    return store.preferences->stringList(QString::fromLatin1(DeferredImageEncoding::kPendingKey))
        .value_or(QStringList());
  }
  StoredClipboardItem addPicture(const QUuid& id, const QByteArray& bytes) {
    ClipboardItemValues values;
    values.id = id;
    values.content = bytes;
    values.contentType = ClipboardContentType::Image;
    values.plainText = QStringLiteral("Image · copied");
    values.contentHash = QStringLiteral("hash-of-the-copied-bytes");
    return store.add(values);
  }

  ClipboardStoreFixture& store;
  QList<qint64> savedRows;
  QList<QUuid> encoded;
};

// A picture stored as copied is encoded afterwards and written back in place; its id is kept
// in the user defaults until then, so a run that ends first leaves it to the next one.
TEST(DeferredImageEncodingTest, APictureStoredAsCopiedIsEncodedAndItsIdKeptUntilThen) {
  ClipboardStoreFixture store;
  EncodingHarness h(store);
  const QByteArray png = grainyPng();
  const StoredClipboardItem picture = h.addPicture(test::itemId(1), png);
  const StoredClipboardItem text = store.add({.id = test::itemId(2),
                                              .content = QByteArray("words"),
                                              .plainText = QStringLiteral("words"),
                                              .contentHash = QStringLiteral("text-hash")});
  const QString gone = test::itemId(3).toString(QUuid::WithoutBraces);

  // A run that quit before its work ended: its ids wait in the user defaults.
  store.preferences->set(QString::fromLatin1(DeferredImageEncoding::kPendingKey),
                         QStringList{test::itemId(1).toString(QUuid::WithoutBraces),
                                     test::itemId(2).toString(QUuid::WithoutBraces), gone});
  auto encoding = h.make();
  EXPECT_TRUE(encoding->isIdle()); // nothing runs before the start asks for it
  encoding->resumePending();
  ASSERT_TRUE(waitUntil([&] { return encoding->isIdle(); }, std::chrono::seconds(60)));

  const std::optional<ClipboardItem> stored = store.find(test::itemId(1));
  ASSERT_TRUE(stored);
  EXPECT_EQ(RasterImageEncoding::contentType(stored->content), QStringLiteral("image/heic"));
  EXPECT_LT(stored->content.size(), png.size());
  EXPECT_EQ(stored->contentByteCount, stored->content.size());
  EXPECT_TRUE(stored->plainText.startsWith(QStringLiteral("Image · ")));
  // The hash of the bytes as copied stays: the same picture copied again finds the item.
  EXPECT_EQ(stored->contentHash, QStringLiteral("hash-of-the-copied-bytes"));
  EXPECT_EQ(h.savedRows, QList<qint64>{picture.objectID});
  EXPECT_EQ(h.encoded, QList<QUuid>{test::itemId(1)});
  // The text and the item that is gone are dropped untouched; nothing is left pending.
  EXPECT_EQ(store.find(test::itemId(2))->content, QByteArray("words"));
  EXPECT_TRUE(h.pendingIds().isEmpty());

  // A picture stored now is kept pending while its encoding runs, and done after it.
  const StoredClipboardItem later = h.addPicture(test::itemId(4), png);
  encoding->encodeLater(test::itemId(4));
  EXPECT_EQ(h.pendingIds(), QStringList{test::itemId(4).toString(QUuid::WithoutBraces)});
  ASSERT_TRUE(waitUntil([&] { return encoding->isIdle(); }, std::chrono::seconds(60)));
  EXPECT_EQ(RasterImageEncoding::contentType(store.find(test::itemId(4))->content),
            QStringLiteral("image/heic"));
  EXPECT_TRUE(h.pendingIds().isEmpty());
  (void)text;
  (void)later;
}

} // namespace
} // namespace olvu
