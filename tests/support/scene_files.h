// The first game's scene files for tests, in plain C++: scene command files
// ("#scn", the lines, "#end"), scene archives (a header of entry ends, then
// the entries, plain or ARX-packed, in the order the lines read them), and
// the files a scene loads (models, textures, joints, motion packs, sound
// banks) as archive files under the disc's "data\" root, so that one list
// serves both a disc and the scene's archive twin.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/archive.h"
#include "support/lex_model.h"

namespace zt {

// "#scn" with a comment, the lines, "#end"; each line ended by `eol`.
std::string scene_command_file(const std::vector<std::string> &lines, const std::string &eol = "\n");

// A scene archive of the entries' stored bytes, in order.
std::string scene_archive(const std::vector<ArcFile> &entries);
// One by hand: word 0 `header_word`, then the end offsets as given, the
// data area from the header's 64-byte boundary (as word 0 names it).
std::string scene_archive_raw(uint32_t header_word, const std::vector<uint32_t> &ends, const std::string &data);

// Joint data of `n` plain joints in a row.
std::string plain_joints(int n);
// The three files of a model under `path` ("enemy/zovu/zovu_001"): the
// lex model, a one-image texture and the joints; no texture or empty
// joints leave those files out.
std::vector<ArcFile> model_files(const std::string &path, const LexModelDesc &model,
                                 const std::string &joints = plain_joints(2), bool texture = true);
// A motion pack of `entries` one-curve motions.
std::string motion_pack(int entries = 1);
// A sound bank's files "sound/sed/<name>.SWD" and ".SED" (bank number
// `number`, carried at byte 14 as well, where the scene's keep test reads
// it) and a sequence "sound/smd/<name>.SMD" of id `id`.
std::vector<ArcFile> sound_bank_files(const std::string &name, uint16_t number);
ArcFile sequence_file(const std::string &name, uint16_t id);

// The first scene's map MC_ELS01: part 0 a plate of FIRST_MAP_RGBA
// (0-255 colours) 80 m square across x and y at z -20, facing a camera
// that looks down -z; part 1 not drawn.
extern const float FIRST_MAP_RGBA[4];
LexModelDesc first_map_model();

// The characters' dummy "char/dummy" (the leader's model on the synthetic
// disc): a panel of DUMMY_FRONT_RGBA 1.0 wide across x (parts 0 and 1, one
// for each side) and one of DUMMY_SIDE_RGBA 0.4 deep across z (parts 2 and
// 3), both through the model's origin and 3.2 high across y: its turn
// shows in the panels' widths.
extern const float DUMMY_FRONT_RGBA[4], DUMMY_SIDE_RGBA[4];
LexModelDesc dummy_model();

// The first scene of a new game (event 1000) and its files in the order
// its lines read them (its archive's entries); `packed` stores those
// entries ARX-packed.
std::string first_scene_text();
// Event 1001: the first scene's map again, its files already on the disc.
std::string second_scene_text();
std::vector<ArcFile> first_scene_files(bool packed = false);

}  // namespace zt
