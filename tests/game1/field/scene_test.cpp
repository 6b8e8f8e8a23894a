// Scene command files and scene archives on fixture discs: the names, the
// parser and its commands, archive entries handed out in order (then the
// disc), preloads, and the files and archives refused with one line and
// nothing written where it does not belong.
#include "game1/field/scene.h"

#include <gtest/gtest.h>

#include "game1/engine/pad.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "game1/actors/actor.h"
#include "game1/engine/render.h"
#include "game1/field/map.h"
#include "game1/stage/resource.h"
#include "game1/world/field_log.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "support/capture.h"
#include "support/iso.h"
#include "support/scene_files.h"
#include "tests/game1/engine/cd_fixture.h"

namespace {

using zt_cd::at;

// The arena spans 0x1000000 up to, but not including, 0x1800000, in console addresses. Slots are
// laid end to end from its bottom and their sizes round up to 64 bytes, so 100 bytes take 128 and
// 4000 take 4032.
constexpr s32 ARENA = 0x1000000, ARENA_BYTES = 0x800000;
constexpr u8 UNTOUCHED = 0xA5;

// A slot's address is a console address, so it must pass through at() before the host can read it.
// An unplaced slot has address 0; check for that first.
u8 *slot_data(int i) { return at((u32)GameResource[i].address); }
// Compares only as many bytes as the expected string has, so the padding up to the rounded slot
// size is not looked at. An unplaced slot gives false before any memory is read.
bool holds(int i, const std::string &bytes) {
  return GameResource[i].address && memcmp(slot_data(i), bytes.data(), bytes.size()) == 0;
}

zt::ArcFile scene_file(const std::string &name, const std::vector<std::string> &lines) {
  return {"scene/" + name + ".txt", zt::scene_command_file(lines)};
}
// The number is padded to four digits, so 1 becomes texture/fm0001.ztx. The same entry serves on
// the disc and inside an archive; tests give the two different data to tell which one was read.
zt::ArcFile texture(int n, const std::string &data) {
  char path[32];
  snprintf(path, sizeof path, "texture/fm%04d.ztx", n);
  return {path, data};
}
std::string pattern(size_t n, unsigned seed) { return zt::pattern(n, seed); }

// The loader's own lines, without the echo of each command line.
std::vector<std::string> said(const std::string &log) {
  // Whatever stands before "res: " on a line is cut off, and lines without it are dropped, so
  // callers can compare whole strings.
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    const size_t r = line.find("res: ");
    if (r == std::string::npos) continue;
    const std::string text = line.substr(r);
    // The search starts at 5 to pass the colon of "res: " itself. In "res: scene cf0012: 0 loadtex
    // 1" it finds index 17, which leaves "0 loadtex 1" as the rest.
    const size_t colon = text.find(": ", 5);
    // An echo is "res: scene cf0012: " followed by a line starting with a
    // slot number or a keyword; the loader's own sentences follow it too,
    // so they are told by their words.
    if (text.compare(0, 11, "res: scene ") == 0 && colon != std::string::npos) {
      const std::string rest = text.substr(colon + 2);
      // A new loader message that begins with "res: scene " must have its opening words listed
      // here, or it is taken for an echo and the tests that count lines miss it. Messages such as
      // "res: slot 7" skip this filter.
      static const char *const own[] = {"its ", "no ", "a name", "archive entry", "the scene"};
      bool mine = false;
      for (const char *o : own) mine |= rest.compare(0, strlen(o), o) == 0;
      if (!mine) continue;
    }
    out.push_back(text);
  }
  return out;
}

// Fixture for tests that boot a disc, load scenes by number and then read the slot table and the
// arena. The tests share global state with the loader, so it is put back on both sides of each
// test.
class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(zt::console_windows());
    ScenePath = 0;
    field_calls_clear_for_tests();
    GameLoopState.flags = 0;
    GameLoopState.mapNo = -1;
  }
  // Reads still queued are run to their end first; otherwise one could land in memory during a
  // later test.
  void TearDown() override {
    while (zglCdSync()) zgl_cd_turn();
    ScenePath = 0;
    GameLoopState.flags = 0;
  }
  // A disc of these files under "data"; the arena filled so that a write
  // where none belongs shows.
  void boot(const std::vector<zt::ArcFile> &files) {
    // The disc is mounted before the slots are set up, and the fill comes last so that it covers
    // the whole arena whatever was there before. May be called again within one test for a fresh
    // start.
    zt_cd::disc(files);
    GameResourceInit(ARENA, ARENA_BYTES);
    memset(at(ARENA), UNTOUCHED, ARENA_BYTES);
  }
  // Checks from the given console address to the arena's end. Pass the first byte that nothing may
  // have written: loaded data below it is not examined.
  static bool arena_untouched_from(u32 from) {
    for (u32 a = from; a < (u32)(ARENA + ARENA_BYTES); ++a)
      if (*at(a) != UNTOUCHED) return false;
    return true;
  }
  static std::string calls() { return field_calls_for_tests(); }
};

TEST_F(SceneFiles, NamesHaveFourDigitsAPrefixAndTheSceneFolder) {
  char name[256];
  // The 0x10000000 bit picks the "ev" prefix and the rest is cut to four decimal digits: 0x131 is
  // 305, giving ev0305, while 10012 loses its leading 1 and gives cf0012.
  struct Case {
    s32 scene;
    const char *name;
  };
  const Case cases[] = {
      {12, "data\\scene\\cf0012.txt"},
      {0x10000131, "data\\scene\\ev0305.txt"},
      {10012, "data\\scene\\cf0012.txt"},
      {0x10000000 + 20305, "data\\scene\\ev0305.txt"},
      {0, "data\\scene\\cf0000.txt"},
  };
  for (const Case &c : cases) {
    char *ext = RES_getScenePath(name, c.scene);
    EXPECT_STREQ(name, c.name) << c.scene;
    // The returned pointer stands just after the dot, on the "t" of "txt", three characters before
    // the end.
    EXPECT_EQ(ext, name + strlen(name) - 3);
  }
  ScenePath = 1;
  RES_getScenePath(name, 12);
  EXPECT_STREQ(name, "data\\scene\\test\\cf0012.txt");
  ScenePath = 4;
  EXPECT_STREQ(RES_getPath(), "data\\scene\\event\\");
  // A folder value of 25 gives the plain scene folder and also puts ScenePath itself back to 0.
  ScenePath = 25;
  EXPECT_STREQ(RES_getPath(), "data\\scene\\");
  EXPECT_EQ(ScenePath, 0);
  zt::StderrCapture err;
  // The folder is asked for twice but the complaint may appear only once, so the capture covers
  // both calls.
  ScenePath = 7;
  EXPECT_STREQ(RES_getPath(), "data\\scene\\");
  EXPECT_STREQ(RES_getPath(), "data\\scene\\");
  const std::vector<std::string> lines = said(err.take());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "res: scene folder 7 is not known: the scenes come from data\\scene\\");
}

TEST_F(SceneFiles, AFieldSceneReadsItsFileAndArchiveAndAnEventItsOwn) {
  // The two versions of texture 1 have the same length and different seeds, so the content alone
  // shows that the archive won over the disc. The event scene has no archive, and its texture
  // comes from the disc.
  const std::string from_archive = pattern(300, 1), from_disc = pattern(300, 2), event = pattern(200, 3);
  boot({scene_file("cf0012", {"0 loadtex 1"}),
        {"scene/cf0012.a", zt::scene_archive({texture(1, from_archive)})},
        scene_file("ev0305", {"0 loadtex 2"}),
        texture(1, from_disc),
        texture(2, event)});
  GameResourceLoad(12);
  EXPECT_EQ(GameLoopState.sceneId, 12);
  EXPECT_TRUE(holds(0, from_archive));
  EXPECT_EQ(GameResource[0].type, RES_KIND_TEXTURE);
  // Slot 0 must be released before another scene can load into it, as each of these scenes names
  // slot 0.
  GameResourceReset(0);
  GameResourceLoad(0x10000131);
  EXPECT_EQ(GameLoopState.sceneId, 0x10000131);
  EXPECT_TRUE(holds(0, event));
  GameResourceReset(0);
  GameResourceLoad(10012);
  EXPECT_EQ(GameLoopState.sceneId, 10012) << "the id stays as given";
  EXPECT_TRUE(holds(0, from_archive)) << "four digits: cf0012 again";
}

TEST_F(SceneFiles, TheFirstMapOfGroupOneIsMap100AndChangesTheMapOnce) {
  zt::LexModelDesc map = zt::rigid_model(1);
  map.name = "MC_ELS01";
  std::vector<zt::ArcFile> files = zt::model_files("map/MC_ELS01", map, "");
  files.push_back({"map/MC_ELS01.id", pattern(100, 4)});
  files.push_back(scene_file("cf0012", {"", "0 loadmap MC_ELS01"}));
  files.push_back(scene_file("cf0013", {"1 loadmap - MC_ELS01"}));
  boot(files);
  // Cleared beforehand so that finding taskMapChange here later proves that this load installed
  // it.
  sRender.callback[MAP_CHANGE_RENDER_HOOK] = nullptr;
  GameLoopState.flags = 0;
  GameResourceLoad(12);
  EXPECT_EQ(GameResource[0].type, RES_KIND_MAP);
  EXPECT_EQ(GameResource[0].id, 100);
  EXPECT_EQ(GameLoopState.mapNo, 100);
  EXPECT_EQ(GameLoopState.mapResource, slot_data(0));
  EXPECT_EQ(sRender.callback[MAP_CHANGE_RENDER_HOOK], taskMapChange) << "the cross-fade";
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, GAME_FLAG_MAP_RESET) << "the map reset";
  // The hook, the flags and the map pointer are wiped so that the second load would show if it
  // touched any of them. Slot 0 keeps its map, which is why the second scene loads into slot 1.
  sRender.callback[MAP_CHANGE_RENDER_HOOK] = nullptr;
  GameLoopState.flags = 0;
  GameLoopState.mapResource = nullptr;
  GameResourceLoad(13);
  EXPECT_EQ(GameResource[1].type, RES_KIND_MAP) << "\"-\" only loads";
  EXPECT_EQ(GameLoopState.mapResource, nullptr);
  EXPECT_EQ(sRender.callback[MAP_CHANGE_RENDER_HOOK], nullptr);
  EXPECT_EQ(GameLoopState.flags & GAME_FLAG_MAP_RESET, 0u);
}

TEST_F(SceneFiles, KeywordsMatchExactlyAndEachRowDoesItsPart) {
  // Lines run in order and share the slot table. When "3 loadtex 1" comes, only slots 0 and 1 are
  // filled and slot 2 is the next free one, so slot 3 has no place yet. Leading blanks before a
  // slot number do no harm.
  boot({scene_file("cf0012",
                   {"0 loadmapX MC_ELS01", "0 LOADTEX 1", "mpeg2_btl opening", "mpeg2 ending", "mpeg2_nofade credits",
                    "  \t3 disk 2", "save 4", "event_btl", "player_lock", "0 loadtex 1 whatever follows",
                    "1 dummy", "3 loadtex 1", "2 loadene presets"}),
        texture(1, pattern(100, 5))});
  s_nScriptFrameLockEntry = 0;
  s_nScriptFadeRequest = 0;
  PadData[0].word1.pressed = ZGL_PAD_START;  // the one-disc image lacks disc 2: go on at the prompt
  GameLoopState.resume = 1;                  // just loaded: the intermission is not shown
  GameResourceLoad(12);
  GameLoopState.resume = 0;
  PadData[0].word1.pressed = 0;
  // The recorded calls must come in the order of the lines. The second argument tells the movie
  // keywords apart: 1 for mpeg2_btl, 2 for plain mpeg2 and 5 for mpeg2_nofade.
  EXPECT_EQ(calls(),
            "GameMpeg2Play(data\\movie\\mpeg2\\opening.pss, 1)\n"
            "GameMpeg2Play(data\\movie\\mpeg2\\ending.pss, 2)\n"
            "GameMpeg2Play(data\\movie\\mpeg2\\credits.pss, 5)\n"
            "GameDiskChange(2)\n"
            "Intermission(4)\n"
            "Enemy_LoadPreset(presets)\n");
  EXPECT_EQ(SCRIPT_fadeGet(), 2) << "the battle movie fades first";
  EXPECT_EQ(s_nScriptFrameLockEntry, 1);
  EXPECT_TRUE(GameLoopState.flags & GAME_FLAG_PLAYER_LOCK);
  EXPECT_EQ(GameResource[0].type, RES_KIND_TEXTURE) << "loadmapX and LOADTEX match nothing";
  EXPECT_EQ(GameResource[0].size, 128);
  EXPECT_EQ(GameResource[1].type, GAME_RESOURCE_WORK) << "dummy: an empty block";
  EXPECT_EQ(GameResource[1].size, 0);
  EXPECT_EQ(GameResource[2].type, RES_KIND_ENEMY_PRESET) << "slot 3's load was refused; the presets take no bytes";
  EXPECT_EQ(GameResource[2].size, 0);
  // Slot 2 takes no bytes, so the free slot after it begins at the very same address.
  EXPECT_EQ(GameResource[3].address, GameResource[2].address);
  EXPECT_EQ(GameResource[3].type, -1);
}

TEST_F(SceneFiles, DummyShrinksAPlacedSlotAndResetReleasesFromItsNumber) {
  // Slot 0 takes 128 bytes and slot 1 starts at ARENA + 128. Once dummy has cut slot 1 to nothing,
  // slot 2 starts at that same address, and reset 2 then makes it the free slot again.
  boot({scene_file("cf0012", {"0 loadtex 1", "1 loadtex 2", "1 dummy", "2 loadtex 3", "reset 2"}),
        texture(1, pattern(100, 1)), texture(2, pattern(100, 2)), texture(3, pattern(100, 3))});
  GameResourceLoad(12);
  EXPECT_EQ(GameResource[0].type, RES_KIND_TEXTURE);
  EXPECT_EQ(GameResource[1].size, 0) << "shrunk in place";
  EXPECT_EQ(GameResource[1].type, RES_KIND_TEXTURE);
  EXPECT_EQ(GameResource[2].address, ARENA + 128) << "slot 2 began where slot 1 did";
  EXPECT_EQ(GameResource[2].type, -1) << "released by reset 2";
  // The free slot's size is all that remains of the arena: 0x800000 less the 128 bytes of slot 0.
  EXPECT_EQ(GameResource[2].size, ARENA_BYTES - 128);
  // Slots beyond the free one are not placed, which shows as address 0.
  EXPECT_EQ(GameResource[3].address, 0);
}

TEST_F(SceneFiles, LoadmotWritesTheFootstepNumberIntoItsPack) {
  std::string walk = zt::motion_pack(1);
  walk[6] = 0x33;  // so that writing 0 shows
  // The number after the comma goes into byte 6 of the loaded pack, and a name without one writes
  // 0. The third file is not on the disc, so slot 2 stays free.
  boot({scene_file("cf0012", {"0 loadmot walk", "1 loadmot run,5", "2 loadmot missing,7"}),
        {"motion/walk.fpk", walk},
        {"motion/run.fpk", zt::motion_pack(1)}});
  GameResourceLoad(12);
  ASSERT_EQ(GameResource[0].type, RES_KIND_MOTION);
  ASSERT_EQ(GameResource[1].type, RES_KIND_MOTION);
  EXPECT_EQ(slot_data(0)[6], 0);
  EXPECT_EQ(slot_data(1)[6], 5);
  EXPECT_EQ(GameResource[2].type, -1);
  sActor a;
  memset(&a, 0, sizeof a);
  EXPECT_EQ(RES_GetFootStepNo(&a), 0) << "no motion pack";
  // The number is read back through the actor's first motion pack. With no pack, or no actor at
  // all, the answer is 0.
  a.packs[0] = slot_data(1);
  EXPECT_EQ(RES_GetFootStepNo(&a), 5);
  a.packs[0] = slot_data(0);
  EXPECT_EQ(RES_GetFootStepNo(&a), 0);
  EXPECT_EQ(RES_GetFootStepNo(nullptr), 0);
}

TEST_F(SceneFiles, ThreeArchiveEntriesThenTheDisc) {
  const std::string a = pattern(300, 11), b = zt_cd::packable(4000, 12), c = pattern(50, 13);
  // Four loads against three entries: the first three take one entry each, and the fourth finds
  // the archive used up. The disc copies of textures 1 to 3 have other seeds, so reading them by
  // mistake would fail the checks.
  boot({scene_file("cf0012", {"0 loadtex 1", "1 loadtex 2", "2 loadtex 3", "3 loadtex 4"}),
        {"scene/cf0012.a", zt::scene_archive({texture(1, a), zt::arc_packed_file("texture/fm0002.ztx", b),
                                               texture(3, c)})},
        texture(1, pattern(300, 21)), texture(2, pattern(300, 22)), texture(3, pattern(300, 23)),
        texture(4, pattern(300, 24))});
  GameResourceLoad(12);
  EXPECT_TRUE(holds(0, a));
  EXPECT_TRUE(holds(1, b)) << "an ARX entry, unpacked";
  // The slot is sized by the unpacked data: 4000 bytes round up to 4032.
  EXPECT_EQ(GameResource[1].size, 4032);
  EXPECT_TRUE(holds(2, c));
  EXPECT_TRUE(holds(3, pattern(300, 24))) << "the archive used up: the disc";
}

TEST_F(SceneFiles, AnEmptyEntryIsAFileThatDoesNotExist) {
  // The second line uses up the empty entry and loads nothing, although the disc has that texture.
  // The third line then takes the third entry into slot 1, which is still free.
  boot({scene_file("cf0012", {"0 loadtex 1", "1 loadtex 2", "1 loadtex 3"}),
        {"scene/cf0012.a", zt::scene_archive({texture(1, pattern(100, 1)), texture(2, ""), texture(3, pattern(80, 3))})},
        texture(2, pattern(100, 2))});
  const u32 second = ARENA + 128;
  GameResourceLoad(12);
  EXPECT_TRUE(holds(0, pattern(100, 1)));
  EXPECT_EQ(GameResource[1].address, (s32)second);
  EXPECT_TRUE(holds(1, pattern(80, 3))) << "slot 1 stayed free for the next line";
  // The entry is 80 bytes and the disc's texture 2 is 100, so a read from the disc before the last
  // line would have left changed bytes beyond 80.
  EXPECT_TRUE(arena_untouched_from(second + 80)) << "not read from the disc either";
}

TEST_F(SceneFiles, ARefusedNameOrSlotKeepsTheLaterLinesOnTheirOwnEntries) {
  const std::string name(300, 'm');
  // The refused name still uses up entry 0, so texture 1 gets entry 1. The load into slot 7 ends
  // the use of the archive, and texture 3 comes from the disc with seed 33 instead of 3.
  boot({scene_file("cf0012", {"0 loadmot " + name, "0 loadtex 1", "7 loadtex 2", "1 loadtex 3"}),
        {"scene/cf0012.a", zt::scene_archive({{"motion/m.fpk", zt::motion_pack(1)}, texture(1, pattern(100, 1)),
                                               texture(2, pattern(100, 2)), texture(3, pattern(100, 3))})},
        texture(3, pattern(100, 33))});
  zt::StderrCapture err;
  GameResourceLoad(12);
  const std::vector<std::string> lines = said(err.take());
  EXPECT_TRUE(holds(0, pattern(100, 1))) << "the name's entry passed over";
  EXPECT_TRUE(holds(1, pattern(100, 33))) << "after the unplaced slot, the disc";
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "res: scene cf0012: a name of 300 characters is refused (at most 255)");
  EXPECT_EQ(lines[1], "res: slot 7 is not placed: nothing loaded into it; the scene's later files come from the disc");
}

// Refusals: one line each, nothing run or loaded where it does not belong.
struct Refusal {
  const char *what;
  std::vector<zt::ArcFile> files;
  void (*before)();  // after the boot, before the scene
  const char *line;  // the one line said
  const char *slot0;  // what slot 0 holds after (null: nothing loaded)
};

std::string long_scene(size_t bytes) {
  std::string s = zt::scene_command_file({"0 loadtex 1"});
  // The added run is the wanted length less the present one, so the file comes to exactly the
  // given size. The size must not be below that of the short scene, as the subtraction is
  // unsigned.
  s.insert(s.size() - 5, std::string(bytes - s.size(), ';'));  // a comment line grows it
  return s;
}

std::vector<Refusal> refusals() {
  // The disc's texture and the archive's entry are both 100 bytes but differ in seed; the loop
  // below expects the disc's one wherever slot0 is set.
  const std::string tex = pattern(100, 1), entry = pattern(100, 2);
  const zt::ArcFile line = scene_file("cf0012", {"0 loadtex 1"}), disc_tex = texture(1, tex);
  std::vector<Refusal> r;
  r.push_back({"2,049 bytes", {{"scene/cf0012.txt", long_scene(2049)}, disc_tex}, nullptr,
               "res: scene cf0012: its command file holds 2049 bytes, more than 2048: not run", nullptr});
  r.push_back({"no #end after a longer scene",
               {{"scene/cf0011.txt", long_scene(1500)}, {"scene/cf0012.txt", "#scn\n0 loadtex 1\n"}, disc_tex},
               [] {
                 // Scene 11 is longer than the broken file, so text left from it must not pass for
                 // the missing end of scene 12. The slots and the fill are then renewed, so that
                 // only scene 12 is judged.
                 GameResourceLoad(11);
                 GameResourceInit(ARENA, ARENA_BYTES);
                 memset(at(ARENA), UNTOUCHED, ARENA_BYTES);
               },
               "res: scene cf0012: its command file has no \"#end\" line: not run", nullptr});
  // One entry more than the 63 allowed. The first number given to scene_archive_raw is the size of
  // the end table, four bytes an entry: 256 here, 8 for two entries.
  std::vector<u32> ends64(64, 100);
  r.push_back({"64 entries",
               {line, {"scene/cf0012.a", zt::scene_archive_raw(4 * 64, ends64, std::string(100, 'x'))}, disc_tex},
               nullptr, "res: scene cf0012: its archive is refused (not 1-63 entries): the files come from the disc",
               "disc"});
  r.push_back({"descending ends",
               {line, {"scene/cf0012.a", zt::scene_archive_raw(8, {100, 50}, entry)}, disc_tex}, nullptr,
               "res: scene cf0012: its archive is refused (its entry ends descend): the files come from the disc",
               "disc"});
  // The data is 100 bytes and the only entry claims to end at 101, the smallest possible overrun.
  r.push_back({"ends past the file",
               {line, {"scene/cf0012.a", zt::scene_archive_raw(4, {101}, entry)}, disc_tex}, nullptr,
               "res: scene cf0012: its archive is refused (its entries run past its end): the files come from the disc",
               "disc"});
  // The two allocations leave slot 0 with room for 64 bytes, so the entry of 100 must be refused
  // before any of it is written.
  r.push_back({"an entry over its slot",
               {line, {"scene/cf0012.a", zt::scene_archive({texture(1, entry)})}, disc_tex},
               [] {
                 GameResourceAlloc(64);
                 GameResourceAlloc(64);
               },
               "res: scene cf0012: archive entry 0 of 100 bytes does not fit in the 64 left", nullptr});
  // The entry is called "t", not after the texture: entries are handed out by position. It unpacks
  // to 1000 bytes, far more than the 64 there are.
  r.push_back({"a packed entry over its slot",
               {line, {"scene/cf0012.a", zt::scene_archive({zt::arc_packed_file("t", zt_cd::packable(1000, 3))})},
                disc_tex},
               [] {
                 GameResourceAlloc(64);
                 GameResourceAlloc(64);
               },
               "res: scene cf0012: archive entry 0 is not unpacked into its room of 64", nullptr});
  r.push_back({"a 300-character name",
               {scene_file("cf0012", {"0 loadmot " + std::string(300, 'n')}), {"motion/n.fpk", entry}}, nullptr,
               "res: scene cf0012: a name of 300 characters is refused (at most 255)", nullptr});
  r.push_back({"a load into an unplaced slot", {scene_file("cf0012", {"1 loadtex 1"}), disc_tex}, nullptr,
               "res: slot 1 is not placed: nothing loaded into it", nullptr});
  return r;
}

TEST_F(SceneFiles, RefusedFilesArchivesAndLinesSayOneLineAndWriteNothingOutside) {
  for (const Refusal &c : refusals()) {
    SCOPED_TRACE(c.what);
    boot(c.files);
    if (c.before) c.before();
    // The copy is taken after the case's own preparation, so the allocations made there do not
    // count as changes.
    GameResourceSlot table[GAME_RESOURCE_SLOTS];
    memcpy(table, GameResource, sizeof table);
    zt::StderrCapture err;
    GameResourceLoad(12);
    const std::vector<std::string> lines = said(err.take());
    ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0] + "\n" + lines.back());
    EXPECT_EQ(lines[0], c.line);
    if (c.slot0) {
      EXPECT_TRUE(holds(0, pattern(100, 1))) << "slot 0 from the disc";
      // The disc is read in whole sectors, so a 100-byte file may change bytes up to the sector's
      // end, but none after it.
      EXPECT_TRUE(arena_untouched_from(ARENA + ZGL_CD_SECTOR)) << "one sector read, nothing from the archive";
    } else {
      EXPECT_EQ(memcmp(table, GameResource, sizeof table), 0) << "the slots as they were";
      EXPECT_TRUE(arena_untouched_from(ARENA));
    }
    // The disc is let go so that the next case can boot its own.
    zt_cd::leave_cd();
  }
}

TEST_F(SceneFiles, APreloadServesItsOwnSceneOnly) {
  const std::string a_entry = pattern(100, 1), b_disc = pattern(100, 2), a_disc = pattern(100, 3);
  boot({scene_file("cf0021", {"0 loadtex 1"}),
        {"scene/cf0021.a", zt::scene_archive({texture(1, a_entry)})},
        scene_file("cf0022", {"0 loadtex 2"}),
        texture(1, a_disc),
        texture(2, b_disc)});
  // Zero or more means that a read is under way. The loop after it runs the read to its end, so
  // the load that follows finds the archive complete.
  EXPECT_GE(GameResourcePreLoad(21), 0) << "the archive's read, started or queued";
  while (zglCdSync()) zgl_cd_turn();
  GameResourceLoad(21);
  EXPECT_TRUE(holds(0, a_entry)) << "the preloaded archive";

  GameResourceReset(0);
  // Scene 21 is read ahead again but scene 22 is loaded. The archive must not be used for it, or
  // texture 1's entry would land in the slot meant for texture 2.
  EXPECT_GE(GameResourcePreLoad(21), 0);
  while (zglCdSync()) zgl_cd_turn();
  zt::StderrCapture err;
  GameResourceLoad(22);
  const std::vector<std::string> lines = said(err.take());
  EXPECT_EQ(GameLoopState.sceneId, 22);
  EXPECT_TRUE(holds(0, b_disc)) << "B's own lines and files";
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "res: scene cf0022: the scene read ahead is not this one: dropped");

  GameResourceReset(0);
  EXPECT_LE(GameResourcePreLoad(22), 0) << "no archive: its size";
  EXPECT_LE(GameResourcePreLoad(23), 0) << "no command file";
}

TEST_F(SceneFiles, CommentsBlankLinesAndLineEndsOfEveryKind) {
  // A lone carriage return ends a line as well, so "0 loadtex 1" and "1 loadtex 2" are two
  // commands. A semicolon starts a comment only at the beginning of a line, after blanks, and
  // other lines with # are passed over.
  boot({{"scene/cf0012.txt", "#scn first line ignored\r\n;comment\r\r\n\t\n  0 loadtex 1\r1 loadtex 2\n"
                             "  ; 2 loadtex 3\n#other\n2 loadtex 3 ; a ';' later is nothing\n#end\n3 loadtex 4\n"},
        texture(1, pattern(64, 1)), texture(2, pattern(64, 2)), texture(3, pattern(64, 3)),
        texture(4, pattern(64, 4))});
  GameResourceLoad(12);
  EXPECT_TRUE(holds(0, pattern(64, 1)));
  EXPECT_TRUE(holds(1, pattern(64, 2)));
  EXPECT_TRUE(holds(2, pattern(64, 3)));
  EXPECT_EQ(GameResource[3].type, -1) << "after #end nothing runs";
  const char text[] = "a\r\n  ;c\n\n b", spaces[] = " \t\nx";
  // From "a" it passes the line end, the indented comment, the empty line and the blank before
  // "b", which is at index 10.
  EXPECT_EQ(next_line(text), text + 10);
  EXPECT_EQ(skip_space(spaces), spaces + 2) << "spaces and tabs only";
}

}  // namespace
