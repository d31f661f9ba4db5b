/*
 * Lets controller tests run against window doubles that implement the production interfaces
 * without putting anything on screen. The code under test drives them through the overridden
 * methods, while the test plays the window's side with calls such as moveTo() or closeFromInside()
 * and reads or presets the public fields. The template base carries the visibility, frame, level
 * and call log that the concrete doubles share. Handlers run synchronously, after the fields have
 * changed, so a handler that queries the window sees the new state. A log belongs to one window,
 * so it can't show the order of calls made on two different windows.
 */
#pragma once

#include "quickpaste/data/ocr_result_panel_controller.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_panel_controller.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_panel_controller.h"

#include <QStringList>

namespace olvu {

// In-memory QuickPaste windows for controller tests: each keeps the state its calls imply and
// records the calls in `calls` ("show(1320x211.667)", "hideMountedWindow(quick-paste)"...),
// so a test checks both what happened and in which order.
template <class Interface> class RecordingQuickPasteWindow : public Interface {
public:
  bool isVisible() const override { return visible; }
  QRectF frame() const override { return frameRect; }
  std::optional<DisplayInfo> screen() const override { return display; }
  QuickPasteWindowLevel level() const override { return windowLevel; }
  // The level is logged as the enum's number, so an expected string has to use int(level) as well.
  void setLevel(QuickPasteWindowLevel level) override {
    windowLevel = level;
    calls << QStringLiteral("setLevel(%1)").arg(int(level));
  }

  bool visible = false;
  QRectF frameRect;
  // No method here assigns it, not even a show(): screen() stays empty until the test sets a
  // display.
  std::optional<DisplayInfo> display;
  QuickPasteWindowLevel windowLevel = QuickPasteWindowLevel::Normal;
  QStringList calls;
};

class RecordingQuickPastePanelController final
    : public RecordingQuickPasteWindow<QuickPastePanelController> {
public:
  QString panelIdentifier() const override { return QStringLiteral("quick-paste"); }
  quint32 windowId() const override { return id; }
  bool isLogicallyHidden() const override { return logicallyHidden; }
  QDateTime suppressDismissUntil() const override { return dismissSuppressedUntil; }
  // This setter and the ones down to setFrameChangeHandler() only store their value. They add
  // nothing to `calls`, so a test checks them through the fields and its expected call lists leave
  // them out.
  void setSuppressDismissUntil(const QDateTime& until) override { dismissSuppressedUntil = until; }
  std::optional<QuickPasteWindowLevel> levelBeforeCardExternalDrag() const override {
    return savedDragLevel;
  }
  void setLevelBeforeCardExternalDrag(std::optional<QuickPasteWindowLevel> level) override {
    savedDragLevel = level;
  }
  void setInteractionLocked(bool locked) override { interactionLocked = locked; }
  void setDismissHandler(DismissHandler handler) override { dismiss = std::move(handler); }
  void setFrameChangeHandler(FrameChangeHandler handler) override {
    frameChanged = std::move(handler);
  }

  // The height is written with six significant digits, so 635.0 / 3 appears as 211.667 and
  // expected strings stay short. Without a size the frame keeps the one it had, and the log reads
  // "show()".
  void show(std::optional<QSizeF> contentSize) override {
    calls << (contentSize ? QStringLiteral("show(%1x%2)")
                                .arg(contentSize->width())
                                .arg(contentSize->height(), 0, 'g', 6)
                          : QStringLiteral("show()"));
    // QRectF::setSize keeps the top left corner, so a position set before the showing survives it.
    if (contentSize) frameRect.setSize(*contentSize);
    visible = true;
    logicallyHidden = false;
    monitorsInstalled = true;
    // Reported last, so the handler already finds the panel visible, not logically hidden and with
    // its monitors installed.
    if (frameChanged) frameChanged(display, frameRect);
  }
  // First half of a two-step hide: the panel counts as hidden at once, but `visible` stays true
  // until finishMountedHide(). The identifier is only logged; it selects nothing.
  void hideMountedWindow(const QString& identifier) override {
    calls << QStringLiteral("hideMountedWindow(%1)").arg(identifier);
    logicallyHidden = true;
  }
  // Ends any mounted hide in progress too: with logicallyHidden cleared, a later
  // finishMountedHide() changes nothing.
  void hideAndOrderOutImmediately() override {
    calls << QStringLiteral("hideAndOrderOutImmediately");
    logicallyHidden = false;
    visible = false;
    monitorsInstalled = false;
  }
  // Touches visibility alone; logicallyHidden and monitorsInstalled keep their values, unlike in
  // hideAndOrderOutImmediately().
  void orderOut() override {
    calls << QStringLiteral("orderOut");
    visible = false;
  }
  void orderFront() override { calls << QStringLiteral("orderFront"); }
  // Resizes without calling the frame handler, whereas show() and moveTo() do call it.
  void setContentSize(const QSizeF& size) override {
    calls
        << QStringLiteral("setContentSize(%1x%2)").arg(size.width()).arg(size.height(), 0, 'g', 6);
    frameRect.setSize(size);
  }
  void removeKeyMonitor() override { calls << QStringLiteral("removeKeyMonitor"); }
  // Clears the flag that show() sets. Removing the key monitor is only logged, so
  // monitorsInstalled says nothing about that one.
  void removeMouseMonitors() override {
    calls << QStringLiteral("removeMouseMonitors");
    monitorsInstalled = false;
  }

  // What the window itself would do: ask to be dismissed, report a move.
  void requestDismiss(const QString& reason) {
    // The panel doesn't hide itself here: what follows a dismiss request is up to the handler, and
    // without one the request is dropped.
    if (dismiss) dismiss(reason);
  }
  void moveTo(const QRectF& frame) {
    frameRect = frame;
    if (frameChanged) frameChanged(display, frameRect);
  }
  // The delayed order-out of a mounted hide comes due.
  void finishMountedHide() {
    // A show() in the meantime has cleared logicallyHidden, so an order-out that comes due late
    // leaves the reopened panel visible.
    if (logicallyHidden) visible = false;
  }

  quint32 id = 0x4200001;
  bool logicallyHidden = false;
  bool interactionLocked = false;
  bool monitorsInstalled = false;
  QDateTime dismissSuppressedUntil;
  std::optional<QuickPasteWindowLevel> savedDragLevel;
  DismissHandler dismiss;
  FrameChangeHandler frameChanged;
};

class RecordingQuickPasteFullscreenBrowserPanelController final
    : public RecordingQuickPasteWindow<QuickPasteFullscreenBrowserPanelController> {
public:
  void show(const std::optional<DisplayInfo>& screen, QuickPastePanelController* parentPanel,
            std::function<void()> closeHandler) override {
    calls << QStringLiteral("show(%1)").arg(screen ? screen->name : QStringLiteral("none"));
    shownOn = screen;
    // Kept as a plain pointer for comparison and not owned. hide() leaves it and shownOn in place,
    // so a test can still read them afterwards.
    parent = parentPanel;
    onClose = std::move(closeHandler);
    visible = true;
  }
  // Drops the close handler without running it: a hide asked for by the controller must not be
  // reported back as a close by the user.
  void hide(bool animated) override {
    calls << QStringLiteral("hide(%1)").arg(animated ? "animated" : "at once");
    visible = false;
    onClose = nullptr;
  }
  // The user closes the browser from inside it.
  void closeFromInside() {
    visible = false;
    // The handler is moved out before it runs, so it fires at most once and may itself call hide()
    // or show(). A handler installed by such a show() is kept, and the running one isn't destroyed
    // under its own feet.
    if (auto handler = std::exchange(onClose, nullptr)) handler();
  }

  std::optional<DisplayInfo> shownOn;
  QuickPastePanelController* parent = nullptr;
  std::function<void()> onClose;
};

class RecordingOCRResultPanelController final
    : public RecordingQuickPasteWindow<OCRResultPanelController> {
public:
  OCRResultPanelContent currentContent() const override { return content; }
  // Replaces the content without showing the panel; only presentPanelNow() makes it visible.
  void configureContent(const OCRResultPanelContent& newContent) override {
    calls << QStringLiteral("configureContent");
    content = newContent;
  }
  void setPanelFrame(const QRectF& frame) override {
    calls << QStringLiteral("setPanelFrame");
    frameRect = frame;
  }
  void presentPanelNow() override {
    calls << QStringLiteral("presentPanelNow");
    visible = true;
  }
  // Content and frame outlive the hide, so currentContent() still returns the last configured
  // value.
  void hide() override {
    calls << QStringLiteral("hide");
    visible = false;
  }

  OCRResultPanelContent content;
};

class RecordingQuickPasteImagePreviewPanelController final
    : public RecordingQuickPasteWindow<QuickPasteImagePreviewPanelController> {
public:
  std::optional<QUuid> previewedItemID() const override { return previewed; }
  void hide() override {
    calls << QStringLiteral("hide");
    previewed.reset();
    visible = false;
    // The recognition panel goes down with the preview. That call lands in ocr.calls, not in this
    // window's log, and is recorded even if the panel wasn't visible.
    ocr.hide();
  }
  OCRResultPanelController& ocrResultController() override { return ocr; }

  // No method here fills it; a test assigns it to pretend that a preview is open, and hide()
  // clears it.
  std::optional<QUuid> previewed;
  RecordingOCRResultPanelController ocr;
};

} // namespace olvu
