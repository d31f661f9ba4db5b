/*
 * Serves the clipboard from a block of shared state and a worker living on its own thread. Counts
 * and contents are answered from the shared block alone. A write raises the count there first and
 * then queues the offered bytes to the worker, so the caller has its number before the worker
 * takes over. Bytes of one type are fetched on the calling thread and tied to the count the caller
 * saw: a change in between yields nothing instead of newer data.
 */
#include "platform/linux/x11_pasteboard.h"

#include "platform/linux/x11_clipboard_worker.h"
#include "platform/pasteboard_formats.h"

#include <QCoreApplication>
#include <QThread>

namespace olvu {
X11Pasteboard::X11Pasteboard(QObject* parent)
    : Pasteboard(parent), shared_(std::make_shared<X11PasteboardShared>()) {
  thread_ = new QThread(this);
  thread_->setObjectName(QStringLiteral("olvu-pasteboard"));
  qRegisterMetaType<PasteboardState>();
  worker_ = new X11ClipboardWorker(shared_, QCoreApplication::applicationPid());
  // Qt refuses to move an object that has a parent, so the worker gets none; `finished` below
  // deletes it instead.
  worker_->moveToThread(thread_);
  // Queued to this object's thread, in the order the X thread read the changes.
  connect(worker_, &X11ClipboardWorker::published, this, &Pasteboard::changed);
  connect(thread_, &QThread::started, worker_, &X11ClipboardWorker::start);
  connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_->start();
}

X11Pasteboard::~X11Pasteboard() {
  thread_->quit();
  // Destroying a QThread that still runs is fatal in Qt, and this one is a child of the object
  // being destroyed.
  thread_->wait();
}

int X11Pasteboard::changeCount() const {
  return shared_->rawCount.load();
}

PasteboardState X11Pasteboard::state() const {
  return shared_->state();
}

std::optional<QByteArray> X11Pasteboard::readData(const QString& type, int expectedChangeCount) {
  auto changed = [this, expectedChangeCount] {
    return shared_->rawCount.load() != expectedChangeCount;
  };
  PasteboardState state;
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  {
    std::lock_guard lock(shared_->mutex);
    state = shared_->published;
    time = shared_->publishedTime;
  }
  // The raw count can run ahead of the published one. With raw 8 and published 7, asking for 7
  // fails the first test and asking for 8 the second.
  if (changed() || state.changeCount != expectedChangeCount ||
      !state.contents.types.contains(type)) {
    return std::nullopt;
  }
  // A connection of this thread's own, so a long transfer never holds up the X thread.
  X11Connection x11;
  if (!x11.isValid()) return std::nullopt;
  X11SelectionReader reader(x11.get(), x11.createHiddenWindow(), {x11.intern("OLVU_IMAGE_READ")},
                            x11.intern("INCR"));
  auto data = reader.read(x11.intern("CLIPBOARD"), x11.intern(type.toLatin1()), time,
                          X11ReadLimits{}, changed);
  // Asked again because the clipboard may have changed hands during the transfer.
  if (changed() || !data) return std::nullopt;
  return std::move(data->bytes);
}

int X11Pasteboard::write(const PasteboardWriteItem& item) {
  using namespace PasteboardType;
  X11ClipboardWorker::Offer offer;
  X11SelectionServer::PendingOffer pending;
  PasteboardContents contents;
  if (!item.filePaths.isEmpty()) {
    offer.append({UriList, PasteboardFormats::uriListFromFilePaths(item.filePaths)});
    offer.append(
        {GnomeCopiedFiles, PasteboardFormats::gnomeCopiedFilesFromFilePaths(item.filePaths)});
    contents.filePaths = item.filePaths;
  }
  if (item.image && item.image->type != QLatin1String(Png))
    offer.append({item.image->type.toLatin1(), item.image->bytes});
  // One branch at most runs, so PNG is offered once: ready bytes first, then an image that already
  // is PNG, then the one produced on demand.
  if (item.png) {
    offer.append({Png, *item.png});
  } else if (item.image && item.image->type == QLatin1String(Png)) {
    offer.append({Png, item.image->bytes});
  } else if (item.pendingPng) {
    pending.append({Png, item.pendingPng});
  }
  // With both set, only the RTF goes out.
  if (item.rtf) {
    offer.append({Rtf, *item.rtf});
    contents.richText = item.rtf;
  } else if (item.html) {
    offer.append({Html, *item.html});
    contents.richText = item.html;
  }
  // Files also go out as their paths, one a line, for applications that only take text.
  std::optional<QString> text = item.text;
  if (!text && !item.filePaths.isEmpty()) text = item.filePaths.join(QLatin1Char('\n'));
  if (text) {
    const QByteArray utf8 = text->toUtf8();
    for (const char* type : {Utf8String, PlainTextUtf8, PlainText})
      offer.append({type, utf8});
    offer.append({Latin1String, text->toLatin1()});
    contents.string = text;
  }
  for (const auto& [name, data] : offer)
    contents.types.append(QString::fromLatin1(name));
  for (const auto& [name, data] : pending)
    contents.types.append(QString::fromLatin1(name));

  int count = 0;
  {
    std::lock_guard lock(shared_->mutex);
    // `fetch_add` returns the old value, so 4 becomes 5 here. Count and contents change under one
    // lock, and `publish` accepts an equal count, so a server time can still replace the
    // placeholder below.
    count = shared_->rawCount.fetch_add(1) + 1;
    shared_->published = {count, contents};
    shared_->publishedTime = XCB_CURRENT_TIME;
  }
  QMetaObject::invokeMethod(
      worker_, [w = worker_, offer, pending] { w->own(offer, pending); }, Qt::QueuedConnection);
  return count;
}

} // namespace olvu
