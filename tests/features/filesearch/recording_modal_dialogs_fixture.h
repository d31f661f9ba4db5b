/*
 * Stands in for the modal dialogs in tests: each call appends its request to a list and returns at
 * once with the answer set beforehand, so nothing waits for a user.
 */
#pragma once

#include "ui/modal_dialogs.h"

#include <QList>

#include <optional>

namespace olvu::test {

// Answers every dialog with what the test set, and records what was asked.
class RecordingModalDialogs final : public ModalDialogs {
public:
  std::optional<QString> chooseSaveDestination(const SaveRequest& request) override {
    saves << request;
    return saveAnswer;
  }
  QStringList chooseFolders(const OpenFoldersRequest& request) override {
    folderRequests << request;
    return folderAnswer;
  }
  std::optional<QString> chooseFile(const OpenFileRequest& request) override {
    fileRequests << request;
    return fileAnswer;
  }
  AlertChoice runAlert(const AlertRequest& request) override {
    alerts << request;
    return alertAnswer;
  }

  // Left unset, this gives the caller an empty optional, and the folder list likewise starts
  // empty; a test assigns its answer before the code under test asks.
  std::optional<QString> saveAnswer;
  QStringList folderAnswer;
  std::optional<QString> fileAnswer;
  AlertChoice alertAnswer = AlertChoice::second;
  QList<SaveRequest> saves;
  QList<OpenFoldersRequest> folderRequests;
  QList<OpenFileRequest> fileRequests;
  QList<AlertRequest> alerts;
};

} // namespace olvu::test
