/*
 * Lays out and drives the small panel of a running update check. The constructor builds the
 * fixed-size content with the bar at rest, and present starts the bar and shows the window. It
 * then ends in one of two ways: the cancel button hides it and calls the stored callback, while
 * dismiss, also reached by closing the window, hides it and drops the callback.
 */
#include "diagnostics/windows/olvu_update_check_window_controller.h"

#include "foundation/app_localization.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace olvu {
namespace {

constexpr int kIconLeading = 24;
constexpr int kIconTop = 20;
constexpr int kIconSize = 64;
constexpr int kLabelGap = 18;
constexpr int kLabelTop = 24;
constexpr int kTrailing = 20;
constexpr int kProgressGap = 12;
constexpr int kButtonBottom = 14;
constexpr int kButtonMinWidth = 96;

} // namespace

OlvuUpdateCheckWindowController::OlvuUpdateCheckWindowController(std::function<void()> cancellation,
                                                                 QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint),
      cancellation_(std::move(cancellation)) {
  AppLocalization::setCurrentWindowTitle(*this, QStringLiteral("软件更新"));
  setFixedSize(kWidth, kHeight);
  configureContentView();
}

void OlvuUpdateCheckWindowController::configureContentView() {
  icon_ = new QLabel(this);
  icon_->setPixmap(QIcon(QStringLiteral(":/icons/olvu.svg")).pixmap(kIconSize, kIconSize));
  icon_->setScaledContents(true);
  icon_->setGeometry(kIconLeading, kIconTop, kIconSize, kIconSize);

  label_ = new QLabel(AppLocalization::currentString(QStringLiteral("正在检查更新…")), this);
  QFont font = label_->font();
  font.setPixelSize(13);
  font.setWeight(QFont::DemiBold);
  label_->setFont(font);
  // The text column starts at 24 + 64 + 18 = 106 and is 400 - 106 - 20 = 274 wide; label and bar
  // share both values.
  const int labelLeading = kIconLeading + kIconSize + kLabelGap;
  const int contentWidth = kWidth - labelLeading - kTrailing;
  label_->setGeometry(labelLeading, kLabelTop, contentWidth, label_->sizeHint().height());

  progressIndicator_ = new QProgressBar(this);
  progressIndicator_->setTextVisible(false);
  progressIndicator_->setRange(0, 1);
  progressIndicator_->setFixedHeight(6);
  // QRect::bottom() is the last row inside the rectangle, so the 1 is added to reach the label's
  // real lower edge before the gap.
  progressIndicator_->setGeometry(labelLeading, label_->geometry().bottom() + 1 + kProgressGap,
                                  contentWidth, 6);

  button_ = new QPushButton(AppLocalization::currentString(QStringLiteral("取消")), this);
  // A longer translation widens the button beyond 96. Its right edge stays at 380, so it grows to
  // the left.
  const QSize buttonSize(std::max(kButtonMinWidth, button_->sizeHint().width()),
                         button_->sizeHint().height());
  button_->setGeometry(kWidth - kTrailing - buttonSize.width(),
                       kHeight - kButtonBottom - buttonSize.height(), buttonSize.width(),
                       buttonSize.height());
  connect(button_, &QPushButton::clicked, this, [this] { cancelUpdateCheck(); });
}

void OlvuUpdateCheckWindowController::present() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  progressIndicator_->setRange(0, 0); // indeterminate: the bar runs
  show();
  raise();
  activateWindow();
}

void OlvuUpdateCheckWindowController::stopAnimation() {
  // A range of 0 to 1 is an ordinary bar at rest, unlike the running 0 to 0 range set by present.
  progressIndicator_->setRange(0, 1);
}

void OlvuUpdateCheckWindowController::dismiss() {
  stopAnimation();
  cancellation_ = nullptr;
  hide();
}

void OlvuUpdateCheckWindowController::cancelUpdateCheck() {
  // The callback is taken out first, so a second cancel or a dismiss made from inside it finds
  // nothing left to call. It runs last, when the panel is already stopped and hidden and no member
  // is used afterwards.
  auto cancellation = std::exchange(cancellation_, nullptr);
  stopAnimation();
  hide();
  if (cancellation) cancellation();
}

void OlvuUpdateCheckWindowController::closeEvent(QCloseEvent* event) {
  // Only the cancel button cancels the check; a close from the window manager just closes.
  event->accept();
  dismiss();
}

} // namespace olvu
