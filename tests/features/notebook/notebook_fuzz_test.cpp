// A seeded stand-in for a coverage-guided fuzzer: mutations of notebook lines, hostile
// lines and raw bytes go through the evaluators under the sanitizers, and every evaluation
// is checked for the properties any notebook text must keep.
#include "features/notebook/calculator_notebook_evaluator.h"
#include "features/notebook/quick_paste_calculator_evaluator.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace olvu {
namespace {

// Checks one text; a failure names what broke. Empty when every property holds.
std::string checkNotebook(const QString& text) {
  const auto evaluation = CalculatorNotebookEvaluator::evaluate(text, QStringLiteral("en_US"));
  // End of the previous block. A block may start exactly there but not before it, which rules out
  // overlap and disorder in one comparison.
  qsizetype end = 0;
  for (qsizetype i = 0; i < evaluation.blocks.size(); ++i) {
    const auto& block = evaluation.blocks[i];
    if (block.id != i) return "ids not consecutive";
    if (block.location < end || block.length < 0 || block.location + block.length > text.size())
      return "range outside the text, overlapping or out of order";
    end = block.location + block.length;
    // Equal flags are the fault here: a valid block needs text to display and an invalid one must
    // have none.
    if (block.displayText.isEmpty() == block.isValid) return "text empty while valid";
    if (block.isValid != block.value.has_value()) return "value without validity";
    if (block.value && !std::isfinite(*block.value)) return "value not finite";
  }
  // Finite block values do not guarantee a finite total, so an infinite or NaN total is accepted
  // as long as it is displayed as "0".
  if (!std::isfinite(evaluation.totalValue) && evaluation.totalText != u"0")
    return "total text of an infinite total";
  // A second run must match in full, so a result may not depend on anything left over from an
  // earlier evaluation.
  if (CalculatorNotebookEvaluator::evaluate(text, QStringLiteral("en_US")) != evaluation)
    return "two evaluations of one text differ";
  // The whole text also goes through the expression evaluator as one expression, with and without
  // digit grouping. Having no result is fine, as most mutated texts are not expressions; a result
  // that is given must be finite and have text.
  for (const bool grouping : {false, true}) {
    const auto value = QuickPasteCalculatorEvaluator::evaluateNormalizedExpression(
        QuickPasteCalculatorEvaluator::normalizedExpression(text), grouping,
        QStringLiteral("en_US"));
    if (value && (!std::isfinite(value->value) || value->text.isEmpty()))
      return "expression result not finite or empty";
  }
  return {};
}

} // namespace
} // namespace olvu

// The entry point a fuzzer would call: the bytes as UTF-8 and as raw UTF-16 (so lone
// surrogates occur).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Invalid UTF-8 is replaced while decoding, so this reading never contains lone surrogates; the
  // UTF-16 reading below takes the units as they come. Its length is size / 2, which drops the
  // last byte of an odd-sized input.
  const QString utf8 = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  const QString utf16(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
  for (const QString& text : {utf8, utf16}) {
    const std::string fault = olvu::checkNotebook(text);
    if (!fault.empty()) {
      // A non-fatal failure is recorded and the function returns normally; the seeded test notices
      // it through HasFailure() and stops.
      ADD_FAILURE() << fault << " for " << text.left(120).toStdString();
      return 0;
    }
  }
  return 0;
}

namespace olvu {
namespace {

// Pieces a notebook is made of, ASCII and full-width, with every kind of space and line end,
// combining marks and emoji sequences.
const QStringList& tokens() {
  static const QStringList all = {
      "0",
      "1",
      "7",
      "9",
      ".",
      "12.5",
      "1e308",
      QString(40, '9'),
      "+",
      "-",
      "*",
      "/",
      "%",
      "(",
      ")",
      "[",
      "]",
      "{",
      "}",
      "=",
      "x",
      "a",
      "price",
      "_t1",
      " ",
      "\t",
      QStringLiteral("\uFF11"),
      QStringLiteral("\uFF0B"),
      QStringLiteral("\uFF0D"),
      QStringLiteral("\u00D7"),
      QStringLiteral("\u00F7"),
      QStringLiteral("\uFF05"),
      QStringLiteral("\uFF08"),
      QStringLiteral("\uFF09"),
      QStringLiteral("\uFF1D"),
      QStringLiteral("\u3010"),
      QStringLiteral("\u3011"),
      QStringLiteral("\u4EF7"),
      QStringLiteral("\u683C"),
      QStringLiteral("\u0663"),
      QStringLiteral("\u00BD"),
      QStringLiteral("\u0301"),
      QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"),
      QStringLiteral("\U0001F1E8\U0001F1F3"),
      QStringLiteral("\u3000"),
      QStringLiteral("\u00A0"),
      "\n",
      "\r",
      "\r\n",
      QStringLiteral("\u0085"),
      QStringLiteral("\u2028"),
      QStringLiteral("\u2029"),
      QString(QChar(0xD800)),
      QString(QChar(0xDC00)),
  };
  return all;
}

// Starting points for mutation, from ordinary notebook lines to long runs. The 300 nested
// parentheses are deeper than the expression parser accepts, while the sign, percent and addition
// runs are long without nesting.
const QStringList& seeds() {
  static const QStringList all = {
      "Beer 15 + Bread 20 + Melon 33.5",
      "price = 12.5\nqty = 4\nprice * qty\nprice * qty * 110%",
      "a = 5\na + 1 =",
      "3+4=",
      "[1+2]*3",
      "1 000 + 1",
      "*3 apples",
      "1/3",
      "2024\u5E741\u6708",
      "200*10%",
      "-(2+3)",
      QString(300, '(') + "1" + QString(300, ')'),
      QString(300, '-') + "5",
      "5" + QString(300, '%'),
      "1+1" + QString("+1").repeated(150),
  };
  return all;
}

// Applies one to eight random edits: insert a token, remove up to three units, insert a repeated
// token, or overwrite one unit. Positions count UTF-16 units, so an edit can split an emoji
// sequence or part an accent from its letter.
QString mutated(const QString& seed, QRandomGenerator& random) {
  QString text = seed;
  const int edits = 1 + int(random.bounded(8));
  for (int e = 0; e < edits; ++e) {
    // The extra 1 lets an edit fall at the very end of the text as well.
    const qsizetype at = text.isEmpty() ? 0 : qsizetype(random.bounded(int(text.size()) + 1));
    const QString& token = tokens()[int(random.bounded(int(tokens().size())))];
    switch (random.bounded(4)) {
    case 0:
      text.insert(at, token);
      break;
    case 1:
      text.remove(at, qsizetype(random.bounded(4)));
      break;
    case 2: {
      // Now and then a long run, up to the editor's limit and past it.
      const int times =
          random.bounded(40) == 0 ? 1 + int(random.bounded(6000)) : 1 + int(random.bounded(64));
      // Usually at most 64 copies, but one time in 40 up to 6000. The 40-digit token repeated 6000
      // times makes 240,000 units, which is why the result is cut at the end.
      text.insert(at, token.repeated(times));
      break;
    }
    default:
      text.replace(at, 1, token);
      break;
    }
  }
  // Cut once, after all edits. 12,000 units is above the 10,000 characters the editor keeps, so
  // over-long texts are still tried while each evaluation stays bounded.
  return text.left(12000);
}

TEST(NotebookFuzz, SeededInputsKeepEveryProperty) {
  // Both settings come from the environment, so a run can be lengthened or repeated without
  // rebuilding. Repeating a failure needs the printed seed and a count that reaches the failing
  // input.
  const char* configuredCount = std::getenv("OLVU_NOTEBOOK_FUZZ_COUNT");
  const int count = configuredCount ? std::atoi(configuredCount) : 20000;
  const char* configuredSeed = std::getenv("OLVU_NOTEBOOK_FUZZ_SEED");
  const quint32 seed = configuredSeed ? quint32(std::strtoul(configuredSeed, nullptr, 10))
                                      : QRandomGenerator::global()->generate();
  // Printed and flushed before the first input, so the seed is still known if a sanitizer aborts
  // the process.
  std::cout << "notebook fuzz: " << count << " inputs, seed " << seed << std::endl;
  // Every later choice draws from this one generator. Adding a draw, reordering draws or changing
  // the token and seed lists changes the inputs an old seed produces.
  QRandomGenerator random(seed);
  for (int i = 0; i < count && !HasFailure(); ++i) {
    QByteArray bytes;
    // About one input in five is pure noise of 0 to 255 bytes; the rest are mutated notebook
    // texts.
    if (random.bounded(5) == 0) {
      // Raw bytes: invalid UTF-8, lone surrogates once read as UTF-16.
      bytes.resize(int(random.bounded(256)));
      for (char& byte : bytes)
        byte = char(random.bounded(256));
    } else {
      bytes = mutated(seeds()[int(random.bounded(int(seeds().size())))], random).toUtf8();
      // Half of the texts are passed as UTF-16 bytes, because the entry point reads its input both
      // ways. Read as UTF-16, the UTF-8 bytes of "1+" merge into a single unit, U+2B31 on a
      // little-endian machine, so without this step that reading would rarely see notebook text.
      if (random.bounded(2) == 0) {
        const QString text = QString::fromUtf8(bytes);
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
      }
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                           size_t(bytes.size()));
  }
}

} // namespace
} // namespace olvu
