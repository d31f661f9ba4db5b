#pragma once

// The paste target window (olvu_paste_target_window) in a process of its own, and the report
// it writes after every paste and key.
#include "support/build_dir.h"
#include "support/wait_until.h"
#include "support/x11_clipboard_tools.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace olvu::test {

struct PasteTargetProcess {
  QProcess process;
  QString reportPath;
  quint32 window = 0;

  bool start(const QString& report, const QString& title) {
    reportPath = report;
    process.start(buildDir() + QStringLiteral("/tests/olvu_paste_target_window"), {report, title});
    if (!process.waitForStarted(10000)) return false;
    const QString out =
        runTool("xdotool", {"search", "--sync", "--pid", QString::number(process.processId())});
    window = out.split('\n').value(0).toUInt();
    return window != 0 && waitUntil([&] { return QFile::exists(report); });
  }
  ~PasteTargetProcess() {
    process.kill();
    process.waitForFinished(5000);
  }
  QJsonObject report() const {
    QFile file(reportPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QJsonDocument::fromJson(file.readAll()).object();
  }
  int pastes() const { return report().value("pastes").toInt(); }
};

} // namespace olvu::test
