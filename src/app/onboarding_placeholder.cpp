/*
 * Builds a small top-level window when none is alive, then centres, shows and activates it on
 * every call. Closing deletes the window, which clears the QPointer, so a later call builds a new
 * one.
 */
#include "app/onboarding_placeholder.h"

#include "app/app_window_identity.h"
#include "foundation/app_localization.h"

#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace olvu {

void OnboardingPlaceholder::present(std::function<void()> onFinish) {
  if (!window_) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("first-launch-onboarding"));
    AppWindowIdentity::set(*window, AppWindowIdentity::kOnboarding);
    window->setWindowTitle(QStringLiteral("Olvu"));
    window->resize(900, 580);
    auto* layout = new QVBoxLayout(window);
    layout->addStretch();
    auto* title = new QLabel(QStringLiteral("Olvu"), window);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* finish = new QPushButton(AppLocalization::currentString(QStringLiteral("完成")), window);
    finish->setObjectName(QStringLiteral("onboarding-finish"));
    layout->addWidget(finish, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The callback is bound when the window is built; a call that finds the window alive does not
    // replace it. It runs before the close.
    QObject::connect(finish, &QPushButton::clicked, window,
                     [window, onFinish = std::move(onFinish)] {
                       if (onFinish) onFinish();
                       window->close();
                     });
    window_ = window;
  }
  // The pointer's screen wins, else the primary one. On an available area of 1920 by 1040 at 0,0,
  // a 900 by 580 frame lands at 510,230.
  if (QScreen* screen =
          QGuiApplication::screenAt(QCursor::pos()) ?: QGuiApplication::primaryScreen()) {
    QRect frame = window_->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_->move(frame.topLeft());
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

} // namespace olvu
