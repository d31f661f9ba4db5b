/*
 * Runs the screenshot editor's window: it builds the canvas, toolbar, size bar, text inputs and
 * optional translation around one shared EditorState, and turns keys and toolbar actions into
 * edits or into an ending. Each change of the state comes back through its changed() signal, which
 * lays out the chrome and syncs the inputs. Endings render the crop asynchronously and then hand
 * the image to a request callback or write it to a file. finishing_ keeps a second ending from
 * starting while one is under way, and notifiedClose_ keeps onClose to one call.
 */
#include "screenshot/editor/editor_window.h"

#include "foundation/app_localization.h"
#include "foundation/clock.h"
#include "foundation/worker_pool.h"
#include "model/hot_key_option.h"
#include "platform/panel_window_system.h"
#include "screenshot/editor/annotation_hit_test.h"
#include "screenshot/editor/editor_canvas.h"
#include "screenshot/editor/editor_cursors.h"
#include "screenshot/editor/editor_fonts.h"
#include "screenshot/editor/editor_geometry.h"
#include "screenshot/editor/editor_keys.h"
#include "screenshot/editor/editor_render.h"
#include "screenshot/editor/editor_size_bar.h"
#include "screenshot/editor/editor_state.h"
#include "screenshot/editor/editor_translation_overlay.h"
#include "ui/modal_dialogs.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

namespace olvu {

namespace {

// The caller's handle does not own the window, which deletes itself on close. The QPointer turns
// null then, so a handle kept longer does nothing and reports an empty frame.
class EditorHandle final : public ScreenshotEditor {
public:
  explicit EditorHandle(ScreenshotEditorWindow* window) : window_(window) {}
  void makeKeyAndOrderFront() override {
    if (window_) window_->present();
  }
  QRectF frame() const override { return window_ ? QRectF(window_->geometry()) : QRectF(); }

private:
  QPointer<ScreenshotEditorWindow> window_;
};

// Encodes and writes the PNG; the error text, or none when the file is written.
std::optional<QString> writePng(const QImage& image, const QString& path) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  // Encoding into memory first means a failed encode never touches the destination.
  if (!image.save(&buffer, "PNG")) return QStringLiteral("PNG");
  // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed write
  // leaves an existing file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit())
    return file.errorString();
  return std::nullopt;
}

} // namespace

ScreenshotEditorWindow::ScreenshotEditorWindow(ScreenshotEditorRequest request,
                                               EditorWindowServices services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), request_(std::move(request)),
      services_(services) {
  // close() therefore also destroys the window, so work that has to run after closing must not
  // depend on it.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Olvu Screenshot"));
  setGeometry(request_.windowFrame.toAlignedRect());
  state_ = std::make_unique<EditorState>(request_.image, request_.selection, request_.display);
  if (services_.clock) state_->clock = services_.clock;
  canvas_ = new EditorCanvas(*state_, this);
  canvas_->setGeometry(rect());
  toolbar_ = new EditorToolbar(*state_, services_.clock ? *services_.clock : Clock::system(),
                               editorToolbarActions(services_.canTranslate), this);
  // Any scheme other than light counts as dark, here and for the translation overlay.
  toolbar_->setDark(request_.colorScheme != ScreenshotColorScheme::light);
  toolbar_->onAction = [this](EditorToolbarAction a) { runAction(a); };
  sizeBar_ = new EditorSizeBar(*state_, this);
  // The size fields' Return and Esc go to the editor's keys first.
  sizeBar_->widthField().installEventFilter(this);
  sizeBar_->heightField().installEventFilter(this);
  textInput_ = new QPlainTextEdit(this);
  textInput_->setFrameShape(QFrame::NoFrame);
  textInput_->document()->setDocumentMargin(0);
  textInput_->setContentsMargins(0, 4, 0, 4);
  textInput_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textInput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textInput_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  textInput_->setStyleSheet(QStringLiteral("background: transparent;"));
  textInput_->viewport()->setAutoFillBackground(false);
  textInput_->installEventFilter(this);
  textInput_->hide();
  connect(textInput_, &QPlainTextEdit::textChanged, this, [this] {
    // Text put in by syncTextInput() would otherwise come back as if it had been typed.
    if (syncingText_) return;
    state_->setTextDraft(textInput_->toPlainText());
  });
  // Translation needs all three services; without them both pointers stay null, and the code that
  // uses them checks for that.
  if (services_.canTranslate && services_.translation.translator && services_.pool) {
    Clock& clock = services_.clock ? *services_.clock : Clock::system();
    translation_ = new EditorTranslation(services_.translation, *services_.pool, clock, this);
    const bool reduceMotion =
        services_.windowSystem && services_.windowSystem->prefersReducedMotion();
    translationOverlay_ = new EditorTranslationOverlay(
        *translation_, request_.colorScheme != ScreenshotColorScheme::light, reduceMotion, this);
    // Connected after the overlay's own slot, which Qt therefore calls first: the overlay raises
    // itself, then layoutChrome() lifts the toolbar and size bar back over it.
    connect(translation_, &EditorTranslation::changed, this, [this] {
      toolbar_->setTranslationActive(translation_->isActive());
      layoutChrome();
    });
  }
  markerInput_ = new QLineEdit(this);
  markerInput_->setFrame(false);
  markerInput_->setAlignment(Qt::AlignCenter);
  markerInput_->setStyleSheet(QStringLiteral("background: transparent;"));
  markerInput_->setFont(AnnotationHitTest::calloutFont());
  markerInput_->installEventFilter(this);
  markerInput_->hide();
  // textEdited fires for typing but not for setText(), so this input needs no guard like
  // syncingText_.
  connect(markerInput_, &QLineEdit::textEdited, this,
          [this](const QString& text) { state_->setEditingMarkerText(text); });
  canvas_->onDoubleClickSave = [this] { finish(Finish::save); };
  connect(state_.get(), &EditorState::changed, this, [this] {
    layoutChrome();
    syncTextInput();
    syncMarkerInput();
  });
  layoutChrome();
}

// Covers a window destroyed without a close event; after closeEvent() the flag is already set and
// onClose is not called again.
ScreenshotEditorWindow::~ScreenshotEditorWindow() {
  if (std::exchange(notifiedClose_, true)) return;
  if (request_.onClose) request_.onClose();
}

void ScreenshotEditorWindow::present() {
  // The window manager takes these states only from a window that is not mapped yet.
  if (services_.windowSystem) {
    // Asking for the id creates the native window, without which windowHandle() would be null on
    // the first call.
    winId();
    services_.windowSystem->prepareFloatingPanel(windowHandle(), true);
  }
  showFullScreen();
  raise();
  if (services_.windowSystem)
    services_.windowSystem->activate(windowHandle(), 0);
  else
    activateWindow();
  setFocus();
}

void ScreenshotEditorWindow::layoutChrome() {
  // The translation covers the crop, under the toolbar.
  if (translationOverlay_) translationOverlay_->setCrop(state_->crop);
  // refresh() has to run before the origin is worked out, because it updates the toolbar's size
  // and the calculation uses its width and reserved height.
  toolbar_->refresh();
  const QPointF origin = EditorGeometry::toolbarOrigin(
      state_->imageSize(), state_->crop, toolbar_->reservedHeight(), toolbar_->width());
  toolbar_->move(origin.toPoint());
  toolbar_->raise();
  // The size bar stands over the toolbar, a button's hint over both.
  sizeBar_->refresh();
  sizeBar_->raise();
  if (toolbar_->tooltip().isVisible()) toolbar_->tooltip().raise();
}

// The insertion point in the state decides whether the input exists: none hides it and returns
// focus to the window, so that keys arrive at keyPressEvent() again.
void ScreenshotEditorWindow::syncTextInput() {
  const auto& at = state_->textInsertionPoint;
  if (!at) {
    if (textInput_->isVisible()) {
      textInput_->hide();
      setFocus();
    }
    return;
  }
  syncingText_ = true;
  // Replacing the text resets the cursor, so it happens only when the state differs. After
  // ordinary typing the two are already equal.
  if (textInput_->toPlainText() != state_->textDraft) textInput_->setPlainText(state_->textDraft);
  syncingText_ = false;
  textInput_->setFont(EditorFonts::text(state_->textSize));
  QPalette palette = textInput_->palette();
  palette.setColor(QPalette::Text, state_->color);
  textInput_->setPalette(palette);
  const QSizeF size = AnnotationHitTest::textInputSize(
      state_->textDraft, state_->textSize, state_->textInputWidth, state_->imageSize().width());
  textInput_->setGeometry(QRectF(*at, size).toAlignedRect());
  // Focus is taken only when the input appears, not on every state change while it is open.
  if (!textInput_->isVisible()) {
    textInput_->show();
    textInput_->setFocus();
  }
}

void ScreenshotEditorWindow::syncMarkerInput() {
  // During a callout drag the marker counts as not being edited, which hides the input.
  const auto marker = draggingCallout_ ? std::nullopt : state_->editingMarker();
  if (!marker) {
    if (markerInput_->isVisible()) {
      // Read before hide(), since hiding takes the focus away. The window takes focus back only if
      // this input had it, so another field isn't robbed of it.
      const bool hadFocus = markerInput_->hasFocus();
      markerInput_->hide();
      if (hadFocus) setFocus();
    }
    return;
  }
  if (markerInput_->text() != marker->text) markerInput_->setText(marker->text);
  QPalette palette = markerInput_->palette();
  palette.setColor(QPalette::Text, marker->color);
  markerInput_->setPalette(palette);
  const QRectF callout = AnnotationHitTest::markerCalloutRect(*marker, state_->hitContext());
  markerInput_->setGeometry(callout.adjusted(4, 4, -4, -4).toAlignedRect());
  if (!markerInput_->isVisible()) {
    markerInput_->show();
    markerInput_->raise();
    markerInput_->setFocus();
    // Puts the cursor after the existing text without selecting it, so typing appends.
    markerInput_->end(false);
  }
}

bool ScreenshotEditorWindow::markerInputMouse(QEvent* event) {
  // A drag of 3 points or more on the callout's input moves the callout and ends the typing.
  const auto* mouse = static_cast<QMouseEvent*>(event);
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    if (mouse->button() == Qt::LeftButton) markerPress_ = mouse->globalPosition();
    return false;
  case QEvent::MouseMove: {
    if (!markerPress_ || !(mouse->buttons() & Qt::LeftButton)) return false;
    // Measured from the press in global coordinates, so it is the whole distance so far and does
    // not depend on where the input itself lies.
    const QPointF translation = mouse->globalPosition() - *markerPress_;
    // From a press at (100, 100), a move to (102, 102) is about 2.8 long and stays with the input,
    // while (103, 100) starts the drag. Once started, smaller distances count too, so the callout
    // can be brought back.
    if (!draggingCallout_ && QLineF(QPointF(), translation).length() < 3) return false;
    // Since the drag ends the typing, later moves find the annotation through the selection
    // instead.
    const auto marker = draggingCallout_ ? state_->selectedAnnotation() : state_->editingMarker();
    if (!marker) return false;
    draggingCallout_ = true;
    canvas_->setCursor(EditorCursors::move());
    canvas_->pointer().dragCallout(marker->id, translation);
    return true;
  }
  case QEvent::MouseButtonRelease:
    markerPress_.reset();
    // A release without a drag was a plain click and goes on to the input.
    if (!std::exchange(draggingCallout_, false)) return false;
    canvas_->pointer().endCalloutDrag();
    canvas_->setCursor(Qt::ArrowCursor);
    return true;
  default:
    return false;
  }
}

// Shared by the window's own key events and the filter on the input fields. The context describes
// what is open at this moment, editorKeyCommand() chooses from it, and the return value says
// whether the key was used up.
bool ScreenshotEditorWindow::handleKey(QKeyEvent* event) {
  const EditorKeyContext context{.sizeEditorOpen = state_->sizeEditorOpen,
                                 .translationActive = translation_ && translation_->isActive(),
                                 .typingText = state_->textInsertionPoint.has_value(),
                                 .emojiPickerOpen = state_->emojiPickerOpen,
                                 .editingMarker = state_->editingMarker().has_value()};
  switch (editorKeyCommand(HotKeyEvent::fromQt(*event, KeyMappingContext::InApp), context)) {
  case EditorKeyCommand::dismissTranslation:
    if (!translation_) return false;
    translation_->dismiss();
    return true;
  case EditorKeyCommand::passOn:
    return false;
  case EditorKeyCommand::endMarkerEditing:
    state_->endMarkerEditing();
    canvas_->setCursor(Qt::ArrowCursor);
    setFocus();
    return true;
  case EditorKeyCommand::closeSizeEditor:
    sizeBar_->cancel();
    setFocus();
    return true;
  case EditorKeyCommand::commitSize:
    sizeBar_->commit();
    setFocus();
    return true;
  case EditorKeyCommand::cancelText:
    state_->cancelText();
    return true;
  case EditorKeyCommand::commitText:
    state_->finishPendingText();
    return true;
  case EditorKeyCommand::closeEmojiPicker:
    state_->emojiPickerOpen = false;
    // The flag is a plain field, so the change has to be announced by hand.
    state_->notify();
    return true;
  case EditorKeyCommand::cancel:
    cancel();
    return true;
  case EditorKeyCommand::save:
    // Runs from the event loop, after the key event has been fully handled, because finishing
    // leads to closing the window.
    QTimer::singleShot(0, this, [this] { finish(Finish::save); });
    return true;
  case EditorKeyCommand::deleteSelection:
    state_->deleteSelected();
    return true;
  case EditorKeyCommand::undo:
    state_->undo();
    return true;
  case EditorKeyCommand::redo:
    state_->redo();
    return true;
  }
  return false;
}

void ScreenshotEditorWindow::keyPressEvent(QKeyEvent* event) {
  if (!handleKey(event)) QWidget::keyPressEvent(event);
}

bool ScreenshotEditorWindow::eventFilter(QObject* watched, QEvent* event) {
  // Mouse events on the marker input are checked first, as they may turn into a callout drag.
  if (watched == markerInput_ &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
       event->type() == QEvent::MouseButtonRelease))
    return markerInputMouse(event);
  const bool field = watched == textInput_ || watched == markerInput_ ||
                     watched == &sizeBar_->widthField() || watched == &sizeBar_->heightField();
  // False from handleKey() lets the field receive the key, which is how ordinary characters get
  // typed.
  if (field && event->type() == QEvent::KeyPress) return handleKey(static_cast<QKeyEvent*>(event));
  return QWidget::eventFilter(watched, event);
}

void ScreenshotEditorWindow::runAction(EditorToolbarAction action) {
  switch (action) {
  case EditorToolbarAction::undo:
    state_->undo();
    return;
  case EditorToolbarAction::redo:
    state_->redo();
    return;
  case EditorToolbarAction::translate:
    toggleTranslation();
    return;
  case EditorToolbarAction::ocr:
    finish(Finish::ocr);
    return;
  case EditorToolbarAction::longScreenshot: {
    if (std::exchange(finishing_, true)) return;
    const QRectF crop = state_->crop;
    // Callback and crop are copied before closing, and the timer hangs on the application object,
    // so the call still happens once the window is destroyed.
    auto callback = request_.onLongScreenshot;
    closeEditor();
    // The receiver starts with the editor already gone.
    QTimer::singleShot(0, QCoreApplication::instance(), [callback, crop] {
      if (callback) callback(crop);
    });
    return;
  }
  case EditorToolbarAction::download:
    download();
    return;
  case EditorToolbarAction::pin:
    finish(Finish::pin);
    return;
  case EditorToolbarAction::close:
    cancel();
    return;
  case EditorToolbarAction::confirm:
    finish(Finish::save);
    return;
  }
}

void ScreenshotEditorWindow::toggleTranslation() {
  if (!translation_ || finishing_) return;
  if (translation_->isActive()) {
    translation_->dismiss();
    return;
  }
  // Text still being typed becomes part of the annotations before they are copied below; otherwise
  // the recognised picture would lack it.
  state_->finishPendingText();
  state_->selectedId.reset();
  state_->emojiPickerOpen = false;
  state_->tool = EditorTool::none;
  state_->notify();
  // The worker renders from this copy, so it never reads the live state while the GUI thread may
  // be changing it.
  const EditorRenderInput input{request_.image, state_->crop, state_->annotations};
  translation_->begin([input] { return renderImageWithAnnotations(input); }, state_->crop.size());
}

void ScreenshotEditorWindow::cancel() {
  // An ending already under way is not interrupted; its own completion closes the window or brings
  // it back.
  if (finishing_) return;
  closeEditor();
}

// Commits pending text, renders on the pool and completes in the callback. finishing_ stays set,
// so a double click followed by the save key gives one image.
void ScreenshotEditorWindow::finish(Finish kind) {
  if (std::exchange(finishing_, true)) return;
  state_->finishPendingText();
  // Frame and pixel size are taken now, from the same crop that goes to the renderer, not when the
  // image arrives.
  const QRectF frame = EditorGeometry::pinnedImageFrame(state_->crop, request_.display.frame);
  const QSize pixels = EditorGeometry::pinnedImagePixelSize(state_->crop, state_->scale());
  renderImageWithAnnotationsAsync({request_.image, state_->crop, state_->annotations},
                                  *services_.pool, this, [this, kind, frame, pixels](QImage image) {
                                    switch (kind) {
                                    case Finish::save:
                                      if (request_.onSave) request_.onSave(image);
                                      closeEditor();
                                      break;
                                    case Finish::pin:
                                      if (request_.onPin) request_.onPin(image, frame, pixels);
                                      closeEditor();
                                      break;
                                    case Finish::ocr: {
                                      // Unlike save and pin, the callback runs after the editor
                                      // has closed, so it is copied first and no longer needs the
                                      // window.
                                      auto callback = request_.onSaveOCR;
                                      closeEditor();
                                      QTimer::singleShot(0, QCoreApplication::instance(),
                                                         [callback, image] {
                                                           if (callback) callback(image);
                                                         });
                                      break;
                                    }
                                    }
                                  });
}

// An app named "Paint" gives "Paint_", fourteen digits from year to second in local time, then
// ".png"; a missing or empty name gives "Screenshot_". Two calls within one second return the same
// name.
QString ScreenshotEditorWindow::timestampedPNGFilename(const std::optional<QString>& app,
                                                       const QDateTime& now) {
  const QString prefix = app && !app->isEmpty() ? *app : QStringLiteral("Screenshot");
  return prefix + QStringLiteral("_") +
         now.toLocalTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".png");
}

// "shot.PNG" is kept as it is, "shot.jpg" becomes "shot.png" and "a.b.c" becomes "a.b.png".
QString ScreenshotEditorWindow::pngPath(const QString& path) {
  const QFileInfo info(path);
  if (info.suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0) return path;
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(u'.');
  // A dot in first place begins a hidden file's name rather than an extension, so ".shot" becomes
  // ".shot.png" instead of just ".png".
  const QString base = dot > 0 ? name.left(dot) : name;
  return info.dir().filePath(base + QStringLiteral(".png"));
}

void ScreenshotEditorWindow::download() {
  // Stays set through the dialogs and the write; backFromDownload() clears it when the user
  // cancels or the write fails.
  if (std::exchange(finishing_, true)) return;
  state_->finishPendingText();
  renderImageWithAnnotationsAsync({request_.image, state_->crop, state_->annotations},
                                  *services_.pool, this,
                                  [this](QImage image) { askForDownload(std::move(image)); });
}

void ScreenshotEditorWindow::askForDownload(QImage image) {
  // The editor steps aside while the dialog is up and comes back unchanged if it is needed.
  hide();
  const QStringList downloads = QStandardPaths::standardLocations(QStandardPaths::DownloadLocation);
  const Clock& clock = services_.clock ? *services_.clock : Clock::system();
  const std::optional<QString> chosen = services_.dialogs->chooseSaveDestination(
      {.directory = downloads.isEmpty() ? QString() : downloads.front(),
       .suggestedName = timestampedPNGFilename(request_.sourceAppName, clock.now()),
       .mimeType = QStringLiteral("image/png")});
  if (!chosen) {
    backFromDownload();
    return;
  }
  const QString path = pngPath(*chosen);
  // The save dialog was answered for the chosen name. If pngPath() changed it, say from "shot.jpg"
  // to "shot.png", a file of the new name could be replaced unasked, so the question is put here.
  if (path != *chosen && QFileInfo::exists(path)) {
    const auto answer = services_.dialogs->runAlert(
        {.message = AppLocalization::currentFormattedString(
             QStringLiteral("“%@”已存在。要替换它吗？"), {QFileInfo(path).fileName()}),
         .informativeText = QString(),
         .firstButton = AppLocalization::currentString(QStringLiteral("替换")),
         .secondButton = AppLocalization::currentString(QStringLiteral("取消"))});
    if (answer != ModalDialogs::AlertChoice::first) {
      backFromDownload();
      return;
    }
  }
  // Encoding and writing happen on the pool while the window stays hidden; the result decides
  // between closing and coming back.
  services_.pool->submit(
      [image = std::move(image), path] { return writePng(image, path); }, this,
      [this](std::optional<QString> error) {
        if (!error) {
          closeEditor();
          return;
        }
        // The reason is shown first and then the editor returns with its annotations, so the
        // download can be tried again.
        services_.dialogs->runAlert(
            {.message = AppLocalization::currentString(QStringLiteral("保存失败")),
             .informativeText = *error,
             .firstButton = AppLocalization::currentString(QStringLiteral("好")),
             .secondButton = QString()});
        backFromDownload();
      });
}

void ScreenshotEditorWindow::backFromDownload() {
  // Without this reset the returned editor would ignore save, pin, cancel and another download.
  finishing_ = false;
  present();
}

void ScreenshotEditorWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Reached for any close, also one asked for from outside the editor's own actions, so onClose
  // doesn't depend on how the window ended.
  if (std::exchange(notifiedClose_, true)) return;
  if (request_.onClose) request_.onClose();
}

void ScreenshotEditorWindow::closeEditor() {
  // Once a close has been reported, a late completion that calls this again does nothing.
  if (notifiedClose_) return;
  close();
}

std::shared_ptr<ScreenshotEditor>
ScreenshotEditorWindowFactory::open(ScreenshotEditorRequest request) {
  // No owner is kept for the window, as it deletes itself on close. It is built hidden here and
  // appears when the caller uses makeKeyAndOrderFront() on the handle.
  auto* window = new ScreenshotEditorWindow(std::move(request), services_);
  last_ = window;
  return std::make_shared<EditorHandle>(window);
}

ScreenshotEditorWindow* ScreenshotEditorWindowFactory::lastWindow() const {
  return last_;
}

} // namespace olvu
