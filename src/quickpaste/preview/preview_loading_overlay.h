#pragma once

#include <QBasicTimer>
#include <QWidget>

namespace olvu {

// The loading sign over a pane whose content is still being prepared off the GUI thread: a
// small spinner tinted #3F70F9 above "加载中" (PingFang SC 12, medium), centred on the pane's
// surface. It shows at once, without delay, lets clicks through and turns only while shown.
class PreviewLoadingOverlay final : public QWidget {
  Q_OBJECT
public:
  explicit PreviewLoadingOverlay(QWidget* parent = nullptr);

  void setDark(bool dark);
  // The looked-up text it shows.
  QString text() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  QBasicTimer timer_;
  int step_ = 0;
  bool dark_ = false;
};

} // namespace olvu
