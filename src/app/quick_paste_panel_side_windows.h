#pragma once

#include "model/clipboard_item.h"

#include <QString>

#include <functional>
#include <memory>

namespace olvu {

class AppModel;
class ModalDialogs;
class PinnedQuickPasteItemView;
class QuickPastePanelAssembly;
class Timer;

// The windows beside the panel that other parts of the app reach through it: the settings
// window opened on a page, the standalone file-search window hidden, the modal dialogs of the
// file-search and settings flows, and the pinned windows' hooks. GUI thread, a part of the
// panel's assembly.
class QuickPastePanelSideWindows final {
public:
  QuickPastePanelSideWindows(AppModel& model, QuickPastePanelAssembly& panel);
  ~QuickPastePanelSideWindows();

  // Opens the settings window on a page ("general", "authorization"...): the panels go down
  // now and "OpenSettings" is posted 0.08 s later. While the lock is armed the panel shows
  // "请先解锁" instead.
  void openSettingsWindow(const QString& destination);
  // Hides the standalone file-search window when it is flagged or on screen.
  void hideFileSearchWindow();
  // The modal dialogs of the file-search and settings flows (Qt's unless tests set others).
  ModalDialogs& modalDialogs();
  void setModalDialogs(std::unique_ptr<ModalDialogs> dialogs);
  // The pinned windows' hooks: pastes through the model's paste gate into the remembered
  // application, reported as Olvu's own writes; items shown with the panel's preview, copy,
  // edit and reveal.
  void installPinnedWindows();

private:
  PinnedQuickPasteItemView* makePinnedItemView(const ClipboardItem& item,
                                               std::function<void()> close);
  void pastePinnedItem(const ClipboardItem& item);

  AppModel& model_;
  QuickPastePanelAssembly& panel_;
  std::unique_ptr<ModalDialogs> modalDialogs_;
  // The settings window's opening, posted after the panels went down.
  std::unique_ptr<Timer> openSettingsTimer_;
};

} // namespace olvu
