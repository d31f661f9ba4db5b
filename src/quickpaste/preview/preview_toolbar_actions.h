#pragma once

#include <QList>
#include <QString>

namespace olvu {

// One button of the preview's header row, before it gets a callback.
struct PreviewToolbarActionSpec {
  QString id;
  QString symbolName;
  QString helpText; // lookup key
  bool isDisabled = false;
  bool operator==(const PreviewToolbarActionSpec&) const = default;
};

// What the action list depends on: the item's kind, the pane's state and the callbacks the
// host supplied.
struct PreviewToolbarContext {
  enum class Kind { Text, Image, ImageFile, Folder, OtherFile, None };
  Kind kind = Kind::None;
  bool isEditing = false;
  bool usesEmbeddedLinkPreview = false;
  bool hasLinkURL = false;
  bool allowsLinkTextEditing = true;
  bool isPinnable = false; // a picture, or a text or link item
  bool isZoomed = false;
  double textSize = 16;
  bool hasOcrText = false;
  bool hasStoredFile = false;
  bool hasOnSave = true;
  bool hasOnPin = true;
  bool hasOnOCR = true;
  bool hasOnReveal = true;
  bool hasOnOpenFolder = true;
};

namespace PreviewToolbarActions {

QList<PreviewToolbarActionSpec> actions(const PreviewToolbarContext& context);
// The text size after one step down or up, kept within 12...28.
double steppedTextSize(double size, int direction);

} // namespace PreviewToolbarActions
} // namespace olvu
