#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace olvu {

// The modal dialogs Olvu asks the user with: where to save a file, which folders or which
// file to take, and a two-button alert. Each blocks until answered. The running app uses
// Qt's dialogs; tests answer through a recording fake. GUI thread.
class ModalDialogs {
public:
  struct SaveRequest {
    QString directory;
    QString suggestedName;
    // The one MIME type allowed (its suffix is appended when the user types none); none
    // allows any file.
    std::optional<QString> mimeType;
  };
  struct OpenFoldersRequest {
    QString directory;
    bool allowsMultipleSelection = false;
    // The default button's title and a line telling what the folders are for (empty: the
    // dialog's own).
    QString prompt;
    QString message;
  };
  struct OpenFileRequest {
    QString directory;
    // The MIME types offered (empty: any file).
    QStringList mimeTypes;
  };
  struct AlertRequest {
    QString message;
    QString informativeText;
    QString firstButton;
    QString secondButton;
  };
  enum class AlertChoice { first, second };

  virtual ~ModalDialogs() = default;
  // The chosen path; none when the user cancelled.
  virtual std::optional<QString> chooseSaveDestination(const SaveRequest& request) = 0;
  // The chosen folders (links resolved), in the order given; empty when the user cancelled.
  virtual QStringList chooseFolders(const OpenFoldersRequest& request) = 0;
  // The chosen existing file; none when the user cancelled.
  virtual std::optional<QString> chooseFile(const OpenFileRequest& request) = 0;
  // Closing the alert any other way counts as the second button.
  virtual AlertChoice runAlert(const AlertRequest& request) = 0;
};

} // namespace olvu
