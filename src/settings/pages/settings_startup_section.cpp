/*
 * Shows the startup options as rows bound to the model: two switches, an approval row with a
 * button to the system's settings, and an error message. The switches write through their
 * bindings, while the approval row and the message only follow theirs through observers. Each time
 * the section is shown it asks the model to read the login item's state again.
 */
#include "settings/pages/settings_startup_section.h"

#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_linear_layout.h"

#include <QVBoxLayout>

namespace olvu {

SettingsStartupSection::SettingsStartupSection(SettingsStartupEnvironment environment,
                                               QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-startup-section"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* section = new SettingsLinearSection();
  layout->addWidget(section);

  auto* launch = settingsBoundSwitch(env_.launchAtLogin, settingsText("跟随系统启动"), this);
  launch->setObjectName(QStringLiteral("launch-at-login"));
  section->addWidget(new SettingsLinearRow(QStringLiteral("跟随系统启动"), {}, launch));
  section->addWidget(new SettingsLinearDivider());
  auto* lock =
      settingsBoundSwitch(env_.lockOnSystemRestart, settingsText("系统重启后自动上锁"), this);
  lock->setObjectName(QStringLiteral("lock-on-system-restart"));
  section->addWidget(new SettingsLinearRow(QStringLiteral("系统重启后自动上锁"), {}, lock));

  auto* approvalDivider = new SettingsLinearDivider();
  auto* open = settingsButton(QStringLiteral("打开系统设置"), QStringLiteral("gearshape"));
  open->setObjectName(QStringLiteral("launch-at-login-open-settings"));
  connect(open, &QPushButton::clicked, this, [this] {
    if (env_.openLaunchAtLoginSettings) env_.openLaunchAtLoginSettings();
  });
  auto* approval = new SettingsLinearRow(QStringLiteral("系统确认"),
                                         QStringLiteral("桌面需要确认登录项。"), open);
  section->addWidget(approvalDivider);
  section->addWidget(approval);
  // The divider is switched together with its row, so no stray line is left when no approval is
  // needed. The handler has its own copy of the binding and reads the value when it is called.
  env_.launchAtLoginRequiresApproval.observe(this, [=, b = env_.launchAtLoginRequiresApproval] {
    approvalDivider->setVisible(b.value());
    approval->setVisible(b.value());
  });

  auto* error = new SettingsLinearInlineMessage({}, kSettingsRed);
  error->setObjectName(QStringLiteral("launch-at-login-error"));
  section->addWidget(error);
  env_.launchAtLoginError.observe(this, [error, b = env_.launchAtLoginError] {
    // No error and an empty error text are treated alike: both hide the message.
    const QString text = b.value().value_or(QString());
    error->setText(text);
    error->setVisible(!text.isEmpty());
  });
}

void SettingsStartupSection::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The login item can be changed outside the app while the page is hidden, so its state is read
  // afresh here.
  if (env_.refreshLaunchAtLoginStatus) env_.refreshLaunchAtLoginStatus();
}

} // namespace olvu
