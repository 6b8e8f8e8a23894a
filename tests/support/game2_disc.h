// The second game's synthetic discs, grown issue by issue: disc 1 and 2
// with their boot files, overlays, IOP modules and archives, the file
// groups' sets (support/game2_files.h) in the first archive and the rows of
// the release tables this build does not carry in ZORVTEST.TBL.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"
#include "support/game_disc.h"
#include "support/ipu.h"

namespace zt {

// Disc 1 or 2 of the second game: its boot file ("SLUS_972.05", "SLUS_972.06")
// as a patterned stand-in, its two overlays, the IOP image and the eight
// modules its start-up loads (KORGIVAG.IRX a patterned stand-in too), two
// archives with coded names (game2_archives) and its tables file
// (game2_table_rows). Disc 1's boot file also carries the program's disc
// pieces (support/game2_pieces.h), placed by rows after those.
GameDisc game2_disc(int disc);
// The second game's archives of disc 1 or 2 (patterned files, different on
// each disc): "ZORVANEL.00" with nested folders and an ARX-packed entry
// (its directory entry carries the extension), "ZORVANEL.10" whose folders
// change to a sibling and to a sibling of an ancestor, with numbered names
// coded against the one before.
// "MOVIE/FLAT.IPU" in "ZORVANEL.00" (game2_flat_movie): a texture movie of
// flat macroblocks, each frame its own shades. PXY_BOX_PATH and
// TXY_BOX_PATH (support/pxy_model.h): the box model and its texture.
std::vector<std::pair<std::string, std::vector<ArcFile>>> game2_archives(int disc);
constexpr int GAME2_MOVIE_W = 64, GAME2_MOVIE_H = 32, GAME2_MOVIE_FRAMES = 3;
std::string game2_flat_movie(int disc);
// Macroblock (column, row) of a frame of that movie.
IpuColour game2_movie_colour(int disc, int frame, int column, int row);
// Disc 1 or 2 on two layers, "ZORVANEL.20" ("LAYER1/TWENTY.BIN") on the
// second (game_disc_dual_image).
GameDisc game2_dual_disc(int disc);

// The text of the disc's ZORVTEST.TBL: every table's rows the fixtures give.
std::string game2_table_rows();

}  // namespace zt
