/*
 * Turns an Apertium mode line into process stages, and segment text into the stream format those
 * stages read and back again. nullFlushStages cuts the line at its pipes and passes each part to
 * words; one refused part refuses the whole line. block and text are a pair: what the first
 * escapes and appends, the second undoes on the answer. No state is kept here and no process is
 * started.
 */
#include "screenshot/translation/apertium_mode.h"

namespace olvu::ApertiumMode {

namespace {

// The characters Apertium's stream format reserves; in text they travel escaped.
constexpr QStringView kReserved = u"\\[]^$/@<>{}";

// Splits one stage into words: blanks separate, quotes group, no other shell syntax.
std::optional<QStringList> words(QStringView stage) {
  QStringList out;
  QString word;
  // Tracked apart from the word's content, so a quoted empty string still counts as an argument.
  bool inWord = false;
  for (qsizetype i = 0; i < stage.size(); ++i) {
    const QChar c = stage[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = stage.indexOf(c, i + 1);
      if (end < 0) return std::nullopt;
      const QStringView quoted = stage.sliced(i + 1, end - i - 1);
      // A shell would still expand these inside double quotes, so the stage is refused; single
      // quotes keep them literal.
      if (c == u'"' && (quoted.contains(u'$') || quoted.contains(u'`') || quoted.contains(u'\\')))
        return std::nullopt;
      word += quoted;
      inWord = true;
      i = end;
    } else if (c.isSpace()) {
      if (inWord) out.append(std::exchange(word, {}));
      inWord = false;
    } else if (QStringView(u";&<>`()\\*?~{}#").contains(c)) {
      return std::nullopt;
    } else {
      // An unquoted $ gets through here, because nullFlushStages resolves $1 and $2 itself.
      word += c;
      inWord = true;
    }
  }
  if (inWord) out.append(word);
  return out;
}

} // namespace

std::optional<QList<PipelineStage>> nullFlushStages(const QString& modeText) {
  // Quotes may hold a '|': split outside them only.
  QList<QStringView> parts;
  const QStringView all = QStringView(modeText).trimmed();
  qsizetype from = 0;
  QChar quote;
  for (qsizetype i = 0; i < all.size(); ++i) {
    if (!quote.isNull()) {
      if (all[i] == quote) quote = QChar();
    } else if (all[i] == u'\'' || all[i] == u'"') {
      quote = all[i];
    } else if (all[i] == u'|') {
      parts.append(all.sliced(from, i - from));
      from = i + 1;
    }
  }
  // Blank input still yields one empty part, which is refused below for holding no words.
  parts.append(all.sliced(from));
  QList<PipelineStage> stages;
  for (const QStringView part : parts) {
    std::optional<QStringList> w = words(part);
    if (!w || w->isEmpty()) return std::nullopt;
    PipelineStage stage{w->takeFirst(), {}};
    // With = in it, the first word would be a shell assignment and not a program.
    if (stage.program.contains(u'$') || stage.program.contains(u'=')) return std::nullopt;
    if (!w->contains(QStringLiteral("-z"))) stage.arguments.append(QStringLiteral("-z"));
    for (const QString& argument : *w) {
      if (argument == u"$1")
        stage.arguments.append(QStringLiteral("-n"));
      else if (argument == u"$2")
        continue;
      else if (argument.contains(u'$'))
        return std::nullopt;
      else
        stage.arguments.append(argument);
    }
    stages.append(stage);
  }
  return stages;
}

QByteArray block(const QString& text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c == u'\n' || c == u'\r' || c == QChar(0)) {
      out += u' ';
      continue;
    }
    if (kReserved.contains(c)) out += u'\\';
    out += c;
  }
  out += QStringLiteral(".[][\n]");
  return out.toUtf8();
}

QString text(const QByteArray& answer) {
  const QString in = QString::fromUtf8(answer);
  QString out;
  out.reserve(in.size());
  // Traced on "Hola.[][\n]": the empty blank removes the stop, the second blank gives up its
  // newline, and trimming leaves "Hola". A stop of the text's own survives, since only one is
  // chopped.
  bool inBlank = false;
  for (qsizetype i = 0; i < in.size(); ++i) {
    const QChar c = in[i];
    if (c == u'\\' && i + 1 < in.size()) {
      out += in[++i];
    } else if (!inBlank && c == u'[') {
      // An empty blank after a full stop marks the stop as added on the way in.
      if (i + 1 < in.size() && in[i + 1] == u']' && out.endsWith(u'.')) out.chop(1);
      inBlank = true;
    } else if (inBlank && c == u']') {
      inBlank = false;
    } else {
      out += c;
    }
  }
  return out.trimmed();
}

} // namespace olvu::ApertiumMode
