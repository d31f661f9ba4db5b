/*
 * Keeps one cell per item id with what its card has loaded (file status, thumbnail, icons,
 * reveals) and its last painted image. Each request passes its inputs through cell() and accept(),
 * which start loads for what changed. Later answers look their cell up again, check that they
 * still belong to it and raise its generation, which makes the painted image stale. image() paints
 * at once, while readyImage() paints on a worker and returns the older image meanwhile. A byte
 * limit, checked after each painting, drops the least recently used cells.
 */
#include "quickpaste/cards/quick_paste_card_cells.h"

#include "analysis/content_analysis_service.h"
#include "foundation/worker_pool.h"
#include "quickpaste/cards/quick_paste_card_presentation_policies.h"
#include "quickpaste/data/svg_text_preview_policy.h"
#include "ui/file_type_icon.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>

namespace olvu {

namespace {

constexpr int kFileIconPixels = 116; // 58 points at 2x

// Holds icon names rather than icons, so a worker can fill it and the theme lookup can wait for
// loadFileIcon().
struct FileStatus {
  bool exists = false;
  qint64 size = 0;
  bool isPlainDirectory = false;
  QString iconName;
  QString genericIconName;
};

FileStatus readFileStatus(const QString& path) {
  FileStatus status;
  const QFileInfo info(path);
  status.exists = info.exists();
  // A folder or a missing file counts as 0 bytes, since QFileInfo's size for a folder says nothing
  // about its contents.
  status.size = status.exists && info.isFile() ? info.size() : 0;
  // A bundle-like folder (an .app) is not a plain directory; on Linux every folder is one.
  status.isPlainDirectory = info.isDir();
  if (status.exists) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    status.iconName = type.iconName();
    status.genericIconName = type.genericIconName();
  }
  return status;
}

bool isTextual(ClipboardContentType type) {
  return type != ClipboardContentType::Image && type != ClipboardContentType::File;
}

// Whether a card painted from `a` looks as one painted from `b`: the file check's trigger only
// asks for a new check, whose answer arrives as a change of the card's loaded state.
bool drawsAlike(QuickPasteCardInputs a, const QuickPasteCardInputs& b) {
  // `a` is a copy, so its trigger can be overwritten and the plain comparison then covers every
  // other input.
  a.fileCheckTrigger = b.fileCheckTrigger;
  return a == b;
}

} // namespace

// Three sets of inputs can differ at one moment: `inputs` is the latest request, `paintedInputs`
// is what `image` shows and `paintingInputs` is what a worker is drawing. `generation` marks
// changes of `loaded` that the inputs do not reveal, such as a thumbnail that arrived late.
struct QuickPasteCardCells::Cell {
  QuickPasteCardInputs inputs;
  quint64 lastUse = 0;
  bool seen = false;
  QuickPasteCardLoadedState loaded;
  int generation = 0;
  QImage image;
  QList<QRectF> spoilerAreas; // of the painted image
  QuickPasteCardInputs paintedInputs;
  // A cell's generation starts at 0, so -1 matches none and marks a cell as never painted.
  int paintedGeneration = -1;
  QuickPasteCardColors paintedColors;
  qreal paintedRatio = 0;
  std::optional<ContentAnalysisKey> analysisKey;
  QString fileIconKey;
  std::optional<QString> appIconKey;
  QString fileIconName, genericIconName;
  bool fileStatusKnown = false;         // a file check has come back since the item was set
  std::shared_ptr<int> thumbnailTicket; // a new ticket drops the previous thumbnail load
  // The state a worker is painting now; a new state gives a new ticket, so the older
  // painting is dropped when it arrives.
  std::shared_ptr<int> paintTicket;
  QuickPasteCardInputs paintingInputs;
  QList<QRectF> paintingSpoilerAreas;
  int paintingGeneration = -1;
  QuickPasteCardColors paintingColors;
  qreal paintingRatio = 0;
};

QuickPasteCardCells::QuickPasteCardCells(QuickPasteCardLooks& looks, QObject* parent)
    : QObject(parent), looks_(looks), svgCache_(kSvgCacheBytesLimit) {
  if (ContentAnalysisService* analysis = looks_.analysis()) {
    connect(analysis, &ContentAnalysisService::analysisChanged, this,
            &QuickPasteCardCells::analysisChanged);
  }
}

QuickPasteCardCells::~QuickPasteCardCells() {
  qDeleteAll(cells_);
}

namespace {

// Pixels that a QImage shares with another cache are still counted in full here.
qint64 cellBytes(const QImage& image, const QuickPasteCardLoadedState& loaded) {
  return image.sizeInBytes() + loaded.thumbnail.sizeInBytes() + loaded.appIcon.sizeInBytes() +
         loaded.fileIcon.sizeInBytes();
}

} // namespace

qint64 QuickPasteCardCells::imageBytes() const {
  qint64 bytes = 0;
  for (const Cell* c : cells_)
    bytes += cellBytes(c->image, c->loaded);
  return bytes;
}

// Drops whole cells, smallest `lastUse` first, together with their loads and reveals, so a dropped
// card starts afresh when it is next asked for. `kept` is spared even if it alone exceeds the
// limit, because the caller still holds a reference to that cell.
void QuickPasteCardCells::dropOldestBeyondLimit(const QUuid& kept) {
  qint64 bytes = imageBytes();
  while (bytes > kImageBytesLimit) {
    auto oldest = cells_.end();
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
      if (it.key() != kept &&
          (oldest == cells_.end() || it.value()->lastUse < oldest.value()->lastUse))
        oldest = it;
    }
    if (oldest == cells_.end()) return;
    bytes -= cellBytes(oldest.value()->image, oldest.value()->loaded);
    delete oldest.value();
    cells_.erase(oldest);
  }
}

void QuickPasteCardCells::changed(const QUuid& id) {
  if (Cell* c = cells_.value(id)) {
    // The generation rises before the signal, so a slot that asks for the image straight away
    // finds the old painting stale.
    ++c->generation;
    Q_EMIT cellChanged(id);
  }
}

QuickPasteCardCells::Cell& QuickPasteCardCells::cell(const QuickPasteCardInputs& inputs) {
  Cell*& c = cells_[inputs.item.id];
  if (!c) c = new Cell;
  // The counter serves as a clock: each request gets a higher number, so the smallest `lastUse`
  // belongs to the cell left alone longest.
  c->lastUse = ++uses_;
  accept(*c, inputs);
  return *c;
}

void QuickPasteCardCells::accept(Cell& c, const QuickPasteCardInputs& in) {
  // `seen` keeps a fresh cell from being skipped when the first inputs happen to equal default
  // ones.
  if (c.seen && c.inputs == in) return;
  const QuickPasteCardInputs old = c.inputs;
  const bool first = !c.seen;
  c.seen = true;
  // The inputs are stored before any load starts, because the loaders read them from the cell and
  // a file check without a pool answers within this call.
  c.inputs = in;
  if (first || old.item != in.item) {
    // Clearing this lets the first answer for the new item through even if it equals the old
    // status. The file check comes first because, without a pool, it sets the directory flag and
    // icon names that the icon loads below read.
    c.fileStatusKnown = false;
    refreshFileStatus(c);
    loadThumbnail(c);
    loadAppIcon(c);
    loadFileIcon(c);
    if (!first && old.item.id != in.item.id) c.loaded.reveal.resetIfItemChanged(in.item.id);
    return;
  }
  if (old.fileCheckTrigger != in.fileCheckTrigger) refreshFileStatus(c);
  // Only these two directions count: gaining the selection or switching masking on leaves the
  // reveals as they are.
  if ((old.isSelected && !in.isSelected) ||
      (old.sensitiveContentMaskingEnabled && !in.sensitiveContentMaskingEnabled)) {
    QuickPasteCardReveal::remask(c.loaded);
  }
  // loadThumbnail() fills the dimensions text only while the footer shows it, so a thumbnail
  // loaded before that still needs its text made here.
  if (!old.showsFooterByteCount && in.showsFooterByteCount && !c.loaded.thumbnail.isNull()) {
    c.loaded.imageDimensionsText = QuickPasteCardMetadataFormatter::imageDimensionsText(
        c.loaded.thumbnail.size(), c.loaded.thumbnail.deviceIndependentSize());
  }
}

void QuickPasteCardCells::refreshFileStatus(Cell& c) {
  const auto path = QuickPasteCardContent::normalizedResolvedFilePath(c.inputs.item);
  if (!path) {
    // An item without a file path counts as existing, so it is not taken for one whose file is
    // missing.
    c.loaded.fileExists = true;
    c.loaded.actualFileSize = 0;
    c.loaded.fileIcon = QImage();
    return;
  }
  const QUuid id = c.inputs.item.id;
  const int trigger = c.inputs.fileCheckTrigger;
  const QString checked = *path;
  // The answer may come after the cell was dropped, checked again or given another path, so it
  // finds the cell by id and compares the trigger and path it was asked with.
  auto apply = [this, id, trigger, checked](const FileStatus& status) {
    Cell* now = cells_.value(id);
    if (!now || now->inputs.fileCheckTrigger != trigger ||
        QuickPasteCardContent::normalizedResolvedFilePath(now->inputs.item) != checked) {
      return;
    }
    // Each showing checks the files again; a file found as it was changes nothing, and
    // counting it as a change would paint its card anew on the GUI thread at every summons.
    if (now->loaded.fileExists == status.exists && now->loaded.actualFileSize == status.size &&
        now->loaded.isPlainDirectory == status.isPlainDirectory &&
        now->fileIconName == status.iconName && now->genericIconName == status.genericIconName &&
        now->fileStatusKnown) {
      return;
    }
    now->fileStatusKnown = true;
    now->loaded.fileExists = status.exists;
    now->loaded.actualFileSize = status.size;
    const bool wasDirectory = now->loaded.isPlainDirectory;
    now->loaded.isPlainDirectory = status.isPlainDirectory;
    now->fileIconName = status.iconName;
    now->genericIconName = status.genericIconName;
    // The app icon's key depends on the directory flag, so it is looked up again only when the
    // flag flips, whereas the file icon always needs the names just stored.
    if (wasDirectory != status.isPlainDirectory) loadAppIcon(*now);
    loadFileIcon(*now);
    changed(id);
  };
  if (WorkerPool* pool = looks_.pool()) {
    pool->submit([checked] { return readFileStatus(checked); }, this, apply,
                 WorkPriority::Interactive);
  } else {
    apply(readFileStatus(checked));
  }
}

void QuickPasteCardCells::loadThumbnail(Cell& c) {
  // The ticket is replaced before any return, so an item without a picture or with a cached one
  // also cuts off a load still under way.
  c.thumbnailTicket = std::make_shared<int>(0);
  if (!QuickPasteCardContent::itemHasImageContent(c.inputs.item)) {
    c.loaded.thumbnail = QImage();
    c.loaded.imageDimensionsText.reset();
    return;
  }
  const auto setThumbnail = [](Cell& cell, const QImage& image) {
    cell.loaded.thumbnail = image;
    if (cell.inputs.showsFooterByteCount) {
      cell.loaded.imageDimensionsText = QuickPasteCardMetadataFormatter::imageDimensionsText(
          image.size(), image.deviceIndependentSize());
    }
  };
  const QUuid id = c.inputs.item.id;
  if (const QImage hit = looks_.cachedThumbnail(id); !hit.isNull()) {
    // A cached picture needs no changed(): accept() is running because the inputs differ, and that
    // already makes the old painting stale.
    setThumbnail(c, hit);
    return;
  }
  c.loaded.thumbnail = QImage();
  c.loaded.imageDimensionsText.reset();
  // The cell holds the lasting reference, so the weak one expires when the cell is deleted or
  // takes a new ticket.
  std::weak_ptr<int> ticket = c.thumbnailTicket;
  looks_.loadThumbnail(c.inputs.item, this, [this, id, ticket, setThumbnail](const QImage& image) {
    Cell* now = cells_.value(id);
    // A card that scrolled away (or loaded again) never takes a late thumbnail.
    if (!now || ticket.expired() || now->thumbnailTicket != ticket.lock() || image.isNull()) return;
    setThumbnail(*now, image);
    changed(id);
  });
}

void QuickPasteCardCells::loadAppIcon(Cell& c) {
  const auto key = QuickPasteCardContent::appIconKey(c.inputs.item, c.loaded.isPlainDirectory);
  // The key does the work of a ticket. It is stored even when empty, so an answer for an earlier
  // key no longer matches.
  c.appIconKey = key;
  if (!key) {
    c.loaded.appIcon = QImage();
    return;
  }
  if (const QImage hit = looks_.cachedAppIcon(*key); !hit.isNull()) {
    c.loaded.appIcon = hit;
    return;
  }
  const QUuid id = c.inputs.item.id;
  looks_.loadAppIcon(*key, this, [this, id, key](const QImage& icon) {
    Cell* now = cells_.value(id);
    if (!now || now->appIconKey != key) return;
    now->loaded.appIcon = icon;
    changed(id);
  });
}

void QuickPasteCardCells::loadFileIcon(Cell& c) {
  const auto path = QuickPasteCardContent::normalizedResolvedFilePath(c.inputs.item);
  c.fileIconKey = QuickPasteCardContent::fileIconKey(c.inputs.item, c.loaded.fileExists);
  // The icon name stays empty until a file check has answered, and that answer calls this method
  // again.
  if (!path || !c.loaded.fileExists || QuickPasteCardContent::itemHasImageContent(c.inputs.item) ||
      c.fileIconName.isEmpty()) {
    c.loaded.fileIcon = QImage();
    return;
  }
  // Theme icons are read from their cache by name: cheap once the name is known (the name
  // itself came from the worker with the file status).
  const QIcon icon = fileTypeIcon(c.fileIconName, c.genericIconName, c.loaded.isPlainDirectory);
  // The result is kept as a QImage because a QPixmap belongs to the GUI thread, while the card may
  // be painted on a worker.
  c.loaded.fileIcon = icon.pixmap(kFileIconPixels).toImage();
}

QImage QuickPasteCardCells::fileIcon(const QUuid& id) const {
  const Cell* c = cells_.value(id);
  return c ? c->loaded.fileIcon : QImage();
}

std::optional<QImage> QuickPasteCardCells::svgImage(const QuickPasteItemSnapshot& item) {
  if (!isTextual(item.contentType)) return std::nullopt;
  // The content hash keeps the key short, and the text itself stands in when there is no hash.
  const QString key = item.contentHash.isEmpty() ? item.plainText : item.contentHash;
  // A null pointer means the text was not checked yet, while a stored empty optional means it was
  // checked and gave no picture, so ordinary text is not parsed again while its entry lasts.
  if (auto* hit = svgCache_.object(key)) return *hit;
  // The policy looks at the text's start before anything else: a long text that is no markup
  // is never copied for the check.
  const std::optional<QImage> image = QuickPasteSVGTextPreviewPolicy::previewImage(item.plainText);
  // The cost is the picture's bytes, 40,000 for 100 by 100 pixels at 4 bytes each, and at least 1,
  // so entries without a picture also use up the limit. The cache owns the inserted copy and may
  // delete it at once if it is too large, so the local one is returned.
  svgCache_.insert(key, new std::optional<QImage>(image),
                   std::max<qsizetype>(image ? image->sizeInBytes() : 0, 1));
  return image;
}

QuickPasteCardPresentationContext QuickPasteCardCells::context(Cell& c,
                                                               const QuickPasteCardInputs& in) {
  QuickPasteCardPresentationContext context;
  context.svgImage = svgImage(in.item);
  if (c.loaded.isPlainDirectory) context.directoryHandlerName = looks_.directoryHandlerName();
  const QString preview = QuickPasteCardContent::contentPreview(in.item, in.searchText);
  ContentAnalysisService* analysis = looks_.analysis();
  // Text drawn as an SVG picture needs no analysis, and images and files are analysed only while
  // masking is on.
  const bool analysed = analysis && !context.svgImage &&
                        (isTextual(in.item.contentType) || in.sensitiveContentMaskingEnabled);
  if (analysed) {
    const auto key =
        ContentAnalysisKey::of(preview, in.item.contentType, in.sensitiveContentMaskingEnabled);
    // The key is remembered so that analysisChanged() can find this card when a result arrives.
    c.analysisKey = key;
    context.analysis = analysis->analysis(key, preview);
    // The cell's copy is replaced only by a complete result, so earlier highlighting stays while a
    // new one is pending. Its key records the item, language and preview it was made for.
    if (context.analysis.highlightedCode && context.analysis.language) {
      c.loaded.highlightedCode = context.analysis.highlightedCode;
      c.loaded.highlightedKey = QuickPasteCardContent::syntaxHighlightKey(
          in.item.id, context.analysis.language->id, preview);
    }
  } else {
    c.analysisKey.reset();
    // No result will follow for this card, so it must not be presented as waiting for one.
    context.analysis.pending = false;
    context.analysis.maskingEnabled = in.sensitiveContentMaskingEnabled;
  }
  return context;
}

QuickPasteCardPresentation QuickPasteCardCells::presentation(const QuickPasteCardInputs& in) {
  Cell& c = cell(in);
  return presentQuickPasteCard(in, c.loaded, context(c, in));
}

bool QuickPasteCardCells::reveal(const QuickPasteCardInputs& in) {
  Cell& c = cell(in);
  const auto ctx = context(c, in);
  if (!QuickPasteCardReveal::revealFirstMaskedRange(c.loaded, in, ctx.analysis.sensitiveMatches)) {
    return false;
  }
  // A reveal leaves the inputs untouched, so only the raised generation tells image() that its
  // painting is out of date.
  changed(in.item.id);
  return true;
}

bool QuickPasteCardCells::isPainted(const Cell& c, const QuickPasteCardInputs& in,
                                    const QuickPasteCardColors& colors, qreal ratio) const {
  return !c.image.isNull() && c.paintedGeneration == c.generation &&
         drawsAlike(c.paintedInputs, in) && c.paintedColors == colors && c.paintedRatio == ratio;
}

// `generation` is the one the painting started from, not the current one. If a painting starts at
// 3 and a thumbnail raises the cell to 4 meanwhile, the image is stored as 3, shown for now and
// painted again at the next request.
void QuickPasteCardCells::keepPainted(Cell& c, const QImage& image,
                                      const QList<QRectF>& spoilerAreas,
                                      const QuickPasteCardInputs& in, int generation,
                                      const QuickPasteCardColors& colors, qreal ratio) {
  c.image = image;
  c.spoilerAreas = spoilerAreas;
  c.paintedInputs = in;
  c.paintedGeneration = generation;
  c.paintedColors = colors;
  c.paintedRatio = ratio;
  ++paints_;
  dropOldestBeyondLimit(in.item.id);
}

QImage QuickPasteCardCells::image(const QuickPasteCardInputs& in, qreal ratio) {
  Cell& c = cell(in);
  const QuickPasteCardColors colors = looks_.colors();
  if (isPainted(c, in, colors, ratio)) return c.image;
  const auto p = presentQuickPasteCard(in, c.loaded, context(c, in));
  // Image and spoiler areas come from the same presentation, so the areas match the text as
  // painted.
  keepPainted(c, QuickPasteCardRenderer::render(p, in, c.loaded, colors, ratio),
              QuickPasteCardRenderer::spoilerAreas(p, in), in, c.generation, colors, ratio);
  return c.image;
}

// Returns none until a first painting exists, and otherwise possibly an older image. cellChanged
// tells when to ask again.
std::optional<QImage> QuickPasteCardCells::readyImage(const QuickPasteCardInputs& in, qreal ratio) {
  WorkerPool* pool = looks_.pool();
  if (!pool) return image(in, ratio);
  Cell& c = cell(in);
  const QuickPasteCardColors colors = looks_.colors();
  if (isPainted(c, in, colors, ratio)) return c.image;
  // Repeated requests for a state already being painted must not submit it again.
  const bool painting = c.paintTicket && c.paintingGeneration == c.generation &&
                        drawsAlike(c.paintingInputs, in) && c.paintingColors == colors &&
                        c.paintingRatio == ratio;
  if (!painting) {
    // The presentation reads the analysis cache and the cell's loads, so it is made here; the
    // painting itself works on copies only.
    const auto p = presentQuickPasteCard(in, c.loaded, context(c, in));
    c.paintTicket = std::make_shared<int>(0);
    c.paintingInputs = in;
    // The areas wait here beside the running painting, so spoilerAreas() keeps describing the
    // image still on show.
    c.paintingSpoilerAreas = QuickPasteCardRenderer::spoilerAreas(p, in);
    c.paintingGeneration = c.generation;
    c.paintingColors = colors;
    c.paintingRatio = ratio;
    const std::weak_ptr<int> ticket = c.paintTicket;
    const QUuid id = in.item.id;
    const int generation = c.generation;
    pool->submit([p, in, loaded = c.loaded, colors,
                  ratio] { return QuickPasteCardRenderer::render(p, in, loaded, colors, ratio); },
                 this,
                 [this, id, ticket, in, generation, colors, ratio](const QImage& image) {
                   Cell* now = cells_.value(id);
                   if (!now || ticket.expired() || now->paintTicket != ticket.lock()) return;
                   // Cleared so that a later request does not take this finished painting for one
                   // still running.
                   now->paintTicket.reset();
                   keepPainted(*now, image, now->paintingSpoilerAreas, in, generation, colors,
                               ratio);
                   // Emitted directly, because changed() would raise the generation, make the
                   // image just stored stale and start another painting without end.
                   Q_EMIT cellChanged(id);
                 },
                 WorkPriority::Interactive);
  }
  if (c.image.isNull()) return std::nullopt;
  return c.image;
}

QList<QRectF> QuickPasteCardCells::spoilerAreas(const QUuid& id) const {
  const Cell* c = cells_.value(id);
  return c ? c->spoilerAreas : QList<QRectF>();
}

// Deleting a cell also ends its tickets, so thumbnails and paintings still under way are ignored
// when they arrive.
void QuickPasteCardCells::keepOnly(const QSet<QUuid>& ids) {
  for (auto it = cells_.begin(); it != cells_.end();) {
    if (ids.contains(it.key())) {
      ++it;
    } else {
      delete it.value();
      it = cells_.erase(it);
    }
  }
  // With no card left (a released list) the drawn pictures serve nobody until the next
  // showing, which draws those it shows again.
  if (cells_.isEmpty()) svgCache_.clear();
}

void QuickPasteCardCells::analysisChanged(const ContentAnalysisKey& key) {
  for (auto it = cells_.begin(); it != cells_.end(); ++it) {
    // Cards with equal previews, types and masking share a key, so the search goes on after a
    // match. An empty key equals none.
    if (it.value()->analysisKey == key) changed(it.key());
  }
}

} // namespace olvu
