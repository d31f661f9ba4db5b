#pragma once

namespace olvu {

// How a text, link or code item goes to the pasteboard: its text only, or its text followed
// by its stored rich text. Other kinds ignore it.
enum class PasteFormat { PlainText, RichText };

} // namespace olvu
