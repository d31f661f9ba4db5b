/*
 * Builds the services that the cards and item previews share, all of them at once except the image
 * copies, which wait for the first imageFiles() call. That late step is why the clock and the
 * preferences are kept as references, so both must outlive this object.
 */
#include "quickpaste/preview/item_preview_services.h"

#include "analysis/content_analysis_service.h"
#include "analysis/quick_paste_syntax_highlighter.h"
#include "foundation/app_paths.h"
#include "platform/file_manager.h"
#include "preview/quick_look_preview_materializer.h"
#include "preview/system_quick_look_controller.h"
#include "quickpaste/commands/materialized_image_files.h"

namespace olvu {

// One of the two file managers must be non-null, because fileManager() falls back to the owned one
// without checking it. The one passed in is only borrowed.
ItemPreviewServices::ItemPreviewServices(Clock& clock, Preferences& defaults,
                                         const QString& previewDirectory, QuickLookPanel* panel,
                                         FileManager* fileManager,
                                         std::unique_ptr<FileManager> ownFileManager)
    : clock_(clock), defaults_(defaults), fileManager_(fileManager),
      ownFileManager_(std::move(ownFileManager)) {
  materializer_ = std::make_unique<QuickLookPreviewMaterializer>(
      previewDirectory.isEmpty() ? QuickLookPreviewMaterializer::defaultCacheDirectory()
                                 : previewDirectory,
      clock);
  systemQuickLook_ = std::make_unique<SystemQuickLookController>(panel, clock);
  // The highlighter is not thread-safe: the service calls it on its one highlighting worker
  // only, and this is the only instance.
  contentAnalysis_ = std::make_unique<ContentAnalysisService>(
      [highlighter = std::make_shared<QuickPasteSyntaxHighlighter>()](const QString& text,
                                                                      const QString& languageKey) {
        // A text that the highlighter gives no result for becomes an empty HighlightedCode.
        return highlighter->highlightedCode(text, languageKey).value_or(HighlightedCode{});
      });
}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
ItemPreviewServices::~ItemPreviewServices() = default;

MaterializedImageFiles& ItemPreviewServices::imageFiles() {
  if (!imageFiles_) {
    imageFiles_ = std::make_unique<MaterializedImageFiles>(AppPaths::caches(), clock_, defaults_);
  }
  return *imageFiles_;
}

} // namespace olvu
