#pragma once

#include "model/raw_enum.h"

namespace olvu {

// Kind of a history item; the stored raw text is the case name.
enum class ClipboardContentType { Text, Link, Image, File, Code };
template <> struct RawEnumNames<ClipboardContentType> {
  static constexpr std::array names{"text", "link", "image", "file", "code"};
};

// Where a capture came from.
enum class ClipboardCaptureOrigin { Clipboard, Screenshot, Manual };
template <> struct RawEnumNames<ClipboardCaptureOrigin> {
  static constexpr std::array names{"clipboard", "screenshot", "manual"};
};

// State of a file item's extracted searchable text.
enum class FileTextExtractionStatus { NotNeeded, Pending, Ready, Skipped, Failed };
template <> struct RawEnumNames<FileTextExtractionStatus> {
  static constexpr std::array names{"notNeeded", "pending", "ready", "skipped", "failed"};
};

// State of the recognised text of an image or PDF.
enum class OCRExtractionStatus { NotNeeded, Pending, Ready, Skipped, Failed };
template <> struct RawEnumNames<OCRExtractionStatus> {
  static constexpr std::array names{"notNeeded", "pending", "ready", "skipped", "failed"};
};

// What recognised text was read from.
enum class OCRSourceType { Image, Pdf };
template <> struct RawEnumNames<OCRSourceType> {
  static constexpr std::array names{"image", "pdf"};
};

} // namespace olvu
