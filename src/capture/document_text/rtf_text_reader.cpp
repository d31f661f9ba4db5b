/*
 * Extracts the visible text of an RTF document in one pass over its bytes, without building a
 * tree. Reader::read walks groups, control words and plain bytes; a stack of GroupState makes
 * hiding and fallback counts end with their group. Plain bytes wait in pendingBytes_ until a flush
 * decodes them with the current code page, while characters already known as Unicode go through
 * output, which flushes first to keep the order. Input that does not start as RTF or nests too
 * deeply gives nothing.
 */
#include "capture/document_text/rtf_text_reader.h"

#include "foundation/text/code_page_decoding.h"

#include <QSet>

#include <algorithm>
#include <cctype>

#include <vector>

namespace olvu {

namespace {

// The base state counts too, so 255 open groups are accepted and the 256th makes read() give up.
constexpr int kMaxGroupDepth = 256;

// Copied for each opened group and dropped at its closing brace, so a change made inside a group
// does not reach the text after it.
struct GroupState {
  bool hidden = false; // inside a destination whose text is not shown
  int unicodeSkip = 1; // characters that follow a \uN as its fallback
};

// A match hides the rest of its group, nested groups included, since they copy the state.
bool isHiddenDestination(const QByteArray& word) {
  static const QSet<QByteArray> hidden{"fonttbl",
                                       "colortbl",
                                       "stylesheet",
                                       "info",
                                       "pict",
                                       "object",
                                       "fldinst",
                                       "themedata",
                                       "colorschememapping",
                                       "latentstyles",
                                       "datastore",
                                       "listtable",
                                       "listoverridetable",
                                       "rsidtbl",
                                       "generator",
                                       "xmlnstbl",
                                       "filetbl",
                                       "revtbl",
                                       "header",
                                       "headerl",
                                       "headerr",
                                       "headerf",
                                       "footer",
                                       "footerl",
                                       "footerr",
                                       "footerf",
                                       "pgdsctbl",
                                       "bkmkstart",
                                       "bkmkend",
                                       "nonshppict",
                                       "shpinst",
                                       "mmathPr",
                                       "expandedcolortbl",
                                       "listtext"};
  return hidden.contains(word);
}

// Single use: the position and the output are not reset, and the input is held by reference, so it
// must outlive the object.
class Reader {
public:
  Reader(const QByteArray& rtf, qsizetype maxCharacters) : in_(rtf), max_(maxCharacters) {}

  std::optional<QString> read() {
    qsizetype start = 0;
    while (start < in_.size() && QChar::isSpace(static_cast<uchar>(in_[start])))
      ++start;
    if (!in_.mid(start, 5).startsWith("{\\rtf")) return std::nullopt;
    pos_ = start;
    std::vector<GroupState> stack{GroupState{}};
    // Pending bytes do not count towards the limit until a flush, so the output can overshoot it
    // and is cut by left() at the end.
    while (pos_ < in_.size() && out_.size() < max_) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        if (stack.size() >= kMaxGroupDepth) return std::nullopt;
        stack.push_back(stack.back());
        // "{\*\name" marks an optional destination that readers skip when unknown.
        if (in_.mid(pos_, 2) == "\\*") stack.back().hidden = true;
      } else if (c == '}') {
        ++pos_;
        // The base state stays, so a surplus closing brace is ignored and stack.back() remains
        // valid.
        if (stack.size() > 1) stack.pop_back();
      } else if (c == '\\') {
        controlWord(stack.back());
      } else {
        ++pos_;
        // Raw line breaks only wrap the RTF source; real ones come as control words such as \par.
        if (c == '\r' || c == '\n') continue;
        if (!stack.back().hidden) pendingBytes_.append(c);
      }
    }
    flush();
    return out_.left(max_);
  }

private:
  // Decodes a whole run at once because a character may span bytes: in code page 932, \'82\'a0 is
  // one character.
  void flush() {
    if (pendingBytes_.isEmpty()) return;
    out_.append(text::decodedWindowsCodePage(pendingBytes_, codePage_));
    pendingBytes_.clear();
  }

  void output(const QString& text, const GroupState& state) {
    if (state.hidden) return;
    flush();
    out_.append(text);
  }

  // Skips the fallback characters that follow a \uN.
  void skipFallback(int count) {
    while (count > 0 && pos_ < in_.size()) {
      const char c = in_[pos_];
      // The fallback does not reach past its group, so a brace ends it even when fewer than
      // `count` characters were found.
      if (c == '{' || c == '}') return;
      if (c == '\\') {
        if (in_.mid(pos_, 2) == "\\'") {
          pos_ += 4;
        } else {
          Reader::skipControlWord();
        }
      } else {
        ++pos_;
      }
      --count;
    }
  }

  void skipControlWord() {
    ++pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<uchar>(in_[pos_])))
      ++pos_;
    if (pos_ < in_.size() && (in_[pos_] == '-' || std::isdigit(static_cast<uchar>(in_[pos_]))))
      ++pos_;
    while (pos_ < in_.size() && std::isdigit(static_cast<uchar>(in_[pos_])))
      ++pos_;
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
  }

  void controlWord(GroupState& state) {
    ++pos_; // the backslash
    if (pos_ >= in_.size()) return;
    const char first = in_[pos_];
    if (!std::isalpha(static_cast<uchar>(first))) {
      ++pos_;
      switch (first) {
      case '\'': {
        bool ok = false;
        const int value = in_.mid(pos_, 2).toInt(&ok, 16);
        // The two digits are consumed even when they are not hex, and may lie beyond the end; the
        // loops compare pos_ with the size.
        pos_ += 2;
        if (ok && !state.hidden) pendingBytes_.append(static_cast<char>(value));
        return;
      }
      case '\\':
      case '{':
      case '}':
        output(QString(QChar::fromLatin1(first)), state);
        return;
      case '~':
        output(QString(QChar(0x00A0)), state);
        return;
      case '_':
        output(QStringLiteral("-"), state);
        return;
      case '*':
        state.hidden = true;
        return;
      case '\r':
      case '\n':
        output(QStringLiteral("\n"), state);
        return;
      default:
        return;
      }
    }
    const qsizetype wordStart = pos_;
    while (pos_ < in_.size() && std::isalpha(static_cast<uchar>(in_[pos_])))
      ++pos_;
    const QByteArray word = in_.mid(wordStart, pos_ - wordStart);
    const qsizetype numberStart = pos_;
    if (pos_ < in_.size() && in_[pos_] == '-') ++pos_;
    while (pos_ < in_.size() && std::isdigit(static_cast<uchar>(in_[pos_])))
      ++pos_;
    // Stays false for a missing number, a lone "-" or an overflowing one, so the branches that
    // need a number are passed over.
    bool hasNumber = false;
    const long long number = in_.mid(numberStart, pos_ - numberStart).toLongLong(&hasNumber);
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;

    if (isHiddenDestination(word)) {
      state.hidden = true;
    } else if (word == "par" || word == "line" || word == "sect" || word == "page" ||
               word == "row") {
      output(QStringLiteral("\n"), state);
    } else if (word == "tab" || word == "cell") {
      output(QStringLiteral("\t"), state);
    } else if (word == "u" && hasNumber) {
      const char16_t unit = static_cast<char16_t>(number < 0 ? number + 65536 : number);
      output(QString(QChar(unit)), state);
      skipFallback(state.unicodeSkip);
    } else if (word == "uc" && hasNumber) {
      state.unicodeSkip = static_cast<int>(std::clamp<long long>(number, 0, 16));
    } else if (word == "ansicpg" && hasNumber) {
      // Bytes gathered so far belong to the earlier code page.
      flush();
      codePage_ = static_cast<int>(number);
    } else if (word == "bin" && hasNumber) {
      // Jumps over raw binary data, where a brace byte would upset the group stack; the clamp
      // keeps the jump within the input and never backwards.
      pos_ += std::clamp<long long>(number, 0, in_.size() - pos_);
    } else if (word == "emdash") {
      output(QStringLiteral("—"), state);
    } else if (word == "endash") {
      output(QStringLiteral("–"), state);
    } else if (word == "bullet") {
      output(QStringLiteral("•"), state);
    } else if (word == "lquote" || word == "rquote") {
      output(word == "lquote" ? QStringLiteral("‘") : QStringLiteral("’"), state);
    } else if (word == "ldblquote" || word == "rdblquote") {
      output(word == "ldblquote" ? QStringLiteral("“") : QStringLiteral("”"), state);
    }
  }

  const QByteArray& in_;
  const qsizetype max_;
  qsizetype pos_ = 0;
  int codePage_ = 1252;
  QByteArray pendingBytes_;
  QString out_;
};

} // namespace

std::optional<QString> rtfPlainText(const QByteArray& rtf, qsizetype maxCharacters) {
  return Reader(rtf, maxCharacters).read();
}

} // namespace olvu
