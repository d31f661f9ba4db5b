#include "app/quick_paste_preview_services.h"

#include "analysis/content_analysis_service.h"
#include "app/app_model.h"
#include "app/quick_paste_card_item_edits.h"
#include "app/quick_paste_panel_assembly.h"
#include "app/setting_value_or.h"
#include "app/settings_row_writer.h"
#include "foundation/worker_pool.h"
#include "model/hex_color.h"
#include "preview/quick_look_preview_materializer.h"
#include "quickpaste/data/quick_paste_appearance_palette.h"
#include "quickpaste/data/quick_paste_item_downloads.h"
#include "quickpaste/feature/quick_paste_appearance_colors.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/preview/item_preview_services.h"
#include "quickpaste/preview/link_page_fetcher.h"
#include "quickpaste/preview/link_preview_card.h"

namespace olvu::QuickPastePreviewSetup {

QuickPastePreviewServices services(AppModel& model) {
  QuickPastePreviewServices services{model.clock(), workerPool()};
  services.analysis = &model.previews().contentAnalysis();
  services.pasteboard = model.pasteboard();
  services.previewCacheDirectory = model.previews().materializer().cacheDirectory();
  services.textSize = [&model] { return settingValueOr(model.quickPastePreviewTextSize(), 16.0); };
  services.setTextSize = [&model](double size) {
    model.settingsRow().setQuickPastePreviewTextSize(size);
  };
  // A link's page is fetched for its card; the fetcher goes with the card it serves.
  services.makeLinkCard = [](QWidget* parent) {
    auto* fetcher = new LinkPageFetcher(workerPool());
    auto* card = new LinkPreviewCard(parent, fetcher);
    fetcher->setParent(card);
    return card;
  };
  return services;
}

void dressInputs(const AppModel& model, QuickPastePreviewInputs& inputs) {
  const QuickPasteAppearancePalette palette = model.appearance().effectivePalette();
  inputs.panelOpacity = int(palette.panelOpacity);
  inputs.previewTintColor = hexColor(palette.previewBgHex, Qt::white);
  inputs.autoCleanupDays = int(settingValueOr(model.autoCleanupDays(), qint64(90)));
  inputs.maxStorageMB = int(settingValueOr(model.maxStorageMB(), qint64(-1)));
}

QuickPastePreviewActions itemActions(AppModel& model, QuickPastePanelAssembly& panel,
                                     QuickPasteCardItemEditing& editing) {
  QuickPastePreviewActions actions;
  // The shown item may lack its payloads (a text's rich form): the copy reads it whole and
  // says whether it reached the pasteboard.
  actions.onCopy = [&panel](const ClipboardItem& item, std::function<void(bool)> copied) {
    panel.copyItem(item.id, nullptr, false, std::move(copied));
  };
  // The edited text goes into the stored item fetched afresh, as every card edit does; the
  // window says whether it was saved.
  actions.onSave = [&editing](const ClipboardItem& item, const QString& text, bool showsToast) {
    return editing.edit(item.id, [&](QuickPasteItemEdits& edits, ClipboardItem& stored) {
      return edits.updateItemText(stored, text, showsToast);
    });
  };
  actions.onDownload = [&model](const ClipboardItem& item) {
    if (QuickPasteItemDownloads* downloads = model.quickPasteData().downloads()) {
      if (item.contentType() == ClipboardContentType::File) downloads->saveFileItem(item);
      if (item.contentType() == ClipboardContentType::Image) downloads->saveImageItem(item);
    }
  };
  // Revealed as the card's own command does: the item read whole off the GUI thread (its
  // file may be known by its bookmark alone, which a look-up leaves in the store), then
  // selected in the file manager, or the banner when the file is gone.
  actions.onRevealInFileManager = [&panel, &editing](const ClipboardItem& item) {
    panel.whenItemIsRead(item.id, nullptr, true,
                         [&editing](const ClipboardItem& stored) { editing.reveal(stored); });
  };
  return actions;
}

} // namespace olvu::QuickPastePreviewSetup
