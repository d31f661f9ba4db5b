#pragma once

#include "settings/shell/settings_window_layer.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace olvu {

// The glass card surface of the settings confirmations: inside the window there is nothing to
// see through, so it is drawn as the glass's solid form (the tint over the page), with its two
// soft light blobs and a white rim. Its children are clipped to the rounded outline.
class SettingsLinearGlassPanelBackground final : public QWidget {
  Q_OBJECT
public:
  SettingsLinearGlassPanelBackground(double cornerRadius, const QColor& accent,
                                     QWidget* parent = nullptr);

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  double radius_;
  QColor accent_;
};

// A dimmed backdrop (black at 10 %) over the whole settings window with a card in its middle.
// Each single press on the backdrop outside the card reports `backdropTapped` once; presses on
// the card stay with the card. The presenter removes it (deleteLater or `close`). GUI thread.
class SettingsLinearPopupOverlay : public QObject {
  Q_OBJECT
public:
  // `anchor`: any widget of the window; `content` is re-parented into the layer.
  SettingsLinearPopupOverlay(QWidget& anchor, QWidget* content);
  ~SettingsLinearPopupOverlay() override;

  QWidget* layer() const;
  QWidget* content() const { return content_; }
  void close();

Q_SIGNALS:
  void backdropTapped();

private:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void centre();

  QPointer<SettingsWindowLayer> layer_;
  QPointer<QWidget> content_;
};

// The settings confirmation: a 360 pt glass card (badge, title, message, the caller's buttons
// at the trailing end) on the popup backdrop. It installs no key of its own: the caller marks
// its confirming button as the default. Texts are source texts.
class SettingsLinearConfirmationOverlay final : public SettingsLinearPopupOverlay {
  Q_OBJECT
public:
  SettingsLinearConfirmationOverlay(QWidget& anchor, const QString& title, const QString& message,
                                    const QString& systemImage, const QColor& tint,
                                    const QList<QWidget*>& actions);
  static constexpr int kCardWidth = 360;
};

// A short message centred in the settings window for 2.2 s, then gone; it takes no clicks.
class SettingsCenteredToast final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kDurationMs = 2200;
  // Shows `text` (already in the interface language) after `symbol` in `symbolColour` over
  // the window of `anchor`.
  static SettingsCenteredToast* show(QWidget& anchor, const QString& text, const QString& symbol,
                                     const QColor& symbolColour);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  SettingsCenteredToast(QWidget& top, const QString& text, const QString& symbol,
                        const QColor& symbolColour);
  QString text_;
  QString symbol_;
  QColor symbolColour_;
};

} // namespace olvu
