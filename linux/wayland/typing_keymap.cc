#include "linux/wayland/typing_keymap.h"

#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <vector>

namespace mh::wayland {

namespace {

struct BaseKey {
  uint32_t evdev = 0;
  Keysym keysym = 0;
  Keysym shifted = XKB_KEY_NoSymbol;  // Shift's level, as on a US keyboard
};

// Where a US keyboard has them: a compositor's or client's bindings by key
// code mean the same keys as on the user's own keyboard.
constexpr std::array<BaseKey, 67> kBaseKeys{{
    {1, XKB_KEY_Escape},
    {2, XKB_KEY_1, XKB_KEY_exclam},
    {3, XKB_KEY_2, XKB_KEY_at},
    {4, XKB_KEY_3, XKB_KEY_numbersign},
    {5, XKB_KEY_4, XKB_KEY_dollar},
    {6, XKB_KEY_5, XKB_KEY_percent},
    {7, XKB_KEY_6, XKB_KEY_asciicircum},
    {8, XKB_KEY_7, XKB_KEY_ampersand},
    {9, XKB_KEY_8, XKB_KEY_asterisk},
    {10, XKB_KEY_9, XKB_KEY_parenleft},
    {11, XKB_KEY_0, XKB_KEY_parenright},
    {12, XKB_KEY_minus, XKB_KEY_underscore},
    {13, XKB_KEY_equal, XKB_KEY_plus},
    {14, XKB_KEY_BackSpace},
    {15, XKB_KEY_Tab, XKB_KEY_ISO_Left_Tab},
    {16, XKB_KEY_q, XKB_KEY_Q},
    {17, XKB_KEY_w, XKB_KEY_W},
    {18, XKB_KEY_e, XKB_KEY_E},
    {19, XKB_KEY_r, XKB_KEY_R},
    {20, XKB_KEY_t, XKB_KEY_T},
    {21, XKB_KEY_y, XKB_KEY_Y},
    {22, XKB_KEY_u, XKB_KEY_U},
    {23, XKB_KEY_i, XKB_KEY_I},
    {24, XKB_KEY_o, XKB_KEY_O},
    {25, XKB_KEY_p, XKB_KEY_P},
    {26, XKB_KEY_bracketleft, XKB_KEY_braceleft},
    {27, XKB_KEY_bracketright, XKB_KEY_braceright},
    {28, XKB_KEY_Return},
    {29, XKB_KEY_Control_L},
    {30, XKB_KEY_a, XKB_KEY_A},
    {31, XKB_KEY_s, XKB_KEY_S},
    {32, XKB_KEY_d, XKB_KEY_D},
    {33, XKB_KEY_f, XKB_KEY_F},
    {34, XKB_KEY_g, XKB_KEY_G},
    {35, XKB_KEY_h, XKB_KEY_H},
    {36, XKB_KEY_j, XKB_KEY_J},
    {37, XKB_KEY_k, XKB_KEY_K},
    {38, XKB_KEY_l, XKB_KEY_L},
    {39, XKB_KEY_semicolon, XKB_KEY_colon},
    {40, XKB_KEY_apostrophe, XKB_KEY_quotedbl},
    {41, XKB_KEY_grave, XKB_KEY_asciitilde},
    {42, XKB_KEY_Shift_L},
    {43, XKB_KEY_backslash, XKB_KEY_bar},
    {44, XKB_KEY_z, XKB_KEY_Z},
    {45, XKB_KEY_x, XKB_KEY_X},
    {46, XKB_KEY_c, XKB_KEY_C},
    {47, XKB_KEY_v, XKB_KEY_V},
    {48, XKB_KEY_b, XKB_KEY_B},
    {49, XKB_KEY_n, XKB_KEY_N},
    {50, XKB_KEY_m, XKB_KEY_M},
    {51, XKB_KEY_comma, XKB_KEY_less},
    {52, XKB_KEY_period, XKB_KEY_greater},
    {53, XKB_KEY_slash, XKB_KEY_question},
    {56, XKB_KEY_Alt_L},
    {57, XKB_KEY_space},
    {96, XKB_KEY_KP_Enter},
    {102, XKB_KEY_Home},
    {103, XKB_KEY_Up},
    {104, XKB_KEY_Page_Up},
    {105, XKB_KEY_Left},
    {106, XKB_KEY_Right},
    {107, XKB_KEY_End},
    {108, XKB_KEY_Down},
    {109, XKB_KEY_Page_Down},
    {110, XKB_KEY_Insert},
    {111, XKB_KEY_Delete},
    {125, XKB_KEY_Super_L},
}};

constexpr uint32_t kEvdevOffset = 8;  // xkb key codes count from evdev's plus 8

// The keys text goes on: the keypad's and the language keys of ISO,
// Japanese and Korean keyboards, none of which does anything of its own.
// Chromium takes a key whose character a US keyboard lacks for what its
// code is on a US keyboard: F1 opened its help, F3 its find bar, and the
// other function, browser, edit and media keys, arrows and modifiers acted
// or typed nothing (docs/wayland.md, Keys and text).
constexpr std::array<uint32_t, 31> kSpareKeys{
    55,                                                     // KP *
    71,  72,  73,  74, 75, 76, 77, 78, 79, 80, 81, 82, 83,  // KP 7 to KP .
    85,                                                     // Zenkaku/Hankaku
    86,                                                     // ISO <>
    89,  90,  91,  92, 93, 94,                              // Ro to Muhenkan
    98,                                                     // KP /
    117, 118, 121,                                          // KP =, KP ±, KP ,
    122, 123, 124,                                          // Hangeul, Hanja, Yen
    179, 180,                                               // KP ( and )
};

// Real modifiers in xkb's order: Shift, Lock, Control, Mod1 ... Mod5.
constexpr uint32_t kShiftMask = 1u << 0, kControlMask = 1u << 2, kMod1Mask = 1u << 3,
                   kMod4Mask = 1u << 6;

constexpr size_t kSpareCodes = kSpareKeys.size();

constexpr bool spareKeysAreFree() {
  for (uint32_t spare : kSpareKeys)
    for (const BaseKey& k : kBaseKeys)
      if (k.evdev == spare) return false;
  return true;
}
static_assert(spareKeysAreFree());

std::string keysymName(Keysym keysym) {
  char name[64];
  if (xkb_keysym_get_name(keysym, name, sizeof name) < 0) return "NoSymbol";
  return name;
}

std::string keyName(uint32_t code) {
  // Four characters: Xwayland's keymap compiler takes no longer names.
  char name[8];
  std::snprintf(name, sizeof name, "I%03u", code);
  return name;
}

}  // namespace

TypingKeymap::TypingKeymap() = default;

bool TypingKeymap::isBase(Keysym keysym) const {
  return std::any_of(kBaseKeys.begin(), kBaseKeys.end(),
                     [&](const BaseKey& k) { return k.keysym == keysym; });
}

std::optional<uint32_t> TypingKeymap::codeFor(Keysym keysym) const {
  for (const BaseKey& k : kBaseKeys)
    if (k.keysym == keysym) return k.evdev + kEvdevOffset;
  for (const auto& [code, spare] : spare_)
    if (spare.keysym == keysym) return code;
  return std::nullopt;
}

uint32_t TypingKeymap::modifierMask(Keysym keysym) {
  switch (keysym) {
    case XKB_KEY_Shift_L:
      return kShiftMask;
    case XKB_KEY_Control_L:
      return kControlMask;
    case XKB_KEY_Alt_L:
      return kMod1Mask;
    case XKB_KEY_Super_L:
      return kMod4Mask;
    default:
      return 0;
  }
}

size_t TypingKeymap::fittingPrefix(std::span<const Keysym> keysyms) const {
  std::set<Keysym> needed;
  for (size_t i = 0; i < keysyms.size(); ++i) {
    if (isBase(keysyms[i])) continue;
    needed.insert(keysyms[i]);
    if (needed.size() > kSpareCodes) return i;
  }
  return keysyms.size();
}

bool TypingKeymap::bind(std::span<const Keysym> keysyms, bool* changed) {
  *changed = false;
  if (fittingPrefix(keysyms) < keysyms.size()) return false;
  std::set<Keysym> wanted;
  for (Keysym keysym : keysyms)
    if (!isBase(keysym)) wanted.insert(keysym);
  const uint64_t use = ++uses_;
  for (Keysym keysym : wanted) {
    if (const auto code = codeFor(keysym)) {
      spare_[*code].lastUse = use;
      continue;
    }
    std::optional<uint32_t> free;
    for (uint32_t evdev : kSpareKeys)
      if (!free && !spare_.contains(evdev + kEvdevOffset)) free = evdev + kEvdevOffset;
    if (!free) {
      // Every spare code holds a keysym: the one typed longest ago, and not
      // by this text, makes way.
      auto oldest = spare_.end();
      for (auto it = spare_.begin(); it != spare_.end(); ++it)
        if (it->second.lastUse != use &&
            (oldest == spare_.end() || it->second.lastUse < oldest->second.lastUse))
          oldest = it;
      free = oldest->first;
    }
    spare_[*free] = {keysym, use};
    *changed = true;
  }
  return true;
}

std::string TypingKeymap::text() const {
  std::string keycodes, symbols;
  auto key = [&](uint32_t code, const std::string& body) {
    keycodes += "  <" + keyName(code) + "> = " + std::to_string(code) + ";\n";
    symbols += "  key <" + keyName(code) + "> { " + body + " };\n";
  };
  for (const BaseKey& k : kBaseKeys) {
    const uint32_t code = k.evdev + kEvdevOffset;
    if (k.shifted == XKB_KEY_NoSymbol) {
      key(code, "type= \"ONE_LEVEL\", [ " + keysymName(k.keysym) + " ]");
    } else {
      const bool letter = xkb_keysym_to_upper(k.keysym) == k.shifted && k.shifted != k.keysym;
      key(code, std::string("type= \"") + (letter ? "ALPHABETIC" : "TWO_LEVEL") + "\", [ " +
                    keysymName(k.keysym) + ", " + keysymName(k.shifted) + " ]");
    }
  }
  for (const auto& [code, spare] : spare_)
    key(code, "type= \"ONE_LEVEL\", [ " + keysymName(spare.keysym) + " ]");

  auto baseKeyName = [](Keysym keysym) {
    for (const BaseKey& k : kBaseKeys)
      if (k.keysym == keysym) return keyName(k.evdev + kEvdevOffset);
    return std::string();
  };
  return "xkb_keymap {\n"
         "xkb_keycodes \"mh\" {\n"
         "  minimum = 8;\n"
         "  maximum = 255;\n" +
         keycodes +
         "};\n"
         "xkb_types \"mh\" {\n"
         "  type \"ONE_LEVEL\" { modifiers= none; level_name[Level1]= \"Any\"; };\n"
         "  type \"TWO_LEVEL\" { modifiers= Shift; map[Shift]= Level2;\n"
         "    level_name[Level1]= \"Base\"; level_name[Level2]= \"Shift\"; };\n"
         "  type \"ALPHABETIC\" { modifiers= Shift+Lock; map[Shift]= Level2; map[Lock]= Level2;\n"
         "    level_name[Level1]= \"Base\"; level_name[Level2]= \"Caps\"; };\n"
         "};\n"
         "xkb_compatibility \"mh\" {\n"
         "  interpret Shift_L { action= SetMods(modifiers=Shift); };\n"
         "  interpret Control_L { action= SetMods(modifiers=Control); };\n"
         "  interpret Alt_L { action= SetMods(modifiers=Mod1); };\n"
         "  interpret Super_L { action= SetMods(modifiers=Mod4); };\n"
         "};\n"
         "xkb_symbols \"mh\" {\n" +
         symbols + "  modifier_map Shift { <" + baseKeyName(XKB_KEY_Shift_L) + "> };\n" +
         "  modifier_map Control { <" + baseKeyName(XKB_KEY_Control_L) + "> };\n" +
         "  modifier_map Mod1 { <" + baseKeyName(XKB_KEY_Alt_L) + "> };\n" +
         "  modifier_map Mod4 { <" + baseKeyName(XKB_KEY_Super_L) + "> };\n" +
         "};\n"
         "};\n";
}

}  // namespace mh::wayland
