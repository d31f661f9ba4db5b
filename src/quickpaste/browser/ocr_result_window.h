#pragma once

#include "quickpaste/data/ocr_result_panel_controller.h"
#include "quickpaste/preview/ocr_result_panel_view.h"
#include "ui/preview_status_toast_state.h"

#include <QLocale>
#include <QObject>

#include <functional>
#include <memory>

namespace olvu {

class KeyablePanel;
class PanelWindowSystem;
class QuickPasteRoundedWindowFrame;
class Screens;

// The window of recognised text: a keyable panel with corners of radius 20, kept above other
// windows, that takes the keyboard when presented (through the window manager's activation:
// Linux has no accessory mode to leave). Its keys are its own: Escape closes it alone. Closed
// by Escape or by its close button it hands the keyboard back (`Host::closed`); a hide the
// panel's flows ask for does not. GUI thread.
class OCRResultWindow final : public QObject, public OCRResultPanelController {
  Q_OBJECT
public:
  static constexpr double kCornerRadius = 20;

  struct Host {
    // Copies a text and records it in the history; false when that failed.
    std::function<bool(const QString&)> copyText;
    std::function<QLocale()> locale;
    // The palette's look of the moment (scheme, tint, accent, opacity); the corners are the
    // window's.
    std::function<OCRResultPanelAppearance()> appearance;
    // The user closed the window (Escape or its close button): the keyboard goes back to the
    // QuickPaste panel, which stays up under it.
    std::function<void()> closed;
  };

  OCRResultWindow(Screens& screens, Clock& clock, PanelWindowSystem& windows, Host host);
  ~OCRResultWindow() override;

  KeyablePanel* panel() const { return panel_.get(); }
  PreviewStatusToastState& toast() { return toast_; }

  bool isVisible() const override;
  QRectF frame() const override;
  std::optional<DisplayInfo> screen() const override;
  QuickPasteWindowLevel level() const override { return level_; }
  void setLevel(QuickPasteWindowLevel level) override;

  OCRResultPanelContent currentContent() const override { return content_; }
  void configureContent(const OCRResultPanelContent& content) override;
  void setPanelFrame(const QRectF& frame) override;
  void presentPanelNow() override;
  void hide() override;

private:
  // Closed by the user: hidden, and the keyboard handed back.
  void closeByUser();

  std::unique_ptr<KeyablePanel> panel_;
  QuickPasteRoundedWindowFrame* frame_;
  Screens& screens_;
  PanelWindowSystem& windows_;
  Host host_;
  PreviewStatusToastState toast_;
  OCRResultPanelContent content_;
  QuickPasteWindowLevel level_ = QuickPasteWindowLevel::Above;
};

} // namespace olvu
