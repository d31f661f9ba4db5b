#pragma once

#include "settings/pages/settings_binding.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <expected>
#include <functional>
#include <optional>

class QVBoxLayout;

namespace olvu {

// What the about page works with; the app fills it.
struct SettingsAboutEnvironment {
  PublishedSignal* languageChanged = nullptr;
  QString versionText;
  // The recommendation (its text, then the address) through the share menu.
  std::function<void(const QString& text, const QUrl& address)> share;
  std::function<void(const QUrl&)> openUrl;
  std::function<void()> showWelcomeWindow;
  // Where the user saves the package (empty: cancelled).
  std::function<QString(const QString& suggestedName)> chooseDiagnosticsDestination;
  // Builds the package off the GUI thread: its path, or the error's text.
  std::function<void(const QString& destination, QObject* receiver,
                     std::function<void(std::expected<QString, QString>)> done)>
      exportDiagnostics;
  std::function<void(const QString& path)> reveal;
  // The folder of packages made for mail (older ones are cleared when a new one is made).
  std::function<QString()> mailPackageFolder;
  // Starts a program with an argument list: false when it could not start.
  std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
  // The program's full path (empty: not installed).
  std::function<QString(const QString& name)> findProgram;
  std::function<void()> beep;
  // The local time the package name is stamped with.
  std::function<QDateTime()> now;
};

// The about page: version, recommendation, the maker's pages, the welcome window, the
// diagnostics package to a file or by mail, and the copyright line. GUI thread.
class SettingsAboutView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsAboutView(SettingsAboutEnvironment environment, QWidget* parent = nullptr);

  void exportDiagnostics();
  void sendDiagnosticsToDeveloper();
  bool isExportingDiagnostics() const { return exporting_; }
  const std::optional<QString>& diagnosticExportStatusText() const { return status_; }

private:
  void rebuild();
  QWidget* infoSection();
  QWidget* diagnosticsSection();
  void setStatus(const std::optional<QString>& text, bool busy);
  // Opens the mail composer with the package attached; the error's text when it cannot.
  std::optional<QString> composeDiagnosticsEmail(const QString& attachment);

  SettingsAboutEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  bool exporting_ = false;
  std::optional<QString> status_;
  std::function<void()> refreshDiagnostics_;
};

} // namespace olvu
