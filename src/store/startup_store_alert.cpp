#include "store/startup_store_alert.h"

#include "foundation/app_localization.h"

namespace olvu::StartupStoreAlert {
namespace {

QString text(const char* key) {
  return AppLocalization::currentString(QString::fromUtf8(key));
}

QString filled(const char* key, const QString& value) {
  return AppLocalization::currentFormattedString(QString::fromUtf8(key), {value});
}

// The offer of the damaged and the failed-upgrade cases: moving aside, or leaving all as it is.
Plan startFreshOrQuit(const char* title, const char* explanation, const QString& where) {
  Plan plan;
  plan.text = text(title);
  plan.informativeText = filled(explanation, where) + QStringLiteral("\n\n") +
                         text("Olvu 可以把这些文件移到旁边一个带日期的文件夹中，然后以空的历史记录"
                              "启动；不会删除任何内容。也可以退出，保留这些文件原样。");
  plan.choices = {Choice::MoveAsideAndStartFresh, Choice::Quit};
  return plan;
}

Plan quitOnly(const QString& title, const QString& informative) {
  Plan plan;
  plan.text = title;
  plan.informativeText = informative;
  plan.choices = {Choice::Quit};
  return plan;
}

} // namespace

Plan plan(StoreStartupFailure failure, const QString& where, int failedAttempts,
          const QString& errorDescription) {
  switch (failure) {
  case StoreStartupFailure::Busy: {
    Plan plan;
    plan.retryWithoutAsking = failedAttempts <= kAutomaticBusyRetries;
    plan.text = text("Olvu 的历史记录正被另一个程序占用");
    plan.informativeText =
        filled("另一个程序正在使用 %@ 中的历史记录。请关闭该程序后重试，或退出 Olvu。没有任何内容"
               "被更改。",
               where);
    plan.choices = {Choice::TryAgain, Choice::Quit};
    plan.defaultChoice = Choice::TryAgain;
    return plan;
  }
  case StoreStartupFailure::ReadOnly:
    return quitOnly(text("Olvu 无法写入历史记录文件夹"),
                    filled("Olvu 没有在 %@ 中写入的权限。请让该文件夹可写，然后重新启动 Olvu。"
                           "没有任何内容被更改。",
                           where));
  case StoreStartupFailure::Damaged:
    return startFreshOrQuit("Olvu 的历史记录无法读取", "%@ 中的历史记录文件已损坏。", where);
  case StoreStartupFailure::MigrationFailed:
    return startFreshOrQuit("Olvu 的历史记录无法升级", "%@ 中的历史记录无法升级到此版本的 Olvu。",
                            where);
  case StoreStartupFailure::ResetIncomplete:
    return quitOnly(text("Olvu 未能完成清空历史记录"),
                    filled("%@ 中有一个文件无法删除。请让该文件夹可写，然后重新启动 Olvu。在此之前 "
                           "Olvu 不会打开历史记录，因此已清除的内容不会恢复。",
                           where));
  case StoreStartupFailure::Other:
    break;
  }
  // The error's own description comes from SQLite or Qt, in English whatever the interface
  // language: the alert says what it means in that language, and the description follows
  // only as a labelled last line for whoever looks into it.
  QString informative = text("没有任何内容被更改。请退出 Olvu，稍后再试。");
  if (!errorDescription.isEmpty())
    informative += QStringLiteral("\n\n") + filled("技术详情：%@", errorDescription);
  return quitOnly(text("Olvu 的历史记录无法打开"), informative);
}

QString title(Choice choice) {
  switch (choice) {
  case Choice::TryAgain:
    return text("重试");
  case Choice::MoveAsideAndStartFresh:
    return text("移到一旁并重新开始");
  case Choice::Quit:
    break;
  }
  return text("退出");
}

} // namespace olvu::StartupStoreAlert
