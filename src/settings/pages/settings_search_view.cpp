/*
 * Builds the search settings page: the search order, the switches and limits for file content and
 * OCR search, and the translation language. The controls made here are tied to their bindings in
 * both directions, with a writer that stores the user's choice and an observer that copies the
 * stored value back into the control. The page is passed as the observers' context, since the raw
 * widget pointers they capture are valid only as long as that page. A language change discards the
 * page and makes another from the same bindings.
 */
#include "settings/pages/settings_search_view.h"

#include "foundation/app_localization.h"
#include "settings/pages/quick_paste_search_order_editor.h"
#include "settings/pages/settings_page_kit.h"
#include "settings/pages/settings_search_options.h"
#include "settings/pages/settings_switch.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_linear_layout.h"

#include <QVBoxLayout>

namespace olvu {
namespace {

// Makes a dropdown that edits a qint64 binding. The option values must convert to qint64, as the
// writer reads them with toLongLong and the observer selects by the stored number. `context` must
// not outlive the dropdown, to which the observer keeps a raw pointer.
SettingsDropdown* boundDropdown(const SettingsBinding<qint64>& binding,
                                const QList<SettingsDropdownOption>& options, QWidget* context) {
  auto* dropdown = new SettingsDropdown(options, 150, 8);
  dropdown->setRestoresSettingsFocusOnDismiss(true);
  // The binding is captured by value, so the callbacks don't depend on the caller's reference.
  dropdown->setWriter([binding](const QVariant& value) { binding.write(value.toLongLong()); });
  binding.observe(context, [dropdown, binding] { dropdown->setSelection(binding.value()); });
  return dropdown;
}

// Ties a switch to a bool binding under the same rule for `context`. The name is source text
// translated once here, so another language takes effect only when the page is built again.
SettingsSwitch* boundToggle(const SettingsBinding<bool>& binding, const char* accessibleName,
                            QWidget* context) {
  auto* toggle =
      new SettingsSwitch(AppLocalization::currentString(QString::fromUtf8(accessibleName)));
  toggle->setWriter([binding](bool on) { binding.write(on); });
  binding.observe(context, [toggle, binding] { toggle->setOn(binding.value()); });
  return toggle;
}

} // namespace

SettingsSearchView::SettingsSearchView(SettingsSearchBindings bindings,
                                       PublishedSignal* languageChanged, QWidget* parent)
    : QWidget(parent), bindings_(std::move(bindings)) {
  setObjectName(QStringLiteral("settings-search-view"));
  layout_ = new QVBoxLayout(this);
  layout_->setContentsMargins(0, 0, 0, 0);
  if (languageChanged)
    connect(languageChanged, &PublishedSignal::changed, this, &SettingsSearchView::rebuild);
  rebuild();
}

SettingsSearchView::~SettingsSearchView() = default;

// The settings survive the swap because they are reached through bindings_, not kept in the page.
void SettingsSearchView::rebuild() {
  replaceSettingsPageContent(*layout_, content_, makePage());
}

QWidget* SettingsSearchView::makePage() {
  // With this local copy the [=] lambdas below capture the bindings themselves and not `this`.
  const SettingsSearchBindings search = bindings_;
  auto* page = new SettingsLinearPage();
  page->setObjectName(QStringLiteral("settings-search-page"));
  page->addWidget(makeQuickPasteSearchOrderSettingsSection(search.order));

  auto* clipboard = new SettingsLinearSection();
  clipboard->setObjectName(QStringLiteral("clipboard-search-section"));
  auto* fileToggle = boundToggle(search.fileContentSearch, "启用文件内容搜索", page);
  fileToggle->setObjectName(QStringLiteral("file-content-search"));
  clipboard->addWidget(new SettingsLinearRow(
      QStringLiteral("文件内容搜索"),
      QStringLiteral("默认支持文本、代码、PDF、DOCX、XLSX、PPTX、RTF。"), fileToggle));
  // Kept in a variable because it is hidden together with the limit row. Otherwise it would sit
  // directly on top of the next divider while file search is off.
  auto* fileDivider = new SettingsLinearDivider();
  clipboard->addWidget(fileDivider);
  auto* indexed =
      boundDropdown(search.maxIndexedFileSizeMB, indexedFileSizeDropdownOptions(), page);
  indexed->setObjectName(QStringLiteral("max-indexed-file-size"));
  auto* indexedRow =
      new SettingsLinearRow(QStringLiteral("索引文件大小上限"), {}, indexed, /*child=*/true);
  indexed->setAccessibilityLabel(QStringLiteral("索引文件大小上限"));
  clipboard->addWidget(indexedRow);
  // This divider stays visible in every state, as it separates the file options from the OCR
  // options.
  clipboard->addWidget(new SettingsLinearDivider());

  auto* ocrToggle = boundToggle(search.ocrSearch, "启用图片/PDF OCR 搜索", page);
  ocrToggle->setObjectName(QStringLiteral("ocr-search"));
  clipboard->addWidget(new SettingsLinearRow(
      QStringLiteral("图片/PDF OCR 搜索"),
      QStringLiteral("启用后会为图片和 PDF 提取文字，便于在剪贴板搜索中命中。"), ocrToggle));
  auto* ocrDivider = new SettingsLinearDivider();
  clipboard->addWidget(ocrDivider);
  auto* image = boundDropdown(search.maxOCRImageSizeMB, ocrImageSizeDropdownOptions(), page);
  image->setObjectName(QStringLiteral("max-ocr-image-size"));
  image->setAccessibilityLabel(QStringLiteral("OCR 图片大小上限"));
  auto* imageRow = new SettingsLinearRow(QStringLiteral("OCR 图片大小上限"), {}, image, true);
  clipboard->addWidget(imageRow);
  auto* childDivider = new SettingsLinearDivider();
  clipboard->addWidget(childDivider);
  auto* pages = boundDropdown(search.maxOCRPDFPageCount, ocrPDFPageDropdownOptions(), page);
  pages->setObjectName(QStringLiteral("max-ocr-pdf-pages"));
  pages->setAccessibilityLabel(QStringLiteral("OCR PDF 页数上限"));
  auto* pagesRow = new SettingsLinearRow(QStringLiteral("OCR PDF 页数上限"), {}, pages, true);
  clipboard->addWidget(pagesRow);
  // A search option's limits show only while the option is on.
  search.fileContentSearch.observe(page, [=] {
    // The stored value decides, not the switch's state, so it makes no difference whether this
    // observer or the switch's own runs first.
    const bool on = search.fileContentSearch.value();
    fileDivider->setVisible(on);
    indexedRow->setVisible(on);
  });
  search.ocrSearch.observe(page, [=] {
    const bool on = search.ocrSearch.value();
    // The casts give the braced list a single element type, which can't be deduced from a mix of
    // divider and row pointers. Both dividers go with their rows, so none is left over.
    for (QWidget* w : {static_cast<QWidget*>(ocrDivider), static_cast<QWidget*>(imageRow),
                       static_cast<QWidget*>(childDivider), static_cast<QWidget*>(pagesRow)})
      w->setVisible(on);
  });
  page->addWidget(clipboard);

  auto* translation = new SettingsLinearSection();
  translation->setObjectName(QStringLiteral("translation-language-section"));
  // Wired by hand because boundDropdown takes a qint64 binding and this one holds an
  // AppInterfaceLanguage.
  auto* target = new SettingsDropdown(translationTargetLanguageDropdownOptions(), 150, 8);
  target->setObjectName(QStringLiteral("translation-target-language"));
  target->setAccessibilityLabel(QStringLiteral("目标翻译语言"));
  target->setRestoresSettingsFocusOnDismiss(true);
  const auto targetBinding = search.translationTarget;
  target->setWriter([targetBinding](const QVariant& value) {
    // The options carry the enum as an int, so the choice is cast back here and the observer casts
    // to int again to select. All three places must agree on that type.
    targetBinding.write(AppInterfaceLanguage(value.toInt()));
  });
  targetBinding.observe(
      page, [target, targetBinding] { target->setSelection(int(targetBinding.value())); });
  translation->addWidget(new SettingsLinearRow(
      QStringLiteral("目标翻译语言"), QStringLiteral("截图翻译时翻译成的目标语言。"), target));
  page->addWidget(translation);
  page->addStretch();
  return page;
}

} // namespace olvu
