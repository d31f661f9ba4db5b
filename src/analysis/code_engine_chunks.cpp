/*
 * Walks the text line by line and cuts each line's content into consecutive byte ranges without
 * gap or overlap: the end of one chunk is the start of the next. The length of the whole line, not
 * of what is left of it, picks the limits, so the tail of a minified line is still cut as
 * minified.
 */
#include "analysis/code_engine_chunks.h"

namespace olvu {
namespace {

constexpr size_t kLongestEngineChunk = 256;
constexpr size_t kMinifiedLineLength = 1024;
constexpr size_t kMinifiedEngineChunk = 32;

bool isCutAfter(char c, bool minified) {
  switch (c) {
  case ' ':
  case '\t':
  case ';':
  case ',':
  case '{':
  case '}':
  case '(':
  case ')':
    return true;
  // Operators between the words of minified code.
  case '=':
  case ':':
  case '.':
  case '|':
  case '&':
  case '?':
  case '[':
  case ']':
    return minified;
  default:
    return false;
  }
}

size_t engineChunkEnd(const std::string& bytes, size_t start, size_t lineLength, size_t lineEnd) {
  const bool minified = lineLength > kMinifiedLineLength;
  const size_t longest = minified ? kMinifiedEngineChunk : kLongestEngineChunk;
  if (lineEnd - start <= longest) return lineEnd;
  size_t end = start + longest;
  const size_t lookBack = minified ? longest / 2 : longest / 4;
  // Takes the latest cut in the window. From start 0 an ordinary line tries 256 down to 193 and a
  // minified one 32 down to 17, so a chunk is never empty.
  for (size_t cut = end; cut > end - lookBack; --cut) {
    if (isCutAfter(bytes[cut - 1], minified)) return cut;
  }
  // `end` is the first byte of the next chunk; a UTF-8 continuation byte (10xxxxxx) there would
  // mean a split character, so the cut moves back to its lead byte.
  while ((static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80)
    --end;
  return end;
}

} // namespace

std::vector<CodeChunk> codeEngineChunks(const std::string& bytes) {
  std::vector<CodeChunk> chunks;
  size_t lineStart = 0;
  // After a final line break lineStart equals the size: that last empty line adds no chunk, and
  // lineEnd + 1 then ends the loop.
  while (lineStart <= bytes.size()) {
    size_t lineEnd = bytes.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = bytes.size();
    size_t contentEnd = lineEnd;
    if (contentEnd > lineStart && bytes[contentEnd - 1] == '\r') --contentEnd;
    for (size_t chunkStart = lineStart; chunkStart < contentEnd;) {
      const size_t chunkEnd = engineChunkEnd(bytes, chunkStart, contentEnd - lineStart, contentEnd);
      chunks.push_back({chunkStart, chunkEnd});
      chunkStart = chunkEnd;
    }
    lineStart = lineEnd + 1;
  }
  return chunks;
}

} // namespace olvu
