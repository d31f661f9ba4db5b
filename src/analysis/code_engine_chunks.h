#pragma once

#include "analysis/code_token_engine.h"

#include <string>
#include <vector>

namespace olvu {

// How code goes to the tokenising engine: line by line (without the line break and a
// carriage return before it; empty lines not at all), long lines in chunks.
//
// The engine searches every rule from the current token to the end of the line, so a line
// costs about its token count times its length: a 200 KB minified line took 4.4 s in 1 KB
// chunks and 1.2 s in 256-byte ones; and a 2 KB word already exceeds the regex engine's
// complexity bound (the whole call fails). Long lines therefore go in chunks of at most
// kLongestEngineChunk bytes, and the lines of minified code (past kMinifiedLineLength) in
// chunks of kMinifiedEngineChunk bytes: 0.4 s for the 200 KB line. A chunk is cut after a
// blank or a separator near its end when there is one (minified code has many
// separators), else at a character boundary. A token across a cut may be coloured as two;
// ordinary code lines are shorter than a chunk.
std::vector<CodeChunk> codeEngineChunks(const std::string& utf8);

} // namespace olvu
