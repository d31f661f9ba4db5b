/*
 * Shows a storage limit as a dropdown with an optional gigabyte field and passes the user's
 * choices to a writer. The decisions lie in state_, which is handed the current limit_ on each
 * call; refresh then copies its answers into the widgets. A dropdown choice of a preset is stored
 * at once, while typed text only changes the draft until commit runs on Return, focus loss, hiding
 * or a call from outside.
 */
#include "settings/shell/storage_limit_control.h"

#include "foundation/app_localization.h"
#include "settings/shell/settings_dropdown.h"
#include "settings/shell/settings_paint.h"
#include "ui/interface_font.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace olvu {

StorageLimitControl::StorageLimitControl(QList<StorageLimitPreset> presets, int dropdownWidth,
                                         QWidget* parent)
    : QWidget(parent), state_(std::move(presets)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  auto* row = new QHBoxLayout();
  row->setSpacing(10);
  dropdown_ = new SettingsDropdown(state_.dropdownOptions(limit_), dropdownWidth, 8, this);
  dropdown_->setAccessibilityLabel(QStringLiteral("存储空间上限"));
  dropdown_->setWriter([this](const QVariant& value) {
    const std::optional<qint64> write = state_.choose(value.toLongLong(), limit_);
    message_->hide();
    if (write) {
      // Losing focus runs commit through the event filter. choose has already switched the custom
      // entry off, so that commit writes nothing and the abandoned draft does not overwrite the
      // preset. The focus must also be gone before store, since limitChanged leaves the draft of a
      // focused field alone.
      field_->clearFocus();
      store(*write);
    }
    refresh();
    // refresh has made the field's group visible by now, so the field can take the focus. The
    // request is cleared first and serves once.
    if (state_.wantsFieldFocus()) {
      state_.focusTaken();
      field_->setFocus(Qt::OtherFocusReason);
      field_->selectAll();
    }
  });
  row->addWidget(dropdown_);
  customGroup_ = new QWidget(this);
  auto* group = new QHBoxLayout(customGroup_);
  group->setContentsMargins(0, 0, 0, 0);
  group->setSpacing(8);
  field_ = new QLineEdit(customGroup_);
  field_->setObjectName(QStringLiteral("storage-limit-custom-field"));
  field_->setPlaceholderText(AppLocalization::currentString(QStringLiteral("容量")));
  field_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  field_->setFixedWidth(88);
  field_->setAccessibleName(AppLocalization::currentString(QStringLiteral("存储空间上限")));
  field_->installEventFilter(this);
  connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
    const bool refused = state_.edit(text);
    // The field is brought back to the filtered draft: typing "0.5" leaves "05" in it and shows
    // the message. The text is set only when it differs, because setText moves the cursor to the
    // end.
    if (field_->text() != state_.draft()) {
      const QSignalBlocker block(field_);
      field_->setText(state_.draft());
    }
    if (refused)
      showMessage(StorageLimitControlState::kInvalidDraftMessage, true);
    else
      message_->hide();
  });
  group->addWidget(field_);
  auto* unit = new QLabel(QStringLiteral("GB"), customGroup_);
  unit->setFont(interfaceFont(13, QFont::DemiBold));
  unit->setAccessibleName(AppLocalization::currentString(QStringLiteral("容量单位")));
  unit->setAccessibleDescription(QStringLiteral("GB"));
  group->addWidget(unit);
  row->addWidget(customGroup_);
  row->addStretch(1);
  column->addLayout(row);
  message_ = new QLabel(this);
  message_->setObjectName(QStringLiteral("storage-limit-message"));
  message_->setFont(interfaceFont(12));
  message_->hide();
  column->addWidget(message_);
  refresh();
}

void StorageLimitControl::setLimit(qint64 limitMB) {
  limit_ = limitMB;
  // The writer is not called here. With the field focused, the state keeps the draft, so an
  // outside change does not replace what is being typed.
  state_.limitChanged(limitMB, field_->hasFocus());
  refresh();
}

void StorageLimitControl::store(qint64 limitMB) {
  // Set before the writer runs, so a writer that reads limit() gets the new value.
  limit_ = limitMB;
  if (write_) write_(limitMB);
  state_.limitChanged(limit_, field_->hasFocus());
}

void StorageLimitControl::commit() {
  // Without the custom entry in use the result is empty: nothing is written and a message on show
  // stays. A write without a message of its own hides the old one.
  const StorageLimitControlState::Commit result = state_.commit(limit_);
  if (result.write) {
    limit_ = *result.write;
    if (write_) write_(limit_);
  }
  if (!result.message.isEmpty())
    showMessage(result.message, result.isError);
  else if (result.write)
    message_->hide();
  refresh();
}

void StorageLimitControl::showMessage(const QString& key, bool error) {
  message_->setText(AppLocalization::currentString(key));
  QPalette palette = message_->palette();
  // One label serves errors and notices, so its colour is set anew each time.
  palette.setColor(QPalette::WindowText, error ? QColor(255, 59, 48)
                                               : SettingsPaint::secondaryLabel(
                                                     SettingsPaint::prefersDarkSurfaces(*this)));
  message_->setPalette(palette);
  message_->show();
}

void StorageLimitControl::refresh() {
  // The options are rebuilt as well because the custom entry's title carries the current size.
  dropdown_->setOptions(state_.dropdownOptions(limit_));
  dropdown_->setSelection(QVariant::fromValue(state_.pickerSelection(limit_)));
  customGroup_->setVisible(state_.showsCustomField(limit_));
  if (field_->text() != state_.draft()) {
    const QSignalBlocker block(field_);
    field_->setText(state_.draft());
  }
}

void StorageLimitControl::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Each showing starts from the stored limit, so a leftover draft or custom choice does not
  // survive it.
  state_.appear(limit_);
  refresh();
}

void StorageLimitControl::hideEvent(QHideEvent* event) {
  // A draft still being typed is committed when the control goes out of sight.
  commit();
  QWidget::hideEvent(event);
}

bool StorageLimitControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_) {
    if (event->type() == QEvent::FocusOut) commit();
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commit();
        // Return is consumed so that it does not also trigger a default button of the window. A
        // focus loss later commits once more, so the writer can receive the same limit twice.
        return true;
      }
    }
  }
  return QWidget::eventFilter(watched, event);
}

} // namespace olvu
