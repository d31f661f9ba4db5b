#pragma once

#include "foundation/clock.h"
#include "model/clipboard_item.h"
#include "platform/file_manager.h"

#include <QString>
#include <QUuid>

#include <functional>

namespace olvu {

// Changes to one stored item: its text, favourite flag and pin, revealing its file, and its
// deletion with everything derived from it. Each ends with the refresh of the visible lists.
// Texts are source strings; the host localises them. GUI thread.
class QuickPasteItemEdits {
public:
  struct Host {
    // Writes the item's changed fields and saves the context; false when the save failed
    // (the context was rolled back).
    std::function<bool(ClipboardItem&)> save;
    // Deletes the item from the context and saves; false when the save failed.
    std::function<bool(const ClipboardItem&)> deleteAndSave;
    std::function<void(bool resetSelection)> refreshAfterMutation;
    std::function<void(const QString& text, bool isError)> toast;
    std::function<void(const QString& text)> banner;
    // Closes a preview that shows the item.
    std::function<void(const QUuid&)> dismissPreviewOf;
    // Drops the item from the stack panel and the usage order.
    std::function<void(const QUuid&)> forgetItem;
    std::function<void(const ClipboardItem&)> removeImageFiles;
    std::function<void(const QUuid&)> deleteThumbnails;
  };

  QuickPasteItemEdits(Clock& clock, FileManager& fileManager, Host host);

  // Empty text fails. Text and link items become a link or text by what the new text
  // holds; code stays code without a link. The rich form is dropped and the content hash
  // made anew as capture makes it; a failed save restores every field.
  bool updateItemText(ClipboardItem& item, const QString& newText, bool showStatusToast);
  // The fields an edited text changes, as `updateItemText` stores them (views showing the
  // item apply a saved edit with it).
  static void applyText(ClipboardItem& item, const QString& newText);
  void revealItem(const ClipboardItem& item);
  void toggleFavorite(ClipboardItem& item);
  void togglePinned(ClipboardItem& item);
  // A protected item (favourite or categorised) goes only with `allowsProtectedDeletion`.
  // What derives from the item is dropped once the deletion is saved.
  bool deleteItem(const ClipboardItem& item, bool allowsProtectedDeletion);

private:
  Clock& clock_;
  FileManager& fileManager_;
  Host host_;
};

} // namespace olvu
