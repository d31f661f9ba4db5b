#pragma once

#include "screenshot/translation/screenshot_translation_types.h"

#include <QWidget>

class QTimer;

namespace olvu {

class EditorTranslation;
class SymbolButton;

// Over the crop while a translation shows: the status with its spinning arc, the translated
// boxes where the text stood, or the failure with its close button. It takes the pointer, so
// the canvas below ignores drawing and crop gestures meanwhile. Laid out in crop points.
class EditorTranslationOverlay final : public QWidget {
  Q_OBJECT
public:
  EditorTranslationOverlay(EditorTranslation& translation, bool dark, bool reduceMotion,
                           QWidget* parent);

  // The crop it covers, in its parent's coordinates.
  void setCrop(const QRectF& crop);
  // The text the status shows for a running phase, empty otherwise.
  static QString statusText(ScreenshotTranslationPhase::Kind kind);
  SymbolButton* closeButton() const { return close_; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void refresh();
  void paintStatus(QPainter& p, const QString& text);
  void paintResult(QPainter& p);
  void paintFailure(QPainter& p);

  EditorTranslation& translation_;
  bool dark_;
  bool reduceMotion_;
  QTimer* spin_ = nullptr;
  SymbolButton* close_ = nullptr;
};

} // namespace olvu
