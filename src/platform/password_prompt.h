#pragma once

#include "platform/secret_bytes.h"

#include <QString>

#include <functional>

namespace olvu {

// What the password dialog shows: why it asks and whose password it wants.
struct PasswordPromptRequest {
  QString reason;
  QString userName;
};

// Olvu's own small dialog that asks for the login password, above every Olvu window. One
// dialog at a time. GUI thread.
class PasswordPrompt {
public:
  // The typed password, handed over once per confirmation; the field is already cleared.
  using Submitted = std::function<void(SecretBytes password)>;
  using Cancelled = std::function<void()>;

  virtual ~PasswordPrompt() = default;

  // False when no dialog can be shown (no display).
  virtual bool canPrompt() const = 0;
  // Shows the dialog. `cancelled` runs when the user closes it ("取消", Escape, the close
  // button); neither handler runs after `close()`.
  virtual void open(const PasswordPromptRequest& request, Submitted submitted,
                    Cancelled cancelled) = 0;
  // While busy the dialog shows that it is checking and takes no new password.
  virtual void setBusy(bool busy) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
};

} // namespace olvu
