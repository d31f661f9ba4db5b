#pragma once

#include "screenshot/capture/screenshot_editor.h"
#include "screenshot/editor/editor_toolbar.h"
#include "screenshot/editor/editor_translation.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace olvu {

class Clock;
class EditorCanvas;
class EditorSizeBar;
class EditorTranslationOverlay;
class EditorState;
class ModalDialogs;
class PanelWindowSystem;
class WorkerPool;

// What the editor window needs besides its request.
struct EditorWindowServices {
  ModalDialogs* dialogs = nullptr;
  WorkerPool* pool = nullptr;
  Clock* clock = nullptr;
  // Places the window above the others on every desktop and activates it; none: Qt alone.
  PanelWindowSystem* windowSystem = nullptr;
  // Whether a translator can run (the translate button shows only then).
  bool canTranslate = false;
  EditorTranslationServices translation;
};

// The editor's window: frameless, covering the display it was captured on, above the others,
// with the keyboard. It closes after one finishing action and then tells `onClose`, exactly
// once. While a finishing action runs, further ones are ignored.
class ScreenshotEditorWindow final : public QWidget {
  Q_OBJECT
public:
  ScreenshotEditorWindow(ScreenshotEditorRequest request, EditorWindowServices services);
  ~ScreenshotEditorWindow() override;

  EditorState& state() { return *state_; }
  EditorCanvas& canvas() { return *canvas_; }
  EditorToolbar& toolbar() { return *toolbar_; }
  QPlainTextEdit& textInput() { return *textInput_; }
  // The input over a marker's callout while its text is typed.
  QLineEdit& markerInput() { return *markerInput_; }
  EditorSizeBar& sizeBar() { return *sizeBar_; }
  // None without a translator.
  EditorTranslation* translation() const { return translation_; }
  EditorTranslationOverlay* translationOverlay() const { return translationOverlay_; }

  // Shows it over its display with the keyboard.
  void present();
  void runAction(EditorToolbarAction action);
  // Closes without a result (Esc, the close button).
  void cancel();
  bool isFinishing() const { return finishing_; }

  // "<app or Screenshot>_<yyyyMMddHHmmss>.png" in local time.
  static QString timestampedPNGFilename(const std::optional<QString>& sourceAppName,
                                        const QDateTime& now);
  // `path` with a ".png" suffix (any other last suffix replaced; ".PNG" kept).
  static QString pngPath(const QString& path);

protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  enum class Finish { save, ocr, pin };
  bool handleKey(QKeyEvent* event);
  void finish(Finish kind);
  void download();
  void askForDownload(QImage image);
  void backFromDownload();
  void closeEditor();
  void layoutChrome();
  void syncTextInput();
  void toggleTranslation();
  void syncMarkerInput();
  bool markerInputMouse(QEvent* event);

  ScreenshotEditorRequest request_;
  EditorWindowServices services_;
  std::unique_ptr<EditorState> state_;
  EditorCanvas* canvas_ = nullptr;
  EditorToolbar* toolbar_ = nullptr;
  QPlainTextEdit* textInput_ = nullptr;
  QLineEdit* markerInput_ = nullptr;
  // A press on the callout input that may become a drag of the callout.
  std::optional<QPointF> markerPress_;
  bool draggingCallout_ = false;
  EditorSizeBar* sizeBar_ = nullptr;
  EditorTranslation* translation_ = nullptr;
  EditorTranslationOverlay* translationOverlay_ = nullptr;
  bool finishing_ = false;
  bool notifiedClose_ = false;
  bool syncingText_ = false;
};

// Opens the editor window for each finished selection.
class ScreenshotEditorWindowFactory final : public ScreenshotEditorFactory {
public:
  explicit ScreenshotEditorWindowFactory(EditorWindowServices services) : services_(services) {}
  std::shared_ptr<ScreenshotEditor> open(ScreenshotEditorRequest request) override;
  // The window opened last, while it is open (tests).
  ScreenshotEditorWindow* lastWindow() const;

private:
  EditorWindowServices services_;
  QPointer<ScreenshotEditorWindow> last_;
};

} // namespace olvu
