#pragma once

#include "screenshot/editor/editor_model.h"

#include <QCursor>

namespace olvu::EditorCursors {

// The editor's own pointers, drawn here: a four-way move arrow and the resize arrows of the
// eight handles (24 x 24, hot spot in the middle), the marker tool's pointer showing the
// number the next marker gets (a red circled ① .. ⑳, 16 x 16), and an invisible one for
// where the editor draws its own loupe instead.
QCursor move();
QCursor resize(ResizeHandle handle);
QCursor marker(int number);
QCursor transparent();

} // namespace olvu::EditorCursors
