/*
 * Checks small value rules that need no window: parsing enums from raw texts, the consequences of
 * switching the sync provider, mapping an opacity to an option, the one-paste gate, and the
 * decision whether a text is drawn as an SVG image. The tests share no mutable state and are
 * mostly tables of boundary inputs. The gate test is the exception: it is one sequence in which
 * each call depends on those before it.
 */
#include "model/quick_paste_appearance.h"
#include "model/shared_enums.h"
#include "model/sync_provider.h"
#include "quickpaste/data/quick_paste_paste_action_gate.h"
#include "quickpaste/data/svg_text_preview_policy.h"

#include <gtest/gtest.h>

namespace olvu {
namespace {

// The text must start with a lowercase letter, since the rejected variant is made by raising the
// first one: "dark" has to parse while "Dark", " dark" and an empty text do not. Given a text that
// already starts with a capital, the two expectations would contradict each other.
template <class E> void expectStrictRawParsing(const char* caseText) {
  const QString text = QString::fromLatin1(caseText);
  EXPECT_TRUE(enumFromRaw<E>(QStringView(text)).has_value()) << caseText;
  QString capital = text;
  capital[0] = capital[0].toUpper();
  EXPECT_FALSE(enumFromRaw<E>(QStringView(capital)).has_value()) << caseText;
  EXPECT_FALSE(enumFromRaw<E>(QString(" " + text)).has_value()) << caseText;
  EXPECT_FALSE(enumFromRaw<E>(QStringView(u"")).has_value()) << caseText;
}

TEST(SharedEnumsTest, RawTextsAreExactAndCaseSensitive) {
  expectStrictRawParsing<PasteDestinationMode>("activeApplication");
  expectStrictRawParsing<SyncProvider>("icloud");
  expectStrictRawParsing<QuickPasteColorMode>("dark");
  expectStrictRawParsing<QuickPasteWindowTransparencyOption>("translucent");
  expectStrictRawParsing<SettingsDebugPermissionKind>("fullDiskAccess");
  EXPECT_EQ(toRaw(SettingsDebugPermissionKind::ScreenRecording), "screenRecording");
  EXPECT_EQ(allCases<QuickPasteColorMode>().size(), 3u);
}

TEST(SyncProviderTest, ConfirmationAndRelaunch) {
  using enum SyncProvider;
  // The order of the arguments matters here: going from ICloud to Local asks for confirmation, the
  // reverse doesn't. A relaunch is needed in both directions, but not when the provider stays the
  // same.
  EXPECT_TRUE(requiresSwitchConfirmation(ICloud, Local));
  EXPECT_FALSE(requiresSwitchConfirmation(Local, ICloud));
  EXPECT_FALSE(requiresSwitchConfirmation(ICloud, ICloud));
  EXPECT_TRUE(requiresRelaunch(Local, ICloud));
  EXPECT_TRUE(requiresRelaunch(ICloud, Local));
  EXPECT_FALSE(requiresRelaunch(Local, Local));
}

TEST(TransparencyTest, NearestOption) {
  using enum QuickPasteWindowTransparencyOption;
  // The steps lie between 0 and 1 and between 50 and 51, and values outside 0 to 100 fall to the
  // nearer end. The two qint64 extremes guard against computing a distance by plain subtraction,
  // which would overflow there and could pick the wrong end.
  const std::pair<qint64, QuickPasteWindowTransparencyOption> cases[] = {
      {-5, Opaque},
      {0, Opaque},
      {1, Translucent},
      {2, Translucent},
      {50, Translucent},
      {51, Transparent},
      {100, Transparent},
      {250, Transparent},
      {std::numeric_limits<qint64>::min(), Opaque},
      {std::numeric_limits<qint64>::max(), Transparent}};
  for (const auto& [opacity, expected] : cases) {
    EXPECT_EQ(nearestTransparencyOption(opacity), expected) << opacity;
  }
  // System takes the scheme passed in as the second argument, while an explicit mode overrides it.
  EXPECT_EQ(resolvedColorScheme(QuickPasteColorMode::System, ColorScheme::Dark), ColorScheme::Dark);
  EXPECT_EQ(resolvedColorScheme(QuickPasteColorMode::Light, ColorScheme::Dark), ColorScheme::Light);
}

TEST(PasteGateTest, OnePastePerPresentation) {
  const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
  QuickPastePasteActionGate gate;
  EXPECT_TRUE(gate.consume(a));
  EXPECT_FALSE(gate.consume(a));
  // The gate is closed for other items too, not just for the one that was pasted.
  EXPECT_FALSE(gate.consume(b));
  // Releasing an item that doesn't hold the gate is ignored; otherwise a late release for b would
  // reopen it while a still holds it.
  gate.release(b);
  EXPECT_EQ(gate.consumedItemID, a);
  gate.release(a);
  EXPECT_EQ(gate.consumedItemID, std::nullopt);
  EXPECT_TRUE(gate.consume(b));
}

// The size 10 by 8 is what the decoded preview image is checked against below.
const QString kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="8"><rect width="10" height="8"/></svg>)";

// Accepted texts reach an svg element after nothing but blanks, an XML declaration, comments or a
// doctype. "<svgfoo>" shows that the element name must end after "svg", and 256 leading blanks
// show that the search for the start is bounded. The large case has 3,145,728 letters plus 11
// characters of tags.
TEST(SvgPreviewTest, RenderRules) {
  namespace P = QuickPasteSVGTextPreviewPolicy;
  const struct {
    const char* name;
    QString text;
    bool renders;
  } cases[] = {
      {"plain", kSvg, true},
      {"leadingBlanks", " \n\t" + kSvg, true},
      {"prologue", "<?xml version=\"1.0\"?>\n<!-- c -->\n<!DOCTYPE svg>\n" + kSvg, true},
      {"svgfoo", "<svgfoo></svgfoo>", false},
      {"htmlWrapper", "<html>" + kSvg + "</html>", false},
      {"sniffWindowAllBlanks", QString(256, ' ') + kSvg, false},
      {"tooLarge", "<svg>" + QString(3 * 1024 * 1024, 'a') + "</svg>", false},
      {"justSvg", "<svg", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(P::canRenderAsImage(c.text), c.renders) << c.name;
  }
  // A declaration with nothing after it yields no candidate, and neither does one that lacks its
  // closing "?>", even though "<svg" follows.
  EXPECT_EQ(P::normalizedSVGCandidate("<?xml version=\"1.0\"?>"), std::nullopt);
  EXPECT_EQ(P::normalizedSVGCandidate("<?xml version=\"1.0\" <svg/>"), std::nullopt);

  const auto image = P::previewImage(kSvg);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->size(), QSize(10, 8));
  // Markup that can't be parsed and a picture without area both give no image rather than an empty
  // one.
  EXPECT_EQ(P::previewImage("<svg>not closed"), std::nullopt);
  EXPECT_EQ(
      P::previewImage(R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"></svg>)"),
      std::nullopt);
}

} // namespace
} // namespace olvu
