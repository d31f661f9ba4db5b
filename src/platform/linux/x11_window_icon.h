#pragma once

#include <QImage>
#include <QList>

#include <cstdint>

namespace olvu {

// The icons a window announces in _NET_WM_ICON: pairs of width and height followed by that
// many ARGB pixels, one per 32-bit value. Picks the smallest icon at least `preferredSize`
// on both sides, else the largest; null when the data holds no whole icon. Sizes over 1024
// are refused, so a hostile window cannot make us allocate much.
QImage iconFromNetWmIconData(const QList<uint32_t>& data, int preferredSize);

// Reads a window's _NET_WM_ICON over a connection of its own (any thread; may wait for the
// X server, so never on the GUI thread). Null when the window has none or is gone.
QImage readX11WindowIcon(uint32_t windowId, int preferredSize);

} // namespace olvu
