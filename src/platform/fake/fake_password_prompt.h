#pragma once

#include "platform/password_prompt.h"

#include <QList>

namespace olvu {

// A password dialog the test drives: it records what was asked and the busy states, and
// types or cancels on the test's word.
class FakePasswordPrompt final : public PasswordPrompt {
public:
  bool canPrompt() const override { return displayAvailable; }
  void open(const PasswordPromptRequest& request, Submitted submitted,
            Cancelled cancelled) override {
    requests << request;
    submitted_ = std::move(submitted);
    cancelled_ = std::move(cancelled);
    open_ = true;
    busy = false;
  }
  void setBusy(bool value) override { busy = value; }
  void close() override {
    open_ = false;
    submitted_ = {};
    cancelled_ = {};
  }
  bool isOpen() const override { return open_; }

  // The user confirms `password`.
  void type(const QByteArray& password) {
    if (open_ && submitted_)
      submitted_(SecretBytes(password.constData(), std::size_t(password.size())));
  }
  // The user closes the dialog.
  void cancel() {
    if (!open_) return;
    auto cancelled = std::move(cancelled_);
    close();
    if (cancelled) cancelled();
  }

  bool displayAvailable = true;
  bool busy = false;
  QList<PasswordPromptRequest> requests;

private:
  bool open_ = false;
  Submitted submitted_;
  Cancelled cancelled_;
};

} // namespace olvu
