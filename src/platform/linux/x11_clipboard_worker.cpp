#include "platform/linux/x11_clipboard_worker.h"

#include "platform/pasteboard_formats.h"
#include "platform/system_log.h"

#include <QSocketNotifier>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <cstring>

namespace olvu {
namespace {

// Data above this size goes out with the INCR protocol, in chunks of kIncrChunk.
constexpr qsizetype kMaxSingleTransfer = 1024 * 1024;
constexpr qsizetype kIncrChunk = 256 * 1024;

template <typename T> using Reply = X11Reply<T>;

const QString kTargets = QStringLiteral("TARGETS");

} // namespace

X11ClipboardWorker::X11ClipboardWorker(std::shared_ptr<X11PasteboardShared> shared)
    : shared_(std::move(shared)) {}

X11ClipboardWorker::~X11ClipboardWorker() {
  delete notifier_;
}

xcb_atom_t X11ClipboardWorker::atom(const QByteArray& name) {
  if (const auto it = atoms_.constFind(name); it != atoms_.constEnd()) return *it;
  const xcb_atom_t value = x11_->intern(name);
  if (value != XCB_ATOM_NONE) {
    atoms_.insert(name, value);
    names_.insert(value, QString::fromLatin1(name));
  }
  return value;
}

QString X11ClipboardWorker::atomName(xcb_atom_t value) {
  if (const auto it = names_.constFind(value); it != names_.constEnd()) return *it;
  Reply<xcb_get_atom_name_reply_t> reply(
      xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, value), nullptr));
  if (!reply) return {};
  const QByteArray name(xcb_get_atom_name_name(reply.get()),
                        xcb_get_atom_name_name_length(reply.get()));
  names_.insert(value, QString::fromLatin1(name));
  atoms_.insert(name, value);
  return QString::fromLatin1(name);
}

void X11ClipboardWorker::start() {
  x11_ = std::make_unique<X11Connection>();
  if (!x11_->isValid()) {
    SystemLog::warning(QStringLiteral("pasteboard"),
                       QStringLiteral("No X display; the clipboard is not watched"));
    return;
  }
  connection_ = x11_->get();
  window_ = x11_->createHiddenWindow();
  clipboard_ = atom("CLIPBOARD");
  targets_ = atom("TARGETS");
  incr_ = atom("INCR");
  property_ = atom("OLVU_CLIPBOARD");
  reader_ = std::make_unique<X11SelectionReader>(connection_, window_, property_, incr_);

  Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
      connection_, xcb_xfixes_query_version(connection_, 5, 0), nullptr));
  const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection_, &xcb_xfixes_id);
  if (!version || !xfixes || !xfixes->present) {
    SystemLog::warning(QStringLiteral("pasteboard"),
                       QStringLiteral("XFixes missing; clipboard changes are not seen"));
  } else {
    xfixesFirstEvent_ = xfixes->first_event;
    xcb_xfixes_select_selection_input(connection_, window_, clipboard_,
                                      XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
  }
  xcb_flush(connection_);

  notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
  connect(notifier_, &QSocketNotifier::activated, this, &X11ClipboardWorker::processEvents);
  // Whatever is on the clipboard at start is the contents of change count 0.
  changePending_ = true;
  processEvents();
}

void X11ClipboardWorker::own(const Offer& offer) {
  if (!connection_) return;
  offer_ = offer;
  xcb_set_selection_owner(connection_, window_, clipboard_, XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11ClipboardWorker::processEvents() {
  if (!connection_) return;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      handleEvent(event);
      std::free(event);
    }
    if (!changePending_ || reading_) break;
    readPendingChanges();
  }
  if (xcb_connection_has_error(connection_)) {
    SystemLog::warning(QStringLiteral("pasteboard"), QStringLiteral("X connection lost"));
    notifier_->setEnabled(false);
  }
}

void X11ClipboardWorker::handleEvent(xcb_generic_event_t* event) {
  const uint8_t kind = event->response_type & 0x7f;
  if (xfixesFirstEvent_ != 0 && kind == xfixesFirstEvent_ + XCB_XFIXES_SELECTION_NOTIFY) {
    const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
    if (notify->selection != clipboard_) return;
    // Our own ownership was counted when the write was made.
    if (notify->owner == window_) return;
    shared_->rawCount.fetch_add(1);
    changePending_ = true;
    return;
  }
  switch (kind) {
  case XCB_SELECTION_REQUEST:
    serve(reinterpret_cast<const xcb_selection_request_event_t*>(event));
    break;
  case XCB_SELECTION_CLEAR:
    offer_.clear();
    break;
  case XCB_PROPERTY_NOTIFY:
    continueTransfer(reinterpret_cast<const xcb_property_notify_event_t*>(event));
    break;
  case XCB_DESTROY_NOTIFY: {
    const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
    transfers_.removeIf([&](const IncrTransfer& t) { return t.requestor == destroyed->window; });
    break;
  }
  default:
    break;
  }
}

void X11ClipboardWorker::serve(const xcb_selection_request_event_t* request) {
  const xcb_atom_t property =
      request->property == XCB_ATOM_NONE ? request->target : request->property;
  xcb_selection_notify_event_t reply{};
  reply.response_type = XCB_SELECTION_NOTIFY;
  reply.time = request->time;
  reply.requestor = request->requestor;
  reply.selection = request->selection;
  reply.target = request->target;
  reply.property = XCB_ATOM_NONE;

  if (request->selection == clipboard_ && !offer_.isEmpty()) {
    if (request->target == targets_) {
      QList<xcb_atom_t> offered{targets_};
      for (const auto& [name, data] : offer_)
        offered.append(atom(name));
      xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                          XCB_ATOM_ATOM, 32, static_cast<uint32_t>(offered.size()),
                          offered.constData());
      reply.property = property;
    } else {
      const QByteArray name = atomName(request->target).toLatin1();
      for (const auto& [offeredName, data] : offer_) {
        if (offeredName != name) continue;
        if (data.size() <= kMaxSingleTransfer) {
          xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                              request->target, 8, static_cast<uint32_t>(data.size()),
                              data.constData());
        } else {
          const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
          xcb_change_window_attributes(connection_, request->requestor, XCB_CW_EVENT_MASK, &mask);
          const uint32_t size = static_cast<uint32_t>(data.size());
          xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, request->requestor, property,
                              incr_, 32, 1, &size);
          transfers_.removeIf([&](const IncrTransfer& t) {
            return t.requestor == request->requestor && t.property == property;
          });
          transfers_.append({request->requestor, property, request->target, data, 0});
        }
        reply.property = property;
        break;
      }
    }
  }
  xcb_send_event(connection_, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&reply));
  xcb_flush(connection_);
}

void X11ClipboardWorker::continueTransfer(const xcb_property_notify_event_t* notify) {
  if (notify->state != XCB_PROPERTY_DELETE) return;
  for (qsizetype i = 0; i < transfers_.size(); ++i) {
    IncrTransfer& t = transfers_[i];
    if (t.requestor != notify->window || t.property != notify->atom) continue;
    const QByteArray chunk = t.data.mid(t.sent, kIncrChunk);
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                        static_cast<uint32_t>(chunk.size()), chunk.constData());
    t.sent += chunk.size();
    // The empty chunk ends the transfer.
    if (chunk.isEmpty()) {
      const uint32_t none = XCB_EVENT_MASK_NO_EVENT;
      xcb_change_window_attributes(connection_, t.requestor, XCB_CW_EVENT_MASK, &none);
      transfers_.removeAt(i);
    }
    xcb_flush(connection_);
    return;
  }
}

void X11ClipboardWorker::readPendingChanges() {
  reading_ = true;
  while (changePending_) {
    changePending_ = false;
    const int count = shared_->rawCount.load();
    const PasteboardContents contents = readContents(count);
    shared_->publishIfCurrent(count, contents);
  }
  reading_ = false;
}

std::optional<QByteArray> X11ClipboardWorker::readTarget(const QString& target, int count) {
  const xcb_atom_t targetAtom = atom(target.toLatin1());
  if (targetAtom == XCB_ATOM_NONE) return std::nullopt;
  return reader_->read(
      clipboard_, targetAtom, X11ReadLimits{},
      [this, count] { return shared_->rawCount.load() != count; },
      [this](xcb_generic_event_t* event) { handleEvent(event); });
}

PasteboardContents X11ClipboardWorker::readContents(int count) {
  using namespace PasteboardType;
  PasteboardContents contents;
  Reply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
      connection_, xcb_get_selection_owner(connection_, clipboard_), nullptr));
  if (!owner || owner->owner == XCB_WINDOW_NONE) return contents;

  if (const auto targets = readTarget(kTargets, count)) {
    const auto* atoms = reinterpret_cast<const xcb_atom_t*>(targets->constData());
    const qsizetype n = targets->size() / qsizetype(sizeof(xcb_atom_t));
    QList<xcb_get_atom_name_cookie_t> cookies;
    QList<xcb_atom_t> unknown;
    for (qsizetype i = 0; i < n; ++i) {
      if (!names_.contains(atoms[i])) {
        unknown.append(atoms[i]);
        cookies.append(xcb_get_atom_name(connection_, atoms[i]));
      }
    }
    for (qsizetype i = 0; i < cookies.size(); ++i) {
      Reply<xcb_get_atom_name_reply_t> reply(
          xcb_get_atom_name_reply(connection_, cookies.at(i), nullptr));
      if (!reply) continue;
      const QByteArray name(xcb_get_atom_name_name(reply.get()),
                            xcb_get_atom_name_name_length(reply.get()));
      names_.insert(unknown.at(i), QString::fromLatin1(name));
      atoms_.insert(name, unknown.at(i));
    }
    for (qsizetype i = 0; i < n; ++i) {
      const QString name = names_.value(atoms[i]);
      if (!name.isEmpty() && name != kTargets && !contents.types.contains(name)) {
        contents.types.append(name);
      }
    }
  }
  if (shared_->rawCount.load() != count) return contents;

  auto firstOffered = [&](std::initializer_list<const char*> candidates) -> QString {
    for (const char* candidate : candidates) {
      if (contents.types.contains(QLatin1String(candidate))) return QLatin1String(candidate);
    }
    return {};
  };
  // Owners that do not answer TARGETS still get asked for text.
  QString textType = firstOffered({Utf8String, PlainTextUtf8, PlainText, Latin1String});
  if (contents.types.isEmpty()) textType = QLatin1String(Utf8String);
  if (!textType.isEmpty()) {
    if (const auto bytes = readTarget(textType, count)) {
      contents.string = PasteboardFormats::decodeText(textType, *bytes);
    }
  }
  const QString richType = firstOffered({Rtf, ApplicationRtf, Html});
  if (!richType.isEmpty()) contents.richText = readTarget(richType, count);
  if (contents.types.contains(QLatin1String(UriList))) {
    if (const auto bytes = readTarget(QLatin1String(UriList), count)) {
      contents.filePaths = PasteboardFormats::filePathsFromUriList(*bytes);
    }
  } else if (contents.types.contains(QLatin1String(GnomeCopiedFiles))) {
    if (const auto bytes = readTarget(QLatin1String(GnomeCopiedFiles), count)) {
      contents.filePaths = PasteboardFormats::filePathsFromGnomeCopiedFiles(*bytes);
    }
  }
  return contents;
}

} // namespace olvu
