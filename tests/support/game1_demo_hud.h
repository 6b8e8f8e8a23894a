// The demo disc's battle HUD texture ("keldrosa/stat/stat.ztx"): the
// pictures the HUD cuts from it, readable, at the texels the HUD reads
// them from: the status windows' labels (HP, EP, AP, BC), their big and
// small digits and slashes, the AP pips and the boost gauge's frame, the
// damage digits and words, the acting unit's marker, the face buttons'
// marks, the caption frame's corner, the key guide's foot line and the
// HUD font's letters, each light on the HUD's dark blue (the font's clear).
#pragma once
#include <cstdint>
#include <string>

namespace zt {

// The dark blue under the pictures (R, G, B as drawn with the neutral
// colour), and the HUD font's letters' colour at full coverage.
extern const uint8_t DEMO_HUD_BACK_RGB[3], DEMO_HUD_INK_RGB[3];
// The words of the key guide's foot line, between its L1 and R1 marks.
constexpr const char *DEMO_HUD_FOOT = "Target";
std::string demo_hud_stat_ztx();

}  // namespace zt
