/*
 * Asks in a modal message box whether to restart for a downloaded update, blocks until it is
 * answered, and maps the pressed button to the caller's choice.
 */
#include "diagnostics/windows/olvu_app_update_reminder_alert.h"

#include "foundation/app_localization.h"

#include <QIcon>
#include <QMessageBox>
#include <QPushButton>

namespace olvu {

OlvuAppUpdateReminderChoice presentOlvuAppUpdateReminderAlert() {
  QMessageBox alert;
  alert.setIcon(QMessageBox::Information);
  alert.setIconPixmap(QIcon(QStringLiteral(":/icons/olvu.svg")).pixmap(64, 64));
  const QString title = AppLocalization::currentString(QStringLiteral("Olvu等待更新"));
  alert.setWindowTitle(title);
  alert.setText(title);
  alert.setInformativeText(
      AppLocalization::currentString(QStringLiteral("Olvu新版已下载完成，可进行更新。")));
  QPushButton* now = alert.addButton(AppLocalization::currentString(QStringLiteral("现在重启")),
                                     QMessageBox::AcceptRole);
  QPushButton* later = alert.addButton(AppLocalization::currentString(QStringLiteral("稍候重启")),
                                       QMessageBox::RejectRole);
  alert.setDefaultButton(now);
  alert.setEscapeButton(later);
  alert.activateWindow();
  alert.exec();
  // Return presses the default button and gives RestartNow. Escape counts as the later button, and
  // whatever is not the restart button gives RestartLater, so a restart needs an explicit yes.
  return alert.clickedButton() == now ? OlvuAppUpdateReminderChoice::RestartNow
                                      : OlvuAppUpdateReminderChoice::RestartLater;
}

} // namespace olvu
