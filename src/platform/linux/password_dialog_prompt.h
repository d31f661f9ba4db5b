#pragma once

#include "platform/password_prompt.h"

#include <QObject>
#include <QPointer>

class QDialog;

namespace olvu {

class PasswordDialog;

// The login-password dialog as a Qt widget window: the reason, the user's name, a hidden
// password field, "取消" and "确定". It stays above every Olvu window (the pinned panel
// included) and takes the keyboard. Texts come in localised; the dialog names itself
// "olvu-password-dialog" so tests and the window manager's rules can find it.
class PasswordDialogPrompt final : public QObject, public PasswordPrompt {
  Q_OBJECT
public:
  explicit PasswordDialogPrompt(QObject* parent = nullptr);
  ~PasswordDialogPrompt() override;

  bool canPrompt() const override;
  void open(const PasswordPromptRequest& request, Submitted submitted,
            Cancelled cancelled) override;
  void setBusy(bool busy) override;
  void close() override;
  bool isOpen() const override;

  // The open dialog (tests drive it), or none.
  QDialog* dialog() const;

private:
  QPointer<PasswordDialog> dialog_;
};

} // namespace olvu
