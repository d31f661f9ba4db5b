#pragma once

#include "foundation/app_localization.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace olvu {

class AppContext;
class FileManager;
class FileSearchScopes;
class ModalDialogs;
class ProcessLauncher;

// What the app does with a file-search hit, and the folder chooser of the search folders.
// There is no sandbox here: a file Olvu can read counts as covered. Only a file it may not
// read leads to the authorisation alert and the folder chooser, whose folder is then added
// to the search folders. Every modal dialog is the app's, and the settings window comes
// back to the front after each. GUI thread.
class FileSearchResultActions final {
public:
  // What the app lends: its modal dialogs and the interface language texts are formatted in.
  struct Hooks {
    std::function<ModalDialogs&()> dialogs;
    std::function<AppInterfaceLanguage()> interfaceLanguage;
  };

  FileSearchResultActions(AppContext& context, Hooks hooks, FileSearchScopes& scopes,
                          ProcessLauncher& processes, FileManager& files);

  // Whether Olvu may read a path (tests stand in for permissions root ignores).
  std::function<bool(const QString& path)> isReadable;

  bool openFileSearchURL(const QUrl& url);
  bool revealFileSearchURLInFileManager(const QUrl& url);
  // Folders chosen in the chooser (several at once), each added; true when any was.
  bool addFileSearchDirectoryFromOpenPanel();

  // The added folder holding `path` (the path itself, or below it: "Doc" does not hold
  // "Docs/a"), else the path's own folder when Olvu can read the path; none otherwise.
  std::optional<QString> grantedScopeURLCovering(const QString& path) const;
  // The alert asking for the folder; true when the user chose to authorise.
  bool confirmDirectoryAuthorizationIntent(const QString& folder);
  // The folder the user chose, starting at `seed`; none when cancelled.
  std::optional<QString> authorizeDirectoryForOpening(const QString& seed);

private:
  void performFileSearchOpen(const QString& target);

  AppContext& context_;
  Hooks hooks_;
  FileSearchScopes& scopes_;
  ProcessLauncher& processes_;
  FileManager& files_;
};

} // namespace olvu
