/*
 * Translates between stored virtual key codes, Qt keys and one-character names through a single
 * constant table. Each lookup hands a predicate to the same linear search, which gives back a copy
 * of the whole row, so a caller that starts from one numbering can read the others from the
 * result. A key that is not in the table gives an empty optional. Nothing here changes at run
 * time, so the lookups can be called in any order.
 */
#include "platform/virtual_key_codes.h"

#include <array>

namespace olvu {
namespace {

constexpr quint32 kXkBackSpace = 0xff08;
constexpr quint32 kXkDelete = 0xffff;
constexpr quint32 kXkSpace = 0x20;
constexpr quint32 kXkReturn = 0xff0d;
constexpr quint32 kXkTab = 0xff09;
constexpr quint32 kXkEscape = 0xff1b;
constexpr quint32 kXkKpEnter = 0xff8d;
constexpr quint32 kXkLeft = 0xff51;
constexpr quint32 kXkUp = 0xff52;
constexpr quint32 kXkRight = 0xff53;
constexpr quint32 kXkDown = 0xff54;

// Letters and digits: X11 keysyms of the unshifted keys are the lower-case ASCII codes.
constexpr std::array<VirtualKey, 47> kKeys{{
    {0, Qt::Key_A, 'a', u"A"},
    {11, Qt::Key_B, 'b', u"B"},
    {8, Qt::Key_C, 'c', u"C"},
    {2, Qt::Key_D, 'd', u"D"},
    {14, Qt::Key_E, 'e', u"E"},
    {3, Qt::Key_F, 'f', u"F"},
    {5, Qt::Key_G, 'g', u"G"},
    {4, Qt::Key_H, 'h', u"H"},
    {34, Qt::Key_I, 'i', u"I"},
    {38, Qt::Key_J, 'j', u"J"},
    {40, Qt::Key_K, 'k', u"K"},
    {37, Qt::Key_L, 'l', u"L"},
    {46, Qt::Key_M, 'm', u"M"},
    {45, Qt::Key_N, 'n', u"N"},
    {31, Qt::Key_O, 'o', u"O"},
    {35, Qt::Key_P, 'p', u"P"},
    {12, Qt::Key_Q, 'q', u"Q"},
    {15, Qt::Key_R, 'r', u"R"},
    {1, Qt::Key_S, 's', u"S"},
    {17, Qt::Key_T, 't', u"T"},
    {32, Qt::Key_U, 'u', u"U"},
    {9, Qt::Key_V, 'v', u"V"},
    {13, Qt::Key_W, 'w', u"W"},
    {7, Qt::Key_X, 'x', u"X"},
    {16, Qt::Key_Y, 'y', u"Y"},
    {6, Qt::Key_Z, 'z', u"Z"},
    {29, Qt::Key_0, '0', u"0"},
    {18, Qt::Key_1, '1', u"1"},
    {19, Qt::Key_2, '2', u"2"},
    {20, Qt::Key_3, '3', u"3"},
    {21, Qt::Key_4, '4', u"4"},
    {23, Qt::Key_5, '5', u"5"},
    {22, Qt::Key_6, '6', u"6"},
    {26, Qt::Key_7, '7', u"7"},
    {28, Qt::Key_8, '8', u"8"},
    {25, Qt::Key_9, '9', u"9"},
    {VirtualKeyCode::kSpace, Qt::Key_Space, kXkSpace, u"Space"},
    {VirtualKeyCode::kDelete, Qt::Key_Backspace, kXkBackSpace, u"\u232B"},
    {VirtualKeyCode::kForwardDelete, Qt::Key_Delete, kXkDelete, u"\u2326"},
    {VirtualKeyCode::kReturn, Qt::Key_Return, kXkReturn, u"\u21A9"},
    {VirtualKeyCode::kKeypadEnter, Qt::Key_Enter, kXkKpEnter, u"\u2324"},
    {VirtualKeyCode::kTab, Qt::Key_Tab, kXkTab, u"\u21E5"},
    {VirtualKeyCode::kEscape, Qt::Key_Escape, kXkEscape, u"\u238B"},
    {VirtualKeyCode::kLeftArrow, Qt::Key_Left, kXkLeft, u"\u2190"},
    {VirtualKeyCode::kRightArrow, Qt::Key_Right, kXkRight, u"\u2192"},
    {VirtualKeyCode::kDownArrow, Qt::Key_Down, kXkDown, u"\u2193"},
    {VirtualKeyCode::kUpArrow, Qt::Key_Up, kXkUp, u"\u2191"},
}};

// Returns the first row the predicate accepts. Codes and Qt keys are each unique in the table, so
// row order does not change a result.
template <class Pred> std::optional<VirtualKey> find(Pred pred) {
  for (const VirtualKey& key : kKeys) {
    if (pred(key)) return key;
  }
  return std::nullopt;
}

} // namespace

// Code 0 is a real key, A, so callers must test the optional and not the code.
std::optional<VirtualKey> virtualKeyForCode(quint32 code) {
  return find([code](const VirtualKey& k) { return k.code == code; });
}

std::optional<VirtualKey> virtualKeyForQtKey(int qtKey) {
  // Return and the keypad's Enter are separate rows: Qt::Key_Return gives code 36, Qt::Key_Enter
  // gives 76.
  return find([qtKey](const VirtualKey& k) { return int(k.qtKey) == qtKey; });
}

std::optional<VirtualKey> virtualKeyForCharacter(const QString& character) {
  if (character.size() != 1) return std::nullopt;
  const char16_t c = character[0].unicode();
  // Without this range check a single space would go on to match the Space row, whose Qt key has
  // the same value, 0x20.
  if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))) return std::nullopt;
  // Qt numbers these keys by their ASCII codes, so the cast is enough: "S" is 0x53, which is
  // Qt::Key_S, and gives code 1.
  return find([c](const VirtualKey& k) { return k.qtKey == Qt::Key(c); });
}

} // namespace olvu
