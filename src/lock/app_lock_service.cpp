#include "lock/app_lock_service.h"

#include "foundation/app_localization.h"
#include "platform/login_password_checker.h"
#include "platform/login_password_presence.h"
#include "platform/password_prompt.h"

#include <QTimer>

namespace olvu {

namespace {
QString text(const char* source) {
  return AppLocalization::currentString(QString::fromUtf8(source));
}

AppLockError errorFor(const PasswordCheckResult& result) {
  switch (result.outcome) {
  case PasswordCheckOutcome::Accepted:
    break;
  case PasswordCheckOutcome::Rejected:
    return AppLockError::failed(text("身份验证失败，请重试。"));
  case PasswordCheckOutcome::Unavailable:
    return AppLockError::unavailable(text("当前无法进行身份验证。"));
  case PasswordCheckOutcome::OtherFailure:
    return AppLockError::failed(result.detail.isEmpty() ? text("身份验证失败，请重试。")
                                                        : result.detail);
  }
  return AppLockError::failed(text("身份验证失败，请重试。"));
}
} // namespace

AppLockService::AppLockService(PasswordPrompt& prompt, LoginPasswordChecker& checker,
                               LoginPasswordPresenceProbe* presence, QObject* parent)
    : QObject(parent), prompt_(prompt), checker_(checker), presence_(presence) {}

void AppLockService::whenLoginPasswordKnown(QObject* receiver,
                                            std::function<void(bool missing)> done) {
  if (!presence_) {
    done(false);
    return;
  }
  presence_->probe(this, [target = QPointer<QObject>(receiver),
                          done = std::move(done)](LoginPasswordPresence presence) {
    if (target) done(presence == LoginPasswordPresence::Missing);
  });
}

AppLockService::~AppLockService() {
  if (done_) prompt_.close();
}

void AppLockService::deliverLater(QObject* receiver, Completion done, const AppLockError& error) {
  QPointer<QObject> target(receiver);
  QTimer::singleShot(0, this, [target, done = std::move(done), error] {
    if (target) done(error);
  });
}

void AppLockService::authenticateAsDeviceOwner(const QString& reason, QObject* receiver,
                                               Completion done) {
  if (done_) {
    deliverLater(receiver, std::move(done),
                 AppLockError::unavailable(text("当前无法进行身份验证。")));
    return;
  }
  if (!prompt_.canPrompt()) {
    deliverLater(receiver, std::move(done),
                 AppLockError::unavailable(text("当前场景下无法弹出身份验证窗口。")));
    return;
  }
  receiver_ = receiver;
  done_ = std::move(done);
  const quint64 attempt = ++attempt_;
  if (!presence_) {
    openPrompt(reason, attempt);
    return;
  }
  // An account without a usable password fails every check: say so before any dialog.
  presence_->probe(this, [this, reason, attempt](LoginPasswordPresence presence) {
    if (attempt != attempt_ || !done_) return;
    if (presence == LoginPasswordPresence::Missing)
      finish(AppLockError::unavailable(text("系统未设置登录密码，当前无法进行身份验证。")));
    else
      openPrompt(reason, attempt);
  });
}

void AppLockService::openPrompt(const QString& reason, quint64 attempt) {
  prompt_.open(
      {AppLocalization::currentString(reason), checker_.userName()},
      [this, attempt](SecretBytes password) {
        if (attempt != attempt_ || !done_) return;
        prompt_.setBusy(true);
        checker_.check(std::move(password), this,
                       [this, attempt](const PasswordCheckResult& result) {
                         if (attempt != attempt_ || !done_) return;
                         prompt_.close();
                         if (result.outcome == PasswordCheckOutcome::Accepted)
                           finish(std::nullopt);
                         else
                           finish(errorFor(result));
                       });
      },
      [this, attempt] {
        if (attempt == attempt_ && done_) finish(AppLockError::cancelled());
      });
}

void AppLockService::finish(const std::optional<AppLockError>& error) {
  ++attempt_;
  Completion done = std::move(done_);
  done_ = {};
  QPointer<QObject> receiver = std::move(receiver_);
  if (done && receiver) done(error);
}

AppLockBiometricAvailability AppLockService::biometricAvailability() const {
  return {false, QStringLiteral("Touch ID"), text("当前设备不支持 Touch ID。")};
}

} // namespace olvu
