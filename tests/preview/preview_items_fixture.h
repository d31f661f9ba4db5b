#pragma once

#include "model/clipboard_item.h"

namespace olvu::test {

// An unsaved item of `type` whose id ends in the two digits of `n`.
ClipboardItem previewItem(ClipboardContentType type, int n);
// A file item for `path` as capture makes it: the path as content and text, its MD5 as hash.
ClipboardItem previewFileItem(const QString& path, int n);

} // namespace olvu::test
