// A synthetic game disc: SYSTEM.CNF naming the boot file, the boot file, the
// overlay files, the IOP modules, the archive files and whatever else a test
// adds, as an ISO 9660 image built by xorriso. Plain C++, shared by the
// launcher's native tests and the engine's tests.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/archive.h"
#include "support/ipu.h"
#include "support/iso.h"

namespace zt {

struct GameDisc {
  std::string boot_file = "SLUS_971.03";
  std::string boot_data;  // empty: a patterned stand-in (game1_boot_stand_in for SLUS_971.03)
  std::vector<std::string> overlays = {"OV02.OVL", "OV03.OVL"};
  std::vector<std::string> iop_modules = {"SIO2MAN.IRX", "MCMAN.IRX", "MCSERV.IRX", "PADMAN.IRX",
                                          "LIBSD.IRX",   "TSD.IRX",   "RTSD.IRX"};
  // A module's own bytes in place of its patterned stand-in, by name.
  std::map<std::string, std::string> module_bytes;
  // {"ZORVANEL.00", files}: each becomes one archive file in the root, its
  // names written as this game's archives hold them.
  std::vector<std::pair<std::string, std::vector<ArcFile>>> archives;
  ArcNames archive_names = ArcNames::plain;
  std::vector<IsoFile> extra;  // loose movies, streams, anything else
  // A dual-layer disc has these on its second layer (game_disc_dual_image).
  std::vector<std::pair<std::string, std::vector<ArcFile>>> layer1_archives;
  std::vector<IsoFile> layer1_extra;
};

// What the builder puts on the disc, and the number of loose files a game
// needs beside the archives (SYSTEM.CNF, boot file, overlays, IOP modules).
std::vector<IsoFile> game_disc_files(const GameDisc &disc);
size_t game_disc_loose_count(const GameDisc &disc);
std::string game_disc_image(const GameDisc &disc);
// The disc on two layers: the first layer as game_disc_files says, the
// second with the layer-1 archives and files.
DualLayerImage game_disc_dual_image(const GameDisc &disc);

// A file of a disc by the name the second program gives it (folders joined
// by '\', an archive's entries by their paths inside it) and its first
// sector.
struct DiscName {
  std::string name;
  uint32_t sector = 0;
};
// Every file of `disc` that holds data, with its sector in `image_bytes`
// (the disc's image): the loose files, then each archive's entries.
std::vector<DiscName> game_disc_names(const GameDisc &disc, const std::string &image_bytes);

// SYSTEM.CNF for a boot file name.
std::string system_cnf(const std::string &boot_file);

// A boot file that zorvanel1 takes its disc pieces from: patterned bytes up
// to the end of the last piece (0x2DC3B8), so the pieces read are unverified.
constexpr size_t GAME1_BOOT_FILE_BYTES = 0x2DC400;
std::string game1_boot_stand_in();

}  // namespace zt

// The second game's discs, which most of their users reach through here.
#include "support/game2_disc.h"
