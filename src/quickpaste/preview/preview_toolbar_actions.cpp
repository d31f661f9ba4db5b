/*
 * Turns a snapshot of the preview's state into an ordered list of button descriptions. It has no
 * side effects and keeps nothing between calls, so equal contexts give equal lists. An action that
 * can't run now is either left out or listed as disabled, depending on the action and the item's
 * kind. Running an action is the caller's task, by its id.
 */
#include "quickpaste/preview/preview_toolbar_actions.h"

#include <algorithm>

namespace olvu::PreviewToolbarActions {

namespace {

using Spec = PreviewToolbarActionSpec;
using Kind = PreviewToolbarContext::Kind;

Spec spec(const char* id, const char* symbol, const char* help, bool disabled = false) {
  return {QString::fromUtf8(id), QString::fromUtf8(symbol), QString::fromUtf8(help), disabled};
}

Spec copyAction() {
  return spec("copy", "doc.on.doc", "复制");
}
Spec zoomOut(const PreviewToolbarContext& c) {
  return spec("zoom-out-image", "minus.magnifyingglass", "缩小图片", !c.isZoomed);
}
Spec zoomIn() {
  return spec("zoom-in-image", "plus.magnifyingglass", "放大图片");
}
Spec resetViewport(const PreviewToolbarContext& c) {
  return spec("reset-image-viewport", "arrow.counterclockwise", "恢复原始大小", !c.isZoomed);
}
// The help text follows the recognised text alone, while the button also needs a handler: with
// text but no handler it reads "OCR识别" and is still disabled.
Spec ocr(const PreviewToolbarContext& c) {
  return spec("ocr", "text.viewfinder", c.hasOcrText ? "OCR识别" : "暂无 OCR 结果",
              !c.hasOcrText || !c.hasOnOCR);
}
Spec download() {
  return spec("download", "arrow.down.circle", "下载");
}
Spec pin(const PreviewToolbarContext& c) {
  return spec("pin-item", "pin", "钉钉", !c.hasOnPin);
}
Spec reveal(const PreviewToolbarContext& c) {
  return spec("reveal-in-file-manager", "folder", "在 Finder 中显示",
              !c.hasStoredFile || !c.hasOnReveal);
}

QList<Spec> textActions(const PreviewToolbarContext& c) {
  // While editing, leaving the editor is the single action; the size, copy and pin actions return
  // with the next list.
  if (c.isEditing) return {spec("cancel", "arrow.uturn.backward.circle", "退出编辑")};
  QList<Spec> list;
  if (!c.usesEmbeddedLinkPreview) {
    // The margin of 0.001 treats a size that misses a limit by a rounding error as being at it:
    // 12.0005 already disables the smaller step, 27.9995 the larger one.
    list.append(
        spec("decreaseTextSize", "textformat.size.smaller", "缩小文字", !(c.textSize > 12.001)));
    list.append(
        spec("increaseTextSize", "textformat.size.larger", "增大文字", !(c.textSize < 27.999)));
  }
  // Without a save handler editing is left out, not disabled. An embedded link preview also needs
  // the host's permission.
  if (c.hasOnSave && (!c.usesEmbeddedLinkPreview || c.allowsLinkTextEditing))
    list.append(spec("edit", "square.and.pencil", "编辑"));
  list.append(copyAction());
  if (c.usesEmbeddedLinkPreview)
    list.append(spec("open-in-browser", "safari", "在浏览器中打开", !c.hasLinkURL));
  // Text leaves the pin out when it has no handler; the picture lists keep it in place, disabled.
  if (c.hasOnPin && c.isPinnable) list.append(pin(c));
  return list;
}

} // namespace

QList<PreviewToolbarActionSpec> actions(const PreviewToolbarContext& c) {
  switch (c.kind) {
  case Kind::Text:
    return textActions(c);
  case Kind::Image:
    return {zoomOut(c), zoomIn(), resetViewport(c), ocr(c), download(), copyAction(), pin(c)};
  case Kind::ImageFile:
    return {zoomOut(c), zoomIn(),   resetViewport(c), reveal(c),
            ocr(c),     download(), copyAction(),     pin(c)};
  case Kind::Folder:
    return {reveal(c),
            spec("open-folder", "arrow.up.forward.app", "打开文件夹",
                 !c.hasStoredFile || !c.hasOnOpenFolder),
            copyAction()};
  case Kind::OtherFile:
    return {reveal(c), download(), copyAction()};
  case Kind::None:
    break;
  }
  return {};
}

// A step is 2 points, cut at the limits: 27 goes up to 28, not 29. A direction of 0 counts as up.
double steppedTextSize(double size, int direction) {
  return std::clamp(size + (direction < 0 ? -2.0 : 2.0), 12.0, 28.0);
}

} // namespace olvu::PreviewToolbarActions
