// The panel harness the panel's app-level tests share: a model with the panel's window
// system, three copies from an editor in front, and the panel summoned by its hot key.
#pragma once

#include "app_model_fixture.h"

#include "app/launch_at_login_controller.h"
#include "app/quick_paste_panel_assembly.h"
#include "features/stack/stack_list.h"
#include "features/stack/stack_panel_commands.h"
#include "foundation/app_localization.h"
#include "foundation/persistence/model_context.h"
#include "model/clipboard_content_hashing.h"
#include "platform/fake/fake_global_pointer_monitor.h"
#include "platform/fake/fake_panel_window_system.h"
#include "platform/virtual_key_codes.h"
#include "quickpaste/browser/quick_paste_preview_window.h"
#include "quickpaste/cards/quick_paste_card_grid.h"
#include "quickpaste/commands/materialized_image_files.h"
#include "quickpaste/commands/paste_automation_gate.h"
#include "quickpaste/data/ocr_result_panel_controller.h"
#include "quickpaste/data/quick_paste_browser_page_reader.h"
#include "quickpaste/data/quick_paste_deletion_undo.h"
#include "quickpaste/data/quick_paste_fullscreen_browser_flow.h"
#include "quickpaste/data/quick_paste_image_preview_panel_controller.h"
#include "quickpaste/data/quick_paste_paging.h"
#include "quickpaste/data/quick_paste_panel_flows.h"
#include "quickpaste/feature/quick_paste_data_feature.h"
#include "quickpaste/panel/quick_paste_confirmation_card.h"
#include "quickpaste/panel/quick_paste_launch_at_login_prompt_card.h"
#include "quickpaste/panel/quick_paste_lock_card.h"
#include "quickpaste/panel/quick_paste_panel_view.h"
#include "quickpaste/panel/quick_paste_panel_window_controller.h"
#include "quickpaste/preview/quick_paste_image_preview_view.h"
#include "quickpaste/searchbar/category_tabs_view.h"
#include "quickpaste/searchbar/quick_paste_row_mode_toggle_button.h"
#include "store/clipboard_item_lookup.h"
#include "support/long_text.h"
#include "support/solid_image.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

namespace olvu {

using namespace std::chrono_literals;
namespace Key = VirtualKeyCode;

// A model with the panel's window system, three copies from an editor in front, and the
// panel summoned by its hot key.
struct PanelHarness {
  FakePanelWindowSystem windowSystem;
  FakeGlobalPointerMonitor pointerMonitor;
  test::AppModelHarness h;
  AppModel* model = nullptr;
  RunningApplication editor = test::application(QStringLiteral("org.example.Editor"), 10);

  PanelHarness() {
    h.usePanelDesktop(windowSystem, pointerMonitor);
    editor.windowId = 100;
    h.workspace.setRunningApplications({editor});
    h.workspace.setFrontmostApplication(editor);
    model = &h.build();
    h.settle();
    for (int n = 1; n <= 3; ++n)
      h.monitor.capture(n, test::textSnapshot(QStringLiteral("copy %1").arg(n)));
    waitUntilStored(3);
  }

  // Copies are stored off the GUI thread; a test that needs one in the store before its next
  // step waits for it here (a loaded machine takes more than a few turns of the event loop).
  bool waitUntilStored(qsizetype items) {
    return test::waitUntil([&] {
      h.settle();
      return qsizetype(
                 ClipboardItemLookup::recentClipboardItems(*model->modelContext(), 1000).size()) >=
             items;
    });
  }

  // The panel by its hot key, once it shows `cards` cards.
  bool summon(qsizetype cards = 3) {
    model->quickPastePanel().togglePanel();
    return test::waitUntil([&] {
      h.settle();
      return model->quickPaste().panelShown() &&
             model->quickPaste().displayedItems().size() == cards;
    });
  }

  // A picture copied as the fourth item, then the panel by its hot key with it as the first
  // card.
  bool summonWithAPicture(const QByteArray& png) {
    h.monitor.capture(4, test::imageSnapshot(png, QStringLiteral("red"),
                                             QStringLiteral("0123abcd0123abcd0123abcd0123abcd")));
    return waitUntilStored(4) && summon(4);
  }

  // The tab of `filter` chosen on the shown panel, once its `cards` cards show; none when
  // the panel has no tabs or the cards never came.
  CategoryTabsView* chooseCategory(const QuickPasteCategoryFilter& filter, qsizetype cards) {
    auto* tabs = model->quickPastePanel().view()->topBarSlot()->findChild<CategoryTabsView*>();
    if (!tabs) return nullptr;
    Q_EMIT tabs->filterChosen(filter);
    const bool shown = test::waitUntil([&] {
      h.settle();
      return model->quickPaste().displayedItems().size() == cards;
    });
    return shown ? tabs : nullptr;
  }

  // Space on the selected card, once its preview window shows; none when nothing showed.
  QuickPastePreviewWindow* previewSelectedCard() {
    auto* window =
        dynamic_cast<QuickPastePreviewWindow*>(model->quickPasteData().imagePreviewController());
    HotKeyEvent space;
    space.keyCode = Key::kSpace;
    if (!window || !model->quickPastePanel().handlePanelKeyEvent(space)) return nullptr;
    const bool shown = test::waitUntil([&] {
      h.settle();
      return window->isVisible();
    });
    return shown ? window : nullptr;
  }

  std::optional<QString> pastedText() const {
    const QList<PasteboardWriteItem> writes = h.pasteboard.writes();
    return writes.isEmpty() ? std::nullopt : writes.last().text;
  }
  // A card's item is read off the GUI thread: the paste lands a few turns later.
  std::optional<QString> landedPaste() {
    test::waitUntil([&] {
      h.settle();
      return pastedText().has_value();
    });
    return pastedText();
  }
};

inline HotKeyEvent key(quint32 code, quint32 flags = 0, const QString& characters = {}) {
  HotKeyEvent event;
  event.keyCode = code;
  event.modifierFlags = flags;
  event.charactersIgnoringModifiers = characters;
  return event;
}

} // namespace olvu
