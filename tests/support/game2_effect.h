// The second game's effect files for tests: its packs and single effect
// files named by effect keys, the default pack, and what the synthetic
// disc's effect folder carries.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/effect_file.h"

namespace zt {

// A pack "esp/peNNN.esp" of file number `file`: a 4-bit picture with its
// palette and the pack's script "peNNN_000".
std::string game2_effect_pack(int file);
// A single effect file "esd/<long stem>.esd" of `key`: its script and one
// 8-bit picture with its palette.
std::string game2_effect_single(int32_t key);
// The default pack "esp/default.esp": the shared pictures of every battle.
std::string game2_default_pack();
// The effect packs the synthetic battle's units name.
constexpr int GAME2_PARTY_PACK = 5, GAME2_ENEMY_PACK = 520;
// What the synthetic disc carries in its effect folder (paths below it),
// the same as archive entries in the folder G2_EFFECT_FOLDER, and the table
// row naming that folder.
std::vector<ArcFile> game2_effect_files();
inline const char *const G2_EFFECT_FOLDER = "efx_data\\";
std::vector<ArcFile> game2_effect_entries();
std::string game2_effect_rows();

}  // namespace zt
