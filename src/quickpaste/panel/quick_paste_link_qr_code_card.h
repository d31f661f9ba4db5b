#pragma once

#include "quickpaste/panel/quick_paste_panel_view_appearance.h"

#include <QImage>
#include <QUrl>
#include <QWidget>

class QLabel;
class QToolButton;

namespace olvu {

// The small glass card showing a link as a QR code inside the panel: the title and a close
// button, the code on a white plate (or "生成失败" when it cannot be made), and the link's
// host under it. The code is rendered once per link, when the link is set. GUI thread.
class QuickPasteLinkQRCodeCard final : public QWidget {
  Q_OBJECT
public:
  static constexpr int kWidth = 160;
  static constexpr int kCodeSize = 96;
  static constexpr int kPlatePadding = 8;
  static constexpr int kFailurePlateSize = 112;

  explicit QuickPasteLinkQRCodeCard(QWidget* parent = nullptr);

  void setUrl(const QUrl& url);
  QUrl url() const { return url_; }
  void setAppearance(const QuickPastePanelViewAppearance& appearance);
  // Null when the code could not be made.
  const QImage& code() const { return code_; }
  QToolButton* closeButton() const { return close_; }
  // The plate the code (or the failure text) sits on, in the card's coordinates.
  QRect plateRect() const;

Q_SIGNALS:
  void closeRequested();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QuickPastePanelViewAppearance appearance_;
  QUrl url_;
  QImage code_;
  QLabel* title_;
  QToolButton* close_;
  QLabel* caption_;
  QWidget* plate_; // holds the plate's place in the column; the card paints it
};

} // namespace olvu
