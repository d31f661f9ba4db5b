/*
 * Runs pinning of clipboard items against a rig that records what happens instead of opening real
 * windows. A pin request for a picture goes to a worker pool for decoding, and land() then waits
 * for the worker and delivers the posted result on the test's thread. After that the tests compare
 * the recorded pin calls, hide reasons and decoding threads. The last test covers dragging a card
 * out of the panel, driven by the rig's clock.
 */
#include "foundation/worker_pool.h"
#include "quick_paste_panel_flows_fixture.h"
#include "quickpaste/data/quick_paste_pinning.h"
#include "support/solid_image.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace olvu::test {
namespace {

// The pinning member is declared last so that it is built after the pool and lists its callbacks
// use, and destroyed before them.
struct PinRig : QuickPastePanelFlowsRig {
  PinRig()
      : pinning(*context,
                {.previewImage = [this](const ClipboardItem& item) -> std::optional<QImage> {
                   // Runs on the decoding thread without a lock, so tests set loadable before
                   // pinning and read decodedOn only after land().
                   decodedOn << QThread::currentThread();
                   if (!loadable) return std::nullopt;
                   Q_UNUSED(item);
                   // The size is fixed whatever the item holds, so "pinImage(30x20)" in the calls
                   // shows that the picture came from this callback and not from the 3x3 stored
                   // bytes.
                   return solidImage(30, 20);
                 },
                 .hidePanel = [this](const QString& reason) { hides << reason; },
                 .showPinFailed = [this] { hides << "banner"; },
                 .pool = &pool}) {}
  // The picture decoded on the pool and its window, if any, come.
  void land() {
    // The order matters: events sent before the pool is idle could miss a result the worker has
    // yet to post.
    pool.waitForIdle();
    QCoreApplication::sendPostedEvents();
  }
  ClipboardItem file(const QString& name) {
    QFile out(dir.file(name));
    // ASSERT_TRUE cannot be used here, since it returns void from a function that returns an item.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    ClipboardItem item;
    item.setContentType(ClipboardContentType::File);
    item.filePath = out.fileName();
    return item;
  }
  TempDir dir;
  WorkerPool pool{{.name = QStringLiteral("pinning"), .maxThreads = 1}};
  bool loadable = true;
  QList<QThread*> decodedOn;
  QStringList hides;
  QuickPastePinning pinning;
};

TEST(QuickPastePinning, WhatAnItemPinsAs) {
  struct Case {
    const char* name;
    ClipboardContentType type;
    const char* fileName; // file items only
    bool loadable;
    // The failure banner is recorded in the same list as the hide reasons, so {"banner"} also
    // proves that the panel was not asked to hide.
    QStringList pins, hides;
    bool offered; // by ⌘H and the card menu, from the card alone
  } cases[] = {
      {"text",
       ClipboardContentType::Text,
       nullptr,
       false,
       {"pinItem"},
       {"quickpaste-pin-item"},
       true},
      {"image",
       ClipboardContentType::Image,
       nullptr,
       true,
       {"pinImage(30x20)"},
       {"quickpaste-pin-item"},
       true},
      // A picture that cannot be read says so.
      {"unloadable image", ClipboardContentType::Image, nullptr, false, {}, {"banner"}, true},
      {"image file",
       ClipboardContentType::File,
       "shot.png",
       true,
       {"pinImage(30x20)"},
       {"quickpaste-pin-item"},
       true},
      {"other file", ClipboardContentType::File, "notes.pdf", true, {}, {}, false},
      {"code", ClipboardContentType::Code, nullptr, false, {}, {}, false},
  };
  for (const Case& c : cases) {
    // A fresh rig for each case starts with empty records, so calls from one case cannot leak into
    // the next.
    PinRig rig;
    rig.loadable = c.loadable;
    ClipboardItem item;
    if (c.fileName) {
      item = rig.file(QString::fromLatin1(c.fileName));
    } else {
      item.setContentType(c.type);
      item.content = "stored";
    }
    // The offer looks only at type and file name, so an unreadable image is still offered and
    // fails later, at decoding.
    EXPECT_EQ(
        QuickPastePinning::mayPinOnScreen(
            c.type, c.fileName ? std::optional(QString::fromLatin1(c.fileName)) : std::nullopt),
        c.offered)
        << c.name;
    rig.pinning.pinQuickPasteItem(item, std::nullopt);
    rig.land();
    EXPECT_EQ(rig.siblings.calls, c.pins) << c.name;
    EXPECT_EQ(rig.hides, c.hides) << c.name;
    if (!c.pins.isEmpty()) {
      // No frame was passed to the pin call, so the panel's own frame is used instead.
      EXPECT_EQ(rig.siblings.pinFrame, rig.panel.frameRect) << c.name;
    }
  }
}

TEST(QuickPastePinning, APinnedImageOffersItsStoredBytesForSaving) {
  PinRig rig;
  ClipboardItem item;
  item.setContentType(ClipboardContentType::Image);
  item.content = solidPngBytes(3, 3);
  rig.pinning.pinQuickPasteImage(item, QRectF(1, 2, 3, 4));
  rig.land();
  // Stops the test here when there is no payload, as the next lines dereference it.
  ASSERT_TRUE(rig.siblings.pinPayload);
  // Saving offers the original 3x3 PNG bytes, not the 30x20 decoded picture on show.
  EXPECT_EQ(rig.siblings.pinPayload->data, item.content);
  EXPECT_TRUE(rig.siblings.pinPayload->suggestedFilename->endsWith(".png"));
  EXPECT_EQ(rig.siblings.pinFrame, QRectF(1, 2, 3, 4));
  rig.loadable = false;
  rig.pinning.pinQuickPasteImage(item, std::nullopt);
  rig.land();
  EXPECT_EQ(rig.hides.last(), "banner");
}

// A picture is decoded once, on a worker, and its window comes when it lands unless it is no
// longer wanted then; nothing shows before.
TEST(QuickPastePinning, APictureIsDecodedOnceOffTheGuiThreadAndPinnedOnlyIfStillWanted) {
  const struct Case {
    const char* name;
    bool wantedWhenItLands;
  } cases[] = {{"still wanted", true}, {"no longer wanted", false}};
  for (const Case& c : cases) {
    PinRig rig;
    ClipboardItem item;
    item.setContentType(ClipboardContentType::Image);
    item.content = solidPngBytes(3, 3);
    bool wanted = true;
    rig.pinning.pinQuickPasteItem(item, std::nullopt, [&wanted] { return wanted; });
    // Changed after the pin call returns but before land() delivers the result, so a check made
    // only at call time would wrongly pin in the second case.
    wanted = c.wantedWhenItLands;
    rig.land();
    // Holds for both cases: losing interest does not cancel the decoding, it only drops the
    // result, with neither a hide nor a banner.
    ASSERT_EQ(rig.decodedOn.size(), 1) << c.name;
    EXPECT_NE(rig.decodedOn.first(), QCoreApplication::instance()->thread()) << c.name;
    EXPECT_EQ(rig.siblings.calls,
              c.wantedWhenItLands ? QStringList{"pinImage(30x20)"} : QStringList())
        << c.name;
    EXPECT_EQ(rig.hides, c.wantedWhenItLands ? QStringList{"quickpaste-pin-item"} : QStringList())
        << c.name;
  }
}

TEST(QuickPastePinning, ACardDragFloatsThePanelAndOrdersItOutWhileItLasts) {
  struct Case {
    const char* name;
    bool endsEarly;
    bool orderedOut;
  } cases[] = {{"drag goes on", false, true}, {"drag ended within 0.05 s", true, false}};
  for (const Case& c : cases) {
    PinRig rig;
    rig.flows->showQuickPastePanel();
    rig.pinning.beginQuickPasteCardExternalDrag();
    rig.pinning.beginQuickPasteCardExternalDrag(); // a second drag keeps the first level
    // Had the second call saved again, it would have stored Floating and lost the level to go back
    // to.
    EXPECT_EQ(rig.panel.savedDragLevel, QuickPasteWindowLevel::Above) << c.name;
    EXPECT_EQ(rig.panel.windowLevel, QuickPasteWindowLevel::Floating) << c.name;
    // Clearing the saved level is how the test marks the drag as over before the delay runs out.
    if (c.endsEarly) rig.panel.savedDragLevel.reset();
    rig.preview.visible = true;
    // The delayed step hides the preview in both cases, but takes the panel off screen only if a
    // drag level is still saved.
    rig.clock.advance(50ms);
    EXPECT_FALSE(rig.preview.visible) << c.name;
    EXPECT_EQ(!rig.panel.visible, c.orderedOut) << c.name;
    // Being ordered out for a drag is kept apart from being hidden: the panel is off screen yet
    // still counts as open.
    EXPECT_FALSE(rig.panel.logicallyHidden) << c.name;
  }
}

} // namespace
} // namespace olvu::test
