/*
 * Keeps a pasteboard in memory whose contents, bytes and change count are replaced together under
 * one recursive mutex. `setContents` and `write` both go through `replaceContents` for this. A
 * reader passes the change count it saw to `readData`, which returns nothing once the count has
 * moved on.
 */
#include "platform/fake/fake_pasteboard.h"

namespace olvu {

int FakePasteboard::changeCount() const {
  std::lock_guard lock(mutex_);
  return state_.changeCount;
}

PasteboardState FakePasteboard::state() const {
  std::lock_guard lock(mutex_);
  ++stateReads_;
  return state_;
}

std::optional<QByteArray> FakePasteboard::readData(const QString& type, int expectedChangeCount) {
  std::function<void()> hook;
  {
    std::lock_guard lock(mutex_);
    ++reads_;
    if (state_.changeCount != expectedChangeCount) return std::nullopt;
    // Copied out so that the hook runs unlocked and may wait for another thread that calls
    // `setContents` without a deadlock.
    hook = readHook_;
  }
  if (hook) hook();
  std::lock_guard lock(mutex_);
  // Checked again because the hook may have changed the pasteboard: a caller expecting 4 gets
  // nothing if the hook's `setContents` raised the count to 5.
  if (state_.changeCount != expectedChangeCount || !data_.contains(type)) return std::nullopt;
  return data_.value(type);
}

int FakePasteboard::write(const PasteboardWriteItem& item) {
  PasteboardContents contents;
  contents.string = item.text;
  contents.richText = item.rtf;
  contents.filePaths = item.filePaths;
  if (item.text) contents.types << PasteboardType::Utf8String;
  if (item.rtf) contents.types << PasteboardType::Rtf;
  if (item.html) contents.types << PasteboardType::Html;
  // HTML stands in as the rich text when there is no RTF; `types` still lists it as Html.
  if (!contents.richText) contents.richText = item.html;
  QHash<QString, QByteArray> data;
  if (item.image) {
    contents.types << item.image->type;
    data.insert(item.image->type, item.image->bytes);
  }
  // A pending PNG is announced as a type, but no bytes are stored for it here.
  if (item.png || item.pendingPng) contents.types << PasteboardType::Png;
  if (!item.filePaths.isEmpty()) contents.types << PasteboardType::UriList;
  if (item.png) data.insert(PasteboardType::Png, *item.png);
  // Held across the nested lock in `replaceContents`, which the recursive mutex permits, so the
  // count returned belongs to this write and not to a later one from another thread.
  std::lock_guard lock(mutex_);
  writes_.append(item);
  replaceContents(contents, data);
  return state_.changeCount;
}

PasteboardState FakePasteboard::replaceContents(const PasteboardContents& contents,
                                                const QHash<QString, QByteArray>& data) {
  std::lock_guard lock(mutex_);
  state_.changeCount += 1;
  state_.contents = contents;
  data_ = data;
  return state_;
}

void FakePasteboard::setContents(const PasteboardContents& contents,
                                 const QHash<QString, QByteArray>& data) {
  const PasteboardState state = replaceContents(contents, data);
  bool reports = false;
  {
    std::lock_guard lock(mutex_);
    reports = reportsChanges_;
  }
  // Emitted after unlocking, with the snapshot taken at the replacement, so it describes this
  // change even if another has followed.
  if (reports) Q_EMIT changed(state);
}

void FakePasteboard::setReportsChanges(bool reports) {
  std::lock_guard lock(mutex_);
  reportsChanges_ = reports;
}

void FakePasteboard::setReadHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  readHook_ = std::move(hook);
}

QList<PasteboardWriteItem> FakePasteboard::writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

int FakePasteboard::stateReadCount() const {
  std::lock_guard lock(mutex_);
  return stateReads_;
}

int FakePasteboard::readCount() const {
  std::lock_guard lock(mutex_);
  return reads_;
}

} // namespace olvu
