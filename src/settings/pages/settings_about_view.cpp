/*
 * Builds the about page and runs the diagnostics export, either to a chosen file or into a mail
 * draft. rebuild() creates the sections anew at construction and on each language change, while
 * exporting_ and status_ live in the view and outlast the widgets. Both export paths go through
 * env_.exportDiagnostics, and setStatus() brings their progress and result to the current page
 * through refreshDiagnostics_. Both entry points return early while exporting_ is set.
 */
#include "settings/pages/settings_about_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/settings_about_texts.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/shell/settings_linear_layout.h"
#include "settings/shell/settings_page_containers.h"
#include "ui/interface_font.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace olvu {
namespace {

using Tone = SettingsToneLabel::Tone;

// The stretch pushes trailing to the right edge, and the fixed 24 keeps a gap when the row is
// narrow. The layout makes box the parent of both widgets, so the row owns trailing from here on.
QWidget* row(const char* title, QWidget* trailing) {
  auto* box = new QWidget();
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new SettingsToneLabel(settingsText(title), Tone::Secondary);
  label->setFont(interfaceFont(13, QFont::Medium));
  layout->addWidget(label);
  layout->addStretch(1);
  layout->addSpacing(24);
  layout->addWidget(trailing);
  return box;
}

} // namespace

SettingsAboutView::SettingsAboutView(SettingsAboutEnvironment environment, QWidget* parent)
    : QWidget(parent), env_(std::move(environment)) {
  setObjectName(QStringLiteral("settings-about-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  // Connected only when the app supplies a signal; without one the page is built once, below.
  if (env_.languageChanged)
    connect(env_.languageChanged, &PublishedSignal::changed, this, &SettingsAboutView::rebuild);
  rebuild();
}

// The new page is complete before it replaces the old one. diagnosticsSection() has by then
// pointed refreshDiagnostics_ at the new widgets, so a later setStatus() does not reach those of
// the old page.
void SettingsAboutView::rebuild() {
  auto* page = new SettingsPage();
  page->setObjectName(QStringLiteral("settings-about-page"));

  page->addWidget(infoSection());
  page->addWidget(diagnosticsSection());

  auto* copyright = new SettingsSectionCard(QStringLiteral("版权声明"));
  auto* line = new SettingsToneLabel(settingsText("© 2026 Olvu. 保留所有权利。"), Tone::Secondary);
  line->setFont(interfaceFont(13));
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  copyright->addWidget(line);
  page->addWidget(copyright);
  page->addStretch();
  replaceSettingsPageContent(*layout_, content_, page);
}

// The version, the share button, the links and the welcome window.
QWidget* SettingsAboutView::infoSection() {
  auto* info = new SettingsSectionCard(QStringLiteral("应用信息"));
  auto* version = new SettingsToneLabel(env_.versionText, Tone::Primary, 0.9);
  version->setObjectName(QStringLiteral("about-version"));
  version->setFont(interfaceFont(13, QFont::DemiBold));
  version->setTextInteractionFlags(Qt::TextSelectableByMouse);
  info->addWidget(row("版本号", version));
  info->addWidget(settingsSectionDivider());
  auto* share = settingsButton(QStringLiteral("分享"), QStringLiteral("square.and.arrow.up"));
  share->setObjectName(QStringLiteral("about-share"));
  connect(share, &QPushButton::clicked, this, [this] {
    if (env_.share)
      env_.share(settingsText("推荐你试试 Olvu：剪贴板、截图和 Olvu 助理都放在一个轻量工具里。"),
                 QUrl(SettingsAboutTexts::kWebsite));
  });
  info->addWidget(row("推荐Olvu给朋友", share));
  const std::pair<const char*, QString> links[] = {
      {"Twitter / X", SettingsAboutTexts::kProfile},
      {"服务条款", SettingsAboutTexts::kTermsOfService},
      {"隐私协议", SettingsAboutTexts::kPrivacyPolicy}};
  for (const auto& [title, address] : links) {
    info->addWidget(settingsSectionDivider());
    auto* open = settingsButton(QStringLiteral("查看"), QStringLiteral("arrow.up.right"));
    open->setObjectName(QStringLiteral("about-link"));
    // The link buttons share one object name, so this property tells them apart.
    open->setProperty("address", address);
    // address is captured by value because links is gone once this method returns.
    connect(open, &QPushButton::clicked, this, [this, address] {
      if (env_.openUrl) env_.openUrl(QUrl(address));
    });
    info->addWidget(row(title, open));
  }
  info->addWidget(settingsSectionDivider());
  auto* welcome = settingsButton(QStringLiteral("查看"), QStringLiteral("sparkles"));
  welcome->setObjectName(QStringLiteral("about-welcome"));
  connect(welcome, &QPushButton::clicked, this, [this] {
    if (env_.showWelcomeWindow) env_.showWelcomeWindow();
  });
  info->addWidget(row("欢迎窗口", welcome));
  return info;
}

// The diagnostics package: its export, its mail to the developer and their status line.
QWidget* SettingsAboutView::diagnosticsSection() {
  auto* diagnostics = new SettingsSectionCard(QStringLiteral("诊断日志"));
  diagnostics->addWidget(
      settingsCaption(settingsText("导出的诊断资料不包含剪贴板内容、截图图片、密钥或私钥，但会包含"
                                   "设备环境、崩溃报告和功能状态日志。")));
  auto* buttons = new QWidget();
  auto* buttonRow = new QHBoxLayout(buttons);
  buttonRow->setContentsMargins(0, 0, 0, 0);
  buttonRow->setSpacing(10);
  auto* exportButton =
      settingsButton(QStringLiteral("导出诊断包"), QStringLiteral("square.and.arrow.up"),
                     SettingsButtonStyle::Prominent);
  exportButton->setObjectName(QStringLiteral("diagnostics-export"));
  auto* mailButton =
      settingsButton(QStringLiteral("将诊断包发给开发者"), QStringLiteral("envelope"));
  mailButton->setObjectName(QStringLiteral("diagnostics-mail"));
  connect(exportButton, &QPushButton::clicked, this, &SettingsAboutView::exportDiagnostics);
  connect(mailButton, &QPushButton::clicked, this, &SettingsAboutView::sendDiagnosticsToDeveloper);
  buttonRow->addWidget(exportButton);
  buttonRow->addWidget(mailButton);
  buttonRow->addStretch(1);
  diagnostics->addWidget(buttons);
  auto* status = settingsCaption({});
  status->setObjectName(QStringLiteral("diagnostics-status"));
  status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  diagnostics->addWidget(status);
  // Captures plain pointers to this page's widgets, so each rebuild must assign it again. Both
  // buttons are disabled together because the two exports share exporting_.
  refreshDiagnostics_ = [this, exportButton, mailButton, status] {
    exportButton->setEnabled(!exporting_);
    mailButton->setEnabled(!exporting_);
    status->setText(status_.value_or(QString()));
    status->setVisible(status_.has_value());
  };
  // Applies the kept state at once: after a language change in the middle of an export, the new
  // buttons start disabled and the status text is still there.
  refreshDiagnostics_();
  return diagnostics;
}

// The members are set first since refreshDiagnostics_ reads them. A text of nullopt hides the
// status line, while an empty string would leave it visible.
void SettingsAboutView::setStatus(const std::optional<QString>& text, bool busy) {
  status_ = text;
  exporting_ = busy;
  if (refreshDiagnostics_) refreshDiagnostics_();
}

void SettingsAboutView::exportDiagnostics() {
  if (exporting_ || !env_.exportDiagnostics) return;
  const QDateTime now = env_.now ? env_.now() : QDateTime::currentDateTime();
  const QString destination = env_.chooseDiagnosticsDestination
                                  ? env_.chooseDiagnosticsDestination(
                                        SettingsAboutTexts::defaultDiagnosticsPackageName(now))
                                  : QString();
  // A cancelled choice, or no chooser at all, ends here before setStatus(), so the earlier status
  // text stays.
  if (destination.isEmpty()) return;
  setStatus(settingsText("正在导出诊断包…"), true);
  // The export can finish when the view is already gone; the QPointer is null then and the
  // callback returns.
  QPointer<SettingsAboutView> self(this);
  env_.exportDiagnostics(destination, this, [self](std::expected<QString, QString> result) {
    if (!self) return;
    if (result) {
      if (self->env_.reveal) self->env_.reveal(*result);
      self->setStatus(settingsText("诊断包已导出，可直接发送给开发者。"), false);
      return;
    }
    // Clearing busy on failure too is what enables the buttons for another try.
    self->setStatus(settingsText("诊断包导出失败：") + result.error(), false);
    if (self->env_.beep) self->env_.beep();
  });
}

void SettingsAboutView::sendDiagnosticsToDeveloper() {
  if (exporting_ || !env_.exportDiagnostics) return;
  setStatus(settingsText("正在准备诊断邮件…"), true);
  const QDateTime now = env_.now ? env_.now() : QDateTime::currentDateTime();
  // No file dialog here: the package goes to the mail folder, or to the system's temporary folder
  // when none is supplied.
  const QString folder = env_.mailPackageFolder ? env_.mailPackageFolder() : QDir::tempPath();
  const QString path =
      QDir(folder).filePath(SettingsAboutTexts::defaultDiagnosticsPackageName(now));
  QPointer<SettingsAboutView> self(this);
  env_.exportDiagnostics(path, this, [self](std::expected<QString, QString> result) {
    if (!self) return;
    // Collects both kinds of failure, a package that was not built and a composer that did not
    // open, so they share one message path.
    std::optional<QString> error;
    if (result)
      error = self->composeDiagnosticsEmail(*result);
    else
      error = result.error();
    if (!error) {
      self->setStatus(settingsText("诊断邮件已打开，请补充问题描述后发送。"), false);
      return;
    }
    self->setStatus(settingsText("无法打开系统邮件客户端：") + *error, false);
    if (self->env_.beep) self->env_.beep();
  });
}

// Returns at the first obstacle, no program found or no start, with its text; nullopt means the
// program was started, not that a mail was sent.
std::optional<QString> SettingsAboutView::composeDiagnosticsEmail(const QString& attachment) {
  const QString program =
      env_.findProgram ? env_.findProgram(QStringLiteral("xdg-email")) : QString();
  if (program.isEmpty()) return settingsText("没有找到邮件程序（xdg-email）。");
  // The six line breaks leave blank space under the prompt for the user's text.
  const QString body =
      settingsText(
          "请在此描述你遇到的问题，附件中的诊断日志不含你的个人隐私信息，感谢你的反馈 ：）") +
      QString(6, QLatin1Char('\n'));
  const QStringList arguments = SettingsAboutTexts::diagnosticsMailArguments(
      settingsText("Olvu 诊断资料"), body, attachment, SettingsAboutTexts::kSupportAddress);
  if (!env_.startProgram || !env_.startProgram(program, arguments))
    return settingsText("邮件程序无法启动。");
  return std::nullopt;
}

} // namespace olvu
