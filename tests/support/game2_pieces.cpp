/*
 * Builds the named blobs that a boot file carries and packs them behind it. game2_disc_pieces
 * turns each generated microprogram image into two pieces, its words and a 16-byte length record.
 * place_disc_pieces then appends a list of pieces in order and writes one text row for each, with
 * its offset and size.
 */
#include "support/game2_pieces.h"

#include <cstdio>
#include <cstring>

#include "support/effect_vu1.h"
#include "support/pxy_vu1.h"
#include "support/water_vu1.h"

namespace zt {

std::vector<DiscPiece> game2_disc_pieces() {
  static const char *const modes[PXY_VU1_MODES] = {"Plain", "VertexColor", "BreakUp", "Mode3", "Mode4"};
  std::vector<DiscPiece> pieces;
  for (u32 m = 0; m < PXY_VU1_MODES; ++m) {
    const std::vector<u32> image = pxy_vu1_program_image(m);
    std::string bytes(4 * image.size(), '\0');
    std::memcpy(&bytes[0], image.data(), bytes.size());
    pieces.push_back({std::string("zgl") + modes[m] + "MicrocodeProgram", bytes});
    // Four 32-bit words make a quadword, so a 40-word image gives 10.
    u32 size[4] = {u32(image.size() / 4), 0, 0, 0};  // word 0: quadwords
    pieces.push_back({std::string("zgl") + modes[m] + "MicrocodeSize", std::string((const char *)size, sizeof size)});
  }
  const std::vector<u32> water = water_vu1_program_image();
  pieces.push_back({"zglWaterPacketEntries", std::string((const char *)water.data(), 4 * water.size())});
  const u32 length[4] = {u32(water.size() / 4), 0, 0, 0};
  pieces.push_back({"zglWaterPacketQuadwords", std::string((const char *)length, sizeof length)});
  const std::vector<u32> effect = effect_vu1_program_image();
  pieces.push_back({"svEffectMicrocodeData", std::string((const char *)effect.data(), 4 * effect.size())});
  const u32 effect_size[4] = {u32(effect.size() / 4), 0, 0, 0};
  pieces.push_back({"svEffectMicrocodeQuadwords", std::string((const char *)effect_size, sizeof effect_size)});
  return pieces;
}

PlacedPieces place_disc_pieces(const std::string &boot, const std::string &boot_file,
                               const std::vector<DiscPiece> &pieces) {
  PlacedPieces p{boot, ""};
  int id = 0;
  for (const DiscPiece &piece : pieces) {
    // Zeros fill up to the next multiple of 16, none if already there: 100 bytes become 112. This
    // must precede the row, whose offset is the padded size, where the piece's bytes then start.
    p.boot.resize((p.boot.size() + 15) / 16 * 16, '\0');
    char row[160];
    snprintf(row, sizeof row, "disc_piece %d %s %s %#zx %zu\n", id++, piece.name.c_str(), boot_file.c_str(),
             p.boot.size(), piece.bytes.size());
    p.rows += row;
    p.boot += piece.bytes;
  }
  return p;
}

}  // namespace zt
