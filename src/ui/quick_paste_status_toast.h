#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <optional>

namespace olvu {

// What the panel's status toast says.
struct QuickPasteStatusToastContent {
  QString message;
  bool isError = false;
  bool operator==(const QuickPasteStatusToastContent&) const = default;
};

// The capsule that reports a panel command's outcome (copied, saved, failed) over the top
// of the card grid. It takes no clicks. GUI thread.
class QuickPasteStatusToast final : public QWidget {
  Q_OBJECT
public:
  static constexpr double kRaise = 18;
  static constexpr double kHorizontalInset = 18;
  static constexpr double kVerticalInset = 8;
  static constexpr double kSpacing = 7;

  // The toast is drawn only while it is raised and neither the preview window nor the
  // recent-applications drawer covers the panel; it comes back if still raised after they
  // close.
  static std::optional<QuickPasteStatusToastContent>
  presented(bool raised, const QuickPasteStatusToastContent& content, bool previewVisible,
            bool recentAppsDrawerVisible);
  // Centred over the card grid, its top moved up by the raise.
  static QRectF frame(const QRectF& cardGrid, const QSizeF& size);
  // While the lock is armed: centred over the lock card, 84 points above its centre but never
  // closer than 18 points to the panel's top.
  static QRectF lockedFrame(double panelWidth, double lockCardCenterY, const QSizeF& size);
  // The file-not-found banner: centred at the foot of the chrome, its bottom the row mode's
  // padding above the chrome's bottom, 16 points in from either side at most.
  static QRectF fileNotFoundFrame(const QRectF& chrome, double bottomPadding, const QSizeF& size);
  // The symbol's name: a warning triangle for an error, a check mark otherwise.
  static QString symbolName(bool isError);

  explicit QuickPasteStatusToast(QWidget* parent = nullptr);

  const QuickPasteStatusToastContent& content() const { return content_; }
  void setContent(const QuickPasteStatusToastContent& content);
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  QuickPasteStatusToastContent content_;
};

} // namespace olvu
