#pragma once

#include <QString>

#include <memory>

namespace olvu {

class Clock;
class ContentAnalysisService;
class FileManager;
class MaterializedImageFiles;
class Preferences;
class QuickLookPanel;
class QuickLookPreviewMaterializer;
class SystemQuickLookController;

// What the cards, their keys and the item previews share: the preview files of items, the
// PNG copies of image items, the contact with the shared preview panel, the code language,
// highlighting and sensitive spans of texts, and the file manager that reveals an item's file.
// One each for the life of the app. GUI thread.
class ItemPreviewServices {
public:
  // `previewDirectory` empty: QuickLookPreviewMaterializer::defaultCacheDirectory(); no
  // `fileManager`: `ownFileManager` (the app's, on the session bus); no `panel`: nothing is
  // ever shown in one.
  ItemPreviewServices(Clock& clock, Preferences& defaults, const QString& previewDirectory,
                      QuickLookPanel* panel, FileManager* fileManager,
                      std::unique_ptr<FileManager> ownFileManager);
  ~ItemPreviewServices();

  QuickLookPreviewMaterializer& materializer() const { return *materializer_; }
  SystemQuickLookController& systemQuickLook() const { return *systemQuickLook_; }
  ContentAnalysisService& contentAnalysis() const { return *contentAnalysis_; }
  FileManager& fileManager() const { return fileManager_ ? *fileManager_ : *ownFileManager_; }
  // The PNG copies of image items that paths, names, sharing, dragging and pasting hand out,
  // made on first use in the paste folder of the caches.
  MaterializedImageFiles& imageFiles();
  // The same when it was already made, else null: before any copy was asked for, none exists,
  // so a lookup on every key need not make it.
  MaterializedImageFiles* imageFilesIfMade() const { return imageFiles_.get(); }

private:
  Clock& clock_;
  Preferences& defaults_;
  std::unique_ptr<QuickLookPreviewMaterializer> materializer_;
  std::unique_ptr<SystemQuickLookController> systemQuickLook_;
  FileManager* fileManager_ = nullptr;
  std::unique_ptr<FileManager> ownFileManager_;
  std::unique_ptr<ContentAnalysisService> contentAnalysis_;
  std::unique_ptr<MaterializedImageFiles> imageFiles_;
};

} // namespace olvu
