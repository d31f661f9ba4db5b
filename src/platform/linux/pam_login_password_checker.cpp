/*
 * Verifies a password by running one PAM transaction on a worker thread. check moves the password
 * into shared storage and submits checkNow, which opens the transaction and lets PAM call back
 * into conversation for the answers. The final code goes through resultForPamCode, and the outcome
 * is handed to the caller's callback with the receiver.
 */
#include "platform/linux/pam_login_password_checker.h"

#include "foundation/worker_pool.h"
#include "platform/linux/own_user_name.h"

#include <security/pam_appl.h>

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace olvu {

namespace {

// Frees the first `count` answers, wiping the passwords among them.
void freeReplies(pam_response* replies, int count) {
  for (int i = 0; i < count; ++i) {
    if (replies[i].resp) {
      wipeBytes(replies[i].resp, std::strlen(replies[i].resp));
      std::free(replies[i].resp);
    }
  }
  std::free(replies);
}

// Answers PAM's questions: the hidden prompt gets the password, messages get no answer; a
// visible prompt (a user name) is refused, since the user is fixed before the start.
int conversation(int count, const struct pam_message** messages, struct pam_response** responses,
                 void* appData) {
  if (count <= 0 || !messages || !responses) return PAM_CONV_ERR;
  const auto* password = static_cast<const SecretBytes*>(appData);
  // Zeroed memory leaves resp null for messages that get no answer, which freeReplies relies on.
  // On success PAM takes over the array and releases it with free(), so it has to come from the
  // malloc family.
  auto* replies = static_cast<pam_response*>(std::calloc(std::size_t(count), sizeof(pam_response)));
  if (!replies) return PAM_BUF_ERR;
  for (int i = 0; i < count; ++i) {
    switch (messages[i]->msg_style) {
    case PAM_PROMPT_ECHO_OFF:
      // PAM expects a heap string with a terminator; strndup adds one after at most size() bytes.
      replies[i].resp = ::strndup(password->data(), password->size());
      if (!replies[i].resp) {
        freeReplies(replies, i);
        return PAM_BUF_ERR;
      }
      break;
    case PAM_ERROR_MSG:
    case PAM_TEXT_INFO:
      break;
    default:
      // Entries from i on hold no answer yet, so wiping the first i covers each copy made so far.
      freeReplies(replies, i);
      return PAM_CONV_ERR;
    }
  }
  *responses = replies;
  return PAM_SUCCESS;
}

} // namespace

PamLoginPasswordChecker::PamLoginPasswordChecker(QString service) : service_(std::move(service)) {}

QString PamLoginPasswordChecker::userName() const {
  return ownUserName();
}

PasswordCheckResult PamLoginPasswordChecker::resultForPamCode(int code) {
  switch (code) {
  case PAM_SUCCESS:
    return {PasswordCheckOutcome::Accepted, {}};
  case PAM_AUTH_ERR:
  case PAM_MAXTRIES:
    return {PasswordCheckOutcome::Rejected, {}};
  // These two codes say nothing about whether the password was right, so they are kept apart from
  // a rejection.
  case PAM_USER_UNKNOWN:
  case PAM_AUTHINFO_UNAVAIL:
    return {PasswordCheckOutcome::Unavailable, {}};
  default:
    return {PasswordCheckOutcome::OtherFailure,
            QString::fromLocal8Bit(::pam_strerror(nullptr, code))};
  }
}

PasswordCheckResult PamLoginPasswordChecker::checkNow(const QString& service, const QString& user,
                                                      const SecretBytes& password) {
  if (user.isEmpty()) return {PasswordCheckOutcome::Unavailable, {}};
  // PAM keeps this pointer and passes it to conversation as appData, so the password must outlive
  // the handle. The const_cast only fits the void* field; conversation reads it as const.
  const struct pam_conv conv { conversation, const_cast<SecretBytes*>(&password) };
  pam_handle_t* handle = nullptr;
  const QByteArray serviceName = service.toLocal8Bit();
  const QByteArray userName = user.toLocal8Bit();
  int code = ::pam_start(serviceName.constData(), userName.constData(), &conv, &handle);
  if (code != PAM_SUCCESS || !handle) {
    if (handle) ::pam_end(handle, code);
    return {PasswordCheckOutcome::Unavailable, {}};
  }
  code = ::pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
  // A right password is not enough: the account must also be usable. An expired account turns
  // PAM_SUCCESS into PAM_ACCT_EXPIRED, which ends as OtherFailure with PAM's text.
  if (code == PAM_SUCCESS) code = ::pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
  const PasswordCheckResult result = resultForPamCode(code);
  ::pam_end(handle, code);
  return result;
}

void PamLoginPasswordChecker::check(SecretBytes password, QObject* receiver, Done done) {
  // Copies of the task share this one buffer, and its non-mutable lambda can still wipe the bytes
  // through the pointer.
  auto secret = std::make_shared<SecretBytes>(std::move(password));
  workerPool().submit(
      [service = service_, user = userName(), secret] {
        PasswordCheckResult result = checkNow(service, user, *secret);
        secret->wipe();
        return result;
      },
      receiver, [done = std::move(done)](const PasswordCheckResult& result) { done(result); },
      WorkPriority::Interactive);
}

} // namespace olvu
