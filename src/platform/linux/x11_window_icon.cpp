/*
 * Fetches a window's icon property and turns the best fitting picture in it into an image. The
 * reader checks the reply's type and format and copies its values into a list; the parser works on
 * that list alone, so it needs no display.
 */
#include "platform/linux/x11_window_icon.h"

#include "platform/linux/x11_connection.h"

namespace olvu {
namespace {

constexpr uint32_t kMaxIconSide = 1024;
// Enough for a few icons up to 256 x 256: the property is read at most this long.
constexpr uint32_t kMaxPropertyValues = 4 * (256 * 256 + 2) + 1024;

} // namespace

QImage iconFromNetWmIconData(const QList<uint32_t>& data, int preferredSize) {
  qsizetype best = -1;
  uint32_t bestWidth = 0;
  uint32_t bestHeight = 0;
  // Raised to at least 1 before the cast, since a negative size would turn into a huge unsigned
  // one that no icon fits.
  const auto preferred = static_cast<uint32_t>(std::max(preferredSize, 1));
  for (qsizetype at = 0; at + 2 <= data.size();) {
    const uint32_t width = data[at];
    const uint32_t height = data[at + 1];
    // Ends the walk instead of skipping the entry: the next icon is found only through this one's
    // size.
    if (width == 0 || height == 0 || width > kMaxIconSide || height > kMaxIconSide) break;
    const qsizetype pixels = qsizetype(width) * height;
    // The last icon may be cut off by the read limit; whole ones before it still count.
    if (at + 2 + pixels > data.size()) break;
    const bool fits = width >= preferred && height >= preferred;
    const bool bestFits = bestWidth >= preferred && bestHeight >= preferred;
    // With sides 16, 32, 48 and 128 and 40 preferred, 16 is taken first, 32 replaces it as larger,
    // 48 as the first that fits, and 128 loses to the smaller fit.
    const bool better = best < 0 ||
                        (fits && (!bestFits || width * height < bestWidth * bestHeight)) ||
                        (!fits && !bestFits && width * height > bestWidth * bestHeight);
    if (better) {
      best = at;
      bestWidth = width;
      bestHeight = height;
    }
    at += 2 + pixels;
  }
  if (best < 0) return {};
  QImage image(int(bestWidth), int(bestHeight), QImage::Format_ARGB32);
  // The two values skipped are the chosen icon's width and height.
  const uint32_t* pixels = data.constData() + best + 2;
  for (uint32_t y = 0; y < bestHeight; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (uint32_t x = 0; x < bestWidth; ++x)
      line[x] = pixels[y * bestWidth + x];
  }
  return image;
}

QImage readX11WindowIcon(uint32_t windowId, int preferredSize) {
  if (windowId == 0) return {};
  X11Connection connection;
  if (!connection.isValid()) return {};
  const xcb_atom_t property = connection.intern("_NET_WM_ICON");
  if (property == XCB_ATOM_NONE) return {};
  X11Reply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection.get(),
                             xcb_get_property(connection.get(), 0, windowId, property,
                                              XCB_ATOM_CARDINAL, 0, kMaxPropertyValues),
                             nullptr));
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL) return {};
  const int count = xcb_get_property_value_length(reply.get()) / 4;
  const auto* values = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
  return iconFromNetWmIconData(QList<uint32_t>(values, values + count), preferredSize);
}

} // namespace olvu
