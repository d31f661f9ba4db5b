#pragma once

#include "model/blacklist_app.h"
#include "settings/pages/settings_binding.h"

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <QScrollArea>
class QVBoxLayout;

namespace olvu {

class SettingsLinearInlineMessage;

// What the privacy page works with; the app fills it from its model.
struct SettingsPrivacyEnvironment {
  PublishedSignal* languageChanged = nullptr;
  SettingsBinding<bool> masking;
  // The blacklist, newest first, and a subscription to its changes while `context` lives.
  std::function<QList<BlacklistApp>()> blacklist;
  std::function<void(QObject* context, std::function<void()> handler)> observeBlacklist;
  // Adds an application the user chooses: `done` gets nothing when the chooser was
  // cancelled, else the note to show (empty when it was added or already listed).
  std::function<void(QObject* receiver, std::function<void(std::optional<QString> note)>)>
      addApplication;
  std::function<void(const QString& bundleId)> removeApplication;
  // The icon at hand (null: the generic one), the background load of it, and a subscription
  // to the arrival of loaded icons for as long as `context` lives.
  std::function<QImage(const QString& bundleId)> cachedIcon;
  std::function<void(const QString& bundleId)> loadIcon;
  std::function<void(QObject* context, std::function<void()> handler)> observeIcons;
};

// The privacy page: sensitive-content masking and the recording blacklist. GUI thread.
class SettingsPrivacyView final : public QWidget {
  Q_OBJECT
public:
  explicit SettingsPrivacyView(SettingsPrivacyEnvironment environment, QWidget* parent = nullptr);

  // The blacklist's scroll area (none while the list is empty) and its height cap.
  QScrollArea* listArea() const { return listArea_; }
  static int listMaximumHeight(int pageHeight);
  void addApplication();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void rebuild();
  void rebuildList();
  void applyListHeight();

  SettingsPrivacyEnvironment env_;
  QVBoxLayout* layout_ = nullptr;
  QPointer<QWidget> content_;
  QPointer<QWidget> listHolder_;
  QPointer<QScrollArea> listArea_;
  QPointer<SettingsLinearInlineMessage> note_;
};

} // namespace olvu
