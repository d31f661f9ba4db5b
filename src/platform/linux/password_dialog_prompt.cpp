/*
 * Asks for a password in a window of its own and hands it over through callbacks.
 * PasswordDialogPrompt keeps at most one current dialog and forwards the busy state to it. A
 * confirmation empties the field and passes the password on, but leaves the dialog open, so the
 * owner decides whether to close it or let the user try again. A dismissal by the user calls the
 * cancel handler, while close() stays silent.
 */
#include "platform/linux/password_dialog_prompt.h"

#include "foundation/app_localization.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace olvu {

// The dialog itself. It reports a confirmation with the password read out of the field
// (which is cleared at once) and a dismissal by the user; closing it from the code reports
// nothing.
class PasswordDialog final : public QDialog {
public:
  PasswordDialog(const PasswordPromptRequest& request, PasswordPrompt::Submitted submitted,
                 PasswordPrompt::Cancelled cancelled)
      : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
        submitted_(std::move(submitted)), cancelled_(std::move(cancelled)) {
    setObjectName(QStringLiteral("olvu-password-dialog"));
    // Closing or rejecting the dialog schedules its deletion, so the owner holds it through a
    // QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Olvu"));
    setModal(true);

    auto* reason = new QLabel(request.reason, this);
    reason->setObjectName(QStringLiteral("reason"));
    reason->setWordWrap(true);
    QFont bold = reason->font();
    bold.setBold(true);
    reason->setFont(bold);

    auto* user = new QLabel(request.userName, this);
    user->setObjectName(QStringLiteral("user"));

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("password"));
    field_->setEchoMode(QLineEdit::Password);
    field_->setPlaceholderText(AppLocalization::currentString(QStringLiteral("密码")));
    // Keeps the typed characters from passing through an input method.
    field_->setAttribute(Qt::WA_InputMethodEnabled, false);
    field_->setContextMenuPolicy(Qt::NoContextMenu);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("status"));

    buttons_ = new QDialogButtonBox(this);
    QPushButton* cancel = buttons_->addButton(
        AppLocalization::currentString(QStringLiteral("取消")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancel"));
    confirm_ = buttons_->addButton(AppLocalization::currentString(QStringLiteral("确定")),
                                   QDialogButtonBox::AcceptRole);
    confirm_->setObjectName(QStringLiteral("confirm"));
    confirm_->setDefault(true);
    // reject is virtual, so this connection reaches the override below and its cancel handling.
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] { submit(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(reason);
    layout->addWidget(user);
    layout->addWidget(field_);
    layout->addWidget(status_);
    layout->addWidget(buttons_);
    setMinimumWidth(320);
  }

  // This body runs before QObject deletes the child widgets, so field_ is still valid here.
  ~PasswordDialog() override { clearField(); }

  void setBusy(bool busy) {
    busy_ = busy;
    field_->setEnabled(!busy);
    confirm_->setEnabled(!busy);
    status_->setText(busy ? AppLocalization::currentString(QStringLiteral("正在验证…"))
                          : QString());
    // Disabling the field took the keyboard focus from it, so it is given back for another
    // attempt.
    if (!busy) field_->setFocus();
  }

  // Closing from the code: the handlers are not told.
  void closeQuietly() {
    // Must be set before close(): QDialog's close event calls reject(), which would otherwise
    // report a cancellation.
    closingQuietly_ = true;
    close();
  }

  // "取消", Escape and the window's close button all end here.
  void reject() override {
    if (!closingQuietly_ && cancelled_) {
      // The local handler stays alive for the whole call, whatever happens to the members
      // meanwhile. With submitted_ emptied, a later submit() does nothing.
      auto cancelled = std::move(cancelled_);
      submitted_ = {};
      cancelled();
    }
    QDialog::reject();
  }

  // The base accept() is not called, since it would hide the dialog before the password has been
  // checked.
  void accept() override { submit(); }

private:
  void submit() {
    // Drops a second confirmation while a check is running, as well as one after a cancellation.
    if (busy_ || !submitted_) return;
    QString text = field_->text();
    clearField();
    // The field no longer shares the text, so the copy here is the only one left to wipe.
    QByteArray utf8 = text.toUtf8();
    // The length is in UTF-16 units, so eight ASCII letters are 16 bytes here but 8 in utf8.
    wipeBytes(text.data(), std::size_t(text.size()) * sizeof(QChar));
    SecretBytes password(utf8.constData(), std::size_t(utf8.size()));
    wipeBytes(utf8.data(), std::size_t(utf8.size()));
    // The handler is called in place and kept, so a rejected password can be followed by another
    // submission.
    submitted_(std::move(password));
  }

  void clearField() {
    if (field_) field_->clear();
  }

  PasswordPrompt::Submitted submitted_;
  PasswordPrompt::Cancelled cancelled_;
  QLineEdit* field_ = nullptr;
  QLabel* status_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
  QPushButton* confirm_ = nullptr;
  bool busy_ = false;
  bool closingQuietly_ = false;
};

PasswordDialogPrompt::PasswordDialogPrompt(QObject* parent) : QObject(parent) {}

PasswordDialogPrompt::~PasswordDialogPrompt() {
  // The dialog has no parent, so it would otherwise stay on screen after the prompt is gone.
  close();
}

bool PasswordDialogPrompt::canPrompt() const {
  // Widgets need a QApplication; with a plain QGuiApplication, or no application object, the cast
  // gives null.
  return qobject_cast<QApplication*>(QCoreApplication::instance()) &&
         QGuiApplication::primaryScreen() != nullptr;
}

void PasswordDialogPrompt::open(const PasswordPromptRequest& request, Submitted submitted,
                                Cancelled cancelled) {
  // An earlier dialog is replaced without its handlers being called.
  close();
  dialog_ = new PasswordDialog(request, std::move(submitted), std::move(cancelled));
  dialog_->show();
  dialog_->raise();
  dialog_->activateWindow();
}

void PasswordDialogPrompt::setBusy(bool busy) {
  if (dialog_) dialog_->setBusy(busy);
}

void PasswordDialogPrompt::close() {
  if (dialog_) dialog_->closeQuietly();
  // The closed dialog is deleted later from the event loop, so the QPointer is cleared by hand to
  // make dialog() return none at once.
  dialog_ = nullptr;
}

bool PasswordDialogPrompt::isOpen() const {
  // The visibility test covers a dialog the user dismissed that still awaits deletion.
  return dialog_ && dialog_->isVisible();
}

QDialog* PasswordDialogPrompt::dialog() const {
  return dialog_;
}

} // namespace olvu
