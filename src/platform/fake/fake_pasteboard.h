#pragma once

#include "platform/pasteboard.h"

#include <QHash>
#include <QList>

#include <functional>
#include <mutex>

namespace olvu {

// An in-memory pasteboard that tests drive. Every `setContents` and `write` raises the change
// count by one; `data` holds the bytes `readData` returns per type. It reports no changes
// (a backend the monitor must poll) unless `setReportsChanges(true)`: then each
// `setContents` emits `changed` on the calling thread; `write`, as Olvu's own, never does.
class FakePasteboard final : public Pasteboard {
  Q_OBJECT
public:
  using Pasteboard::Pasteboard;

  int changeCount() const override;
  PasteboardState state() const override;
  std::optional<QByteArray> readData(const QString& type, int expectedChangeCount) override;
  int write(const PasteboardWriteItem& item) override;

  // Simulates another application copying.
  void setContents(const PasteboardContents& contents, const QHash<QString, QByteArray>& data = {});
  // Runs inside readData before the bytes are handed out (e.g. to copy something meanwhile).
  void setReadHook(std::function<void()> hook);
  void setReportsChanges(bool reports);
  QList<PasteboardWriteItem> writes() const;
  int readCount() const;
  int stateReadCount() const;

private:
  PasteboardState replaceContents(const PasteboardContents& contents,
                                  const QHash<QString, QByteArray>& data);

  mutable std::recursive_mutex mutex_;
  PasteboardState state_;
  QHash<QString, QByteArray> data_;
  std::function<void()> readHook_;
  QList<PasteboardWriteItem> writes_;
  int reads_ = 0;
  bool reportsChanges_ = false;
  mutable int stateReads_ = 0;
};

} // namespace olvu
