#include "linux/key_mapping.h"

#include <X11/X.h>
#include <X11/keysym.h>
#include <unicode/utf16.h>

#include <array>
#include <utility>

#include "platform/events.h"

namespace mh::linux_backend {

namespace {

// Positions on the Mac's ANSI layout, by virtual key code.
constexpr std::array<std::pair<uint16_t, KeySymbol>, 66> kKeys{{
    {0, XK_a},           {1, XK_s},          {2, XK_d},
    {3, XK_f},           {4, XK_h},          {5, XK_g},
    {6, XK_z},           {7, XK_x},          {8, XK_c},
    {9, XK_v},           {11, XK_b},         {12, XK_q},
    {13, XK_w},          {14, XK_e},         {15, XK_r},
    {16, XK_y},          {17, XK_t},         {18, XK_1},
    {19, XK_2},          {20, XK_3},         {21, XK_4},
    {22, XK_6},          {23, XK_5},         {24, XK_equal},
    {25, XK_9},          {26, XK_7},         {27, XK_minus},
    {28, XK_8},          {29, XK_0},         {30, XK_bracketright},
    {31, XK_o},          {32, XK_u},         {33, XK_bracketleft},
    {34, XK_i},          {35, XK_p},         {36, XK_Return},
    {37, XK_l},          {38, XK_j},         {39, XK_apostrophe},
    {40, XK_k},          {41, XK_semicolon}, {42, XK_backslash},
    {43, XK_comma},      {44, XK_slash},     {45, XK_n},
    {46, XK_m},          {47, XK_period},    {48, XK_Tab},
    {49, XK_space},      {50, XK_grave},     {51, XK_BackSpace},
    {53, XK_Escape},     {76, XK_KP_Enter},  {115, XK_Home},
    {116, XK_Page_Up},   {117, XK_Delete},   {119, XK_End},
    {121, XK_Page_Down}, {123, XK_Left},     {124, XK_Right},
    {125, XK_Down},      {126, XK_Up},
}};

constexpr KeySymbol kUnicodeKeysymBase = 0x01000000;

}  // namespace

std::optional<KeySymbol> keysymForVirtualKey(uint16_t keyCode) {
  for (const auto& [code, keysym] : kKeys)
    if (code == keyCode) return keysym;
  return std::nullopt;
}

uint16_t virtualKeyForKeysym(KeySymbol keysym) {
  if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
  if (keysym == XK_ISO_Left_Tab) keysym = XK_Tab;  // Shift-Tab
  for (const auto& [code, sym] : kKeys)
    if (sym == keysym) return code;
  return kNoVirtualKey;
}

uint64_t flagsForModifierMask(unsigned mask) {
  uint64_t flags = 0;
  if (mask & ShiftMask) flags |= platform::kFlagShift;
  if (mask & ControlMask) flags |= platform::kFlagCommand;
  if (mask & Mod1Mask) flags |= platform::kFlagOption;
  return flags;
}

std::vector<KeySymbol> modifierKeysyms(uint64_t flags) {
  std::vector<KeySymbol> keysyms;
  if (flags & (platform::kFlagCommand | platform::kFlagControl)) keysyms.push_back(XK_Control_L);
  if (flags & platform::kFlagOption) keysyms.push_back(XK_Alt_L);
  if (flags & platform::kFlagShift) keysyms.push_back(XK_Shift_L);
  return keysyms;
}

std::optional<KeySymbol> keysymForCodePoint(char32_t codePoint) {
  if (codePoint == U'\t') return XK_Tab;
  if (codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0)) return std::nullopt;
  if (codePoint >= 0xD800 && codePoint <= 0xDFFF) return std::nullopt;
  if (codePoint > 0x10FFFF) return std::nullopt;
  // Latin-1 keysyms are the code points themselves.
  if (codePoint <= 0xFF) return codePoint;
  return kUnicodeKeysymBase + codePoint;
}

std::vector<KeySymbol> keysymsForText(const std::u16string& text) {
  std::vector<KeySymbol> keysyms;
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    if (auto keysym = keysymForCodePoint(static_cast<char32_t>(c))) keysyms.push_back(*keysym);
  }
  return keysyms;
}

}  // namespace mh::linux_backend
