// The pieces of the second program that the demo disc carries in its boot
// file for the disc-piece fill, named as the program's table names them,
// and their places as `disc_piece` rows of the disc's tables file. Each
// stand-in the disc gives the fill is one entry of game2_disc_pieces.
#pragma once
#include <string>
#include <vector>

namespace zt {

struct DiscPiece {
  std::string name;
  std::string bytes;
};

// The renderer's five test microprogram images (support/pxy_vu1.h) and
// their size records, by program mode; then the test water program
// (support/water_vu1.h) and its length record.
std::vector<DiscPiece> game2_disc_pieces();

// `boot` (the boot file's bytes) with each piece after it at a 16-byte
// boundary, and the rows that place them in the file `boot_file`.
struct PlacedPieces {
  std::string boot;
  std::string rows;
};
PlacedPieces place_disc_pieces(const std::string &boot, const std::string &boot_file,
                               const std::vector<DiscPiece> &pieces);

}  // namespace zt
