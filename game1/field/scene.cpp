// Scene command files and scene archives: the reader of the lines, the 23
// commands and the archive's entries handed to the loaders in order.
//
// A command file holds at most 2,048 bytes and is run only when it begins
// "#scn" and has its "#end" line within the bytes read. An archive is used
// only when its header is sound: 1-63 entries, ends ascending and inside
// the file; otherwise every loader reads its own disc file.
#include <cstdio>
#include <cstring>

#include "common/field/scene_text.h"
#include "game1/actors/actor.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/memory.h"
#include "game1/field/enepc.h"
#include "game1/field/field_script.h"
#include "game1/field/lights.h"
#include "game1/field/map.h"
#include "game1/field/movie.h"
#include "game1/field/player.h"
#include "game1/field/scene.h"
#include "game1/field/scene_internal.h"
#include "game1/stage/model_id.h"
#include "game1/stage/resource_internal.h"
#include "game1/world/game_loop_state.h"
#include "game1/world/script_flags.h"
#include "platform/console/log.h"

namespace {

constexpr u32 NAME_BYTES = 256;       // "loadmot", "loadeffect", "loadene" names: 255 characters
// The folder takes 17 characters and ".pss" 4, so 246 for the name and the NUL make 268.
constexpr u32 MOVIE_PATH_BYTES = 268;  // a movie name: 246 characters
constexpr u32 TEXT_MARK = 0xCDCDCDCDu;

// Scene folders by ScenePath; the developers' folders 5-19 are not known.
const char *const kSceneFolders[20] = {
    "data\\scene\\", "data\\scene\\test\\", "data\\scene\\check\\", "data\\scene\\cf\\", "data\\scene\\event\\",
};

struct Command {
  const char *keyword;
  const char *(*handler)(s32 slot, const char *p);
  u32 zero;
};

// The text buffer serves both the read-ahead and the normal load, so a read-ahead's text lasts
// only until the next load or read-ahead.
struct SceneState {
  char scene_txt_buffer[SCENE_TEXT_BYTES + 1];  // what was read, then a NUL
  u32 text_len;
  bool folder_said;
  void (*intermission)(s32 number);  // the flow's screen, given at start-up
};
SceneState ss;

bool blank(char c) { return scene_text_blank(c); }
bool line_end(char c) { return scene_text_line_end(c); }
u8 *at(u32 a) { return (u8 *)(uintptr_t)a; }
// False, said, when the file is too large to be read.
bool read_text(const char *name) {
  // Overwrites the old "#scn", so a read that fails cannot leave the last scene's text looking
  // valid.
  memcpy(ss.scene_txt_buffer, &TEXT_MARK, 4);
  ss.text_len = 0;
  s32 size = -1;
  const s32 r = zgl_cd_read_within(name, ss.scene_txt_buffer, SCENE_TEXT_BYTES, &size);
  if (r > 0) ss.text_len = (u32)r;
  // The buffer has one byte more than the largest read, so the NUL has room.
  ss.scene_txt_buffer[ss.text_len] = '\0';
  // Only a file that is too large gives false. A missing one gives true with empty text, which
  // GameResourceLoad then reports as no command file.
  if (r != -2) return true;
  pc_log("res: scene %s: its command file holds %d bytes, more than %u: not run", res_scene_name(), size, SCENE_TEXT_BYTES);
  return false;
}

// The disc layer's calls take a name they may rewrite: a copy, refused
// when too long for them.
bool disc_name(char (&n)[ZGL_CD_NAME_MAX], const char *name) {
  // A length equal to the array's size is refused too, as the NUL needs a place.
  const size_t len = strlen(name);
  if (len >= sizeof n) return false;
  memcpy(n, name, len + 1);
  return true;
}

s32 disc_size(const char *name) {
  char n[ZGL_CD_NAME_MAX];
  return disc_name(n, name) ? zglCdGetFileSize(n) : -1;
}

s32 read_ahead(const char *name, void *dest) {
  char n[ZGL_CD_NAME_MAX];
  return disc_name(n, name) ? zglCdReadFile(n, dest, ZGL_CD_ASYNC, zgl_cd_selector(1)) : -1;
}

// Each early return leaves the archive unused, and the loaders then read their own disc files. A
// missing archive is ordinary and is not logged.
void read_archive(const char *name) {
  const s32 size = disc_size(name);
  if (size <= 0) return;
  const u32 a = res_archive_place(size);
  if (!a) {
    pc_log("res: scene %s: no room for its archive of %d bytes: the files come from the disc", res_scene_name(), size);
    return;
  }
  // The read is bounded by the top of the archive area, and a short read counts as a failure.
  if (zgl_cd_read_within(name, at(a), SCENE_ARCHIVE_TOP - a) != size) return;
  // Checked before use, because the loaders rely on the header's entry ends to find their data.
  if (const char *why = res_archive_fault(at(a), (u32)size)) {
    pc_log("res: scene %s: its archive is refused (%s): the files come from the disc", res_scene_name(), why);
    return;
  }
  res_archive_use(at(a), (u32)size);
}

bool has_end(const char *text) { return scene_text_has_end(text, "#end", ';'); }

// Every way out of GameResourceLoad once the text has been sought goes through here, so the
// archive does not stay open.
void finish() { res_archive_close(); }

// ---- Commands

const char *command_reset(s32, const char *p) {
  s32 n = 0;
  p = scene_number(p, &n);
  GameResourceReset(n);
  return p;
}

// A leading "-" loads the map file but leaves the current map, the fade and the map state alone.
const char *command_loadmap(s32 slot, const char *p) {
  const bool only_load = *p == '-';
  if (only_load) p = skip_space(p + 1);
  const char *end = p;
  const s32 id = res_map_id(p, &end);
  const char *zero = MapGetName(0);  // map 0 has a name only from the test tables
  // Id 0 means both "not found" and map 0, so the name is compared with map 0's own before it is
  // reported as unknown.
  const bool named_zero = zero && strlen(zero) == (size_t)(end - p) && memcmp(zero, p, (size_t)(end - p)) == 0;
  if (!id && end > p && !named_zero) pc_log("res: map %.*s is not in the map table: map 0", (int)(end - p), p);
  void *map = RES_loadFile(slot, RES_KIND_MAP, (u32)id, nullptr);
  if (!only_load) {
    GameLoopState.mapNo = (s16)id;
    GameLoopState.mapResource = map;
    MapChangeFadeSet();
    MapReset();
  }
  return end;
}

const char *command_loadact(s32 slot, const char *p) {
  s32 id = 0;
  p = search_key(p, model, &id);
  RES_loadFile(slot, RES_KIND_MODEL, (u32)id, nullptr);
  return p;
}

const char *command_loadface(s32 slot, const char *p) {
  s32 id = 0;
  p = search_key(p, model, &id);
  // Faces use the same name table as models; the offset added to the id tells them apart.
  RES_loadFile(slot, RES_KIND_MODEL, (u32)id + MODEL_FACE, nullptr);
  return p;
}

const char *command_loadmot(s32 slot, const char *p) {
  char name[NAME_BYTES];
  bool fit;
  // The name stops at a comma: "walk,3" gives the name "walk" and footstep 3.
  p = scene_token(p, name, sizeof name, ",", &fit);
  s32 footstep = 0;
  if (*p == ',') p = scene_number(p + 1, &footstep);
  if (!fit) {
    // The refused file still has its entry in the archive. Without this step each later line would
    // get the file of the line before it.
    res_pass_entries(1);
    return p;
  }
  // The name's address travels as the 32-bit id. It points to this stack buffer, so it is valid
  // only during the call.
  u8 *pack = (u8 *)RES_loadFile(slot, RES_KIND_NAMED_MOTION, (u32)(uintptr_t)name, nullptr);
  const s32 i = pack ? GameResourceGetIndex((u32)(uintptr_t)pack) : -1;
  // Byte 6 is written only when the slot is found and reaches that far. The number is cut to a
  // byte: 256 becomes 0.
  if (i >= 0 && GameResource[i].size > 6) pack[6] = (u8)footstep;
  return p;
}

const char *command_loadtex(s32 slot, const char *p) {
  s32 n = 0;
  p = scene_number(p, &n);
  RES_loadFile(slot, RES_KIND_TEXTURE, (u32)n, nullptr);
  return p;
}

const char *command_loadmovie(s32 slot, const char *p) {
  s32 n = 0;
  p = scene_number(p, &n);
  RES_loadFile(slot, RES_KIND_SMALL_MOVIE, (u32)n, nullptr);
  return p;
}

// A load of one file named on the line; a name refused passes over its entry.
const char *load_named(s32 slot, const char *p, s32 type, ResLoader loader) {
  char name[NAME_BYTES];
  bool fit;
  p = scene_token(p, name, sizeof name, "", &fit);
  if (fit)
    RES_loadFile(slot, type, (u32)(uintptr_t)name, loader);
  else
    res_pass_entries(1);
  return p;
}

// The effect system keeps the file in its own memory: the slot takes nothing.
s32 effect_loader(s32, s32 id, void *dest) {
  // For this kind the id is the address of the name, as load_named passed it.
  const char *name = (const char *)(uintptr_t)(u32)id;
  if (!res_archive_in_use()) {
    sefLoadEffectCfName(dest, name);
    return 0;
  }
  // The entry is staged at dest, within the room of the slot being loaded, and passed on with its
  // length; an empty or failed read passes nothing on.
  const s32 n = res_next_arc(dest, res_loading_room());
  if (n > 0) sefLoadMemoryEffectCfName(dest, name, n);
  return 0;
}

const char *command_loadeffect(s32 slot, const char *p) {
  return load_named(slot, p, RES_KIND_EFFECT, effect_loader);
}

// The presets go to the enemy preset area: the slot takes nothing.
s32 preset_loader(s32, s32 id, void *) {
  void *area = AdrsEnemyPreset;
  if (!res_archive_in_use()) {
    Enemy_LoadPreset(area, (const char *)(uintptr_t)(u32)id);
    return 0;
  }
  if (!area) pc_log("res: no enemy preset area: the archive's presets are passed over");
  // Called even without an area, with room 0, so that the archive moves on to the entry of the
  // next line.
  res_next_arc(area, area ? enepc_preset_room() : 0);
  return 0;
}

const char *command_loadene(s32 slot, const char *p) {
  return load_named(slot, p, RES_KIND_ENEMY_PRESET, preset_loader);
}

const char *command_script(s32, const char *p) {
  char name[NAME_BYTES], path[NAME_BYTES];
  bool fit;
  p = scene_token(p, name, sizeof name, "", &fit);
  // While a game is being restored the name is read past but the script is neither loaded nor run.
  if (!fit || (GameLoopState.flags & GAME_FLAG_RESTORING)) return p;
  const int n = snprintf(path, sizeof path, "%s%s.evt", RES_getPath(), name);
  // snprintf returns the length it wanted, so a value of the buffer's size or more means that the
  // path was cut.
  if (n < 0 || n >= (int)sizeof path) {
    pc_log("res: the script name %.40s... is too long", name);
    return p;
  }
  field_script_load_path(path);
  field_script_exec_path();
  return p;
}

const char *command_player(s32, const char *p) {
  GameCfPlayerLoadResource(0);
  return p;
}

const char *command_dummy(s32 slot, const char *p) {
  // The bound is tested first so that slot + 1 stays inside the table. When the next slot is
  // taken, this line's slot is resized to 0; otherwise an empty block is allocated.
  if (slot < GAME_RESOURCE_SLOTS - 1 && GameResource[slot + 1].address)
    GameResourceRealloc(at((u32)GameResource[slot].address), 0);
  else
    GameResourceAlloc(0);
  return p;
}

const char *play_movie(const char *p, s32 mode) {
  char name[NAME_BYTES], path[MOVIE_PATH_BYTES];
  bool fit;
  p = scene_token(p, name, sizeof name, "", &fit);
  // The -1 stands for a name that scene_token has already refused and logged, so only a path that
  // is too long is logged below.
  const int n = fit ? snprintf(path, sizeof path, "data\\movie\\mpeg2\\%s.pss", name) : -1;
  if (n < 0 || n >= (int)sizeof path) {
    if (fit) pc_log("res: the movie name %.40s... is too long", name);
    return p;
  }
  // Only the battle form, mode 1, asks for a fade before the movie starts.
  if (mode == 1) SCRIPT_fade(2);
  GameMpeg2Play(path, mode);
  return p;
}

const char *command_mpeg2(s32, const char *p) { return play_movie(p, 2); }
const char *command_mpeg2battle(s32, const char *p) { return play_movie(p, 1); }
const char *command_mpeg2nofade(s32, const char *p) { return play_movie(p, 5); }

const char *command_event2battle(s32, const char *p) {
  SCRIPT_frameLock2Battle();
  return p;
}

const char *command_disk(s32, const char *p) {
  // Takes a single digit: "12" gives disk 1. Without a digit, -1 is passed on.
  const s32 d = *p >= '0' && *p <= '9' ? *p - '0' : -1;
  GameDiskChange(d);
  return d >= 0 ? p + 1 : p;
}

const char *command_save(s32, const char *p) {
  s32 n = 0;
  p = scene_number(p, &n);
  // Does nothing until scene_set_intermission has been given a screen.
  if (ss.intermission) ss.intermission(n);
  return p;
}

const char *command_player_lock(s32, const char *p) {
  GameLoopState.flags |= GAME_FLAG_PLAYER_LOCK;
  return p;
}

// The 23 commands and a null row, which ends the search in match.
const Command command[24] = {
    {"reset", command_reset, 0},
    {"loadmap", command_loadmap, 0},
    {"loadact", command_loadact, 0},
    {"loadface", command_loadface, 0},
    {"loadmot", command_loadmot, 0},
    {"loadtex", command_loadtex, 0},
    {"loadmovie", command_loadmovie, 0},
    {"loadeffect", command_loadeffect, 0},
    {"loadene", command_loadene, 0},
    {"script", command_script, 0},
    {"player", command_player, 0},
    {"dummy", command_dummy, 0},
    {"loadse", command_loadse, 0},
    {"loadsmd", command_loadsmd, 0},
    {"mpeg2", command_mpeg2, 0},
    {"mpeg2_btl", command_mpeg2battle, 0},
    {"mpeg2_nofade", command_mpeg2nofade, 0},
    {"enese", command_enese, 0},
    {"npcse", command_npcse, 0},
    {"event_btl", command_event2battle, 0},
    {"disk", command_disk, 0},
    {"save", command_save, 0},
    {"player_lock", command_player_lock, 0},
    {nullptr, nullptr, 0},
};

// The row whose keyword stands at `p`, followed at once by a blank.
const Command *match(const char *p) {
  for (const Command *c = command; c->keyword; ++c) {
    const size_t n = strlen(c->keyword);
    // The blank keeps "player" from matching "player_lock" and "mpeg2" from matching "mpeg2_btl",
    // so the order of the rows does not matter.
    if (strncmp(p, c->keyword, n) == 0 && blank(p[n])) return c;
  }
  return nullptr;
}

void run_lines() {
  // Starts at the line after "#scn". Handlers return where they stopped, and next_line goes on
  // from there, so text left over on a line is ignored.
  for (const char *p = next_line(ss.scene_txt_buffer); *p; p = next_line(p)) {
    if (strncmp(p, "#end", 4) == 0) return;
    // Other lines that begin with "#" are passed over.
    if (*p == '#') continue;
    size_t len = 0;
    while (!line_end(p[len])) ++len;
    pc_log("res: scene %s: %.*s", res_scene_name(), (int)(len < 120 ? len : 120), p);
    s32 slot = 0;
    while (*p >= '0' && *p <= '9') {
      // Stops growing at nine digits, so the value stays within 999,999,999 and cannot overflow;
      // further digits are still consumed.
      slot = slot < 100000000 ? slot * 10 + (*p - '0') : slot;
      ++p;
    }
    p = skip_space(p);
    // For "12 loadtex 5" the slot is 12 and the handler gets the text from "5". A line with no
    // number uses slot 0, and an unknown keyword is skipped.
    if (const Command *c = match(p)) p = c->handler(slot, skip_space(p + strlen(c->keyword)));
  }
}

}  // namespace

const char *scene_token(const char *p, char *out, size_t size, const char *stops, bool *fit) {
  size_t n = 0;
  while (!blank(p[n]) && p[n] && !strchr(stops, p[n])) ++n;
  *fit = n < size;
  if (*fit) {
    memcpy(out, p, n);
    out[n] = '\0';
  } else {
    out[0] = '\0';
    pc_log("res: scene %s: a name of %u characters is refused (at most %u)", res_scene_name(), (unsigned)n,
           (unsigned)size - 1);
  }
  // The same end for a refused name, so the caller can go on reading after it.
  return p + n;
}

const char *scene_number(const char *p, s32 *n) {
  s64 v = 0;
  // Once past the s32 range the value stops growing but the digits are still consumed:
  // "9999999999" gives 0x7FFFFFFF.
  for (; *p >= '0' && *p <= '9'; ++p)
    if (v <= 0x7FFFFFFF) v = v * 10 + (*p - '0');
  *n = v > 0x7FFFFFFF ? 0x7FFFFFFF : (s32)v;
  return p;
}

const char *scene_separator(const char *p) {
  p = skip_space(p);
  if (*p == ',') p = skip_space(p + 1);
  return p;
}

extern "C" {

u8 ScenePath;

const char *RES_getPath(void) {
  // An index outside the table is reset in the global itself, not just for this call.
  if (ScenePath > 19) ScenePath = 0;
  if (kSceneFolders[ScenePath]) return kSceneFolders[ScenePath];
  // Says it once for the whole run, since this is called for each scene and script path.
  if (!ss.folder_said) {
    ss.folder_said = true;
    pc_log("res: scene folder %u is not known: the scenes come from %s", ScenePath, kSceneFolders[0]);
  }
  return kSceneFolders[0];
}

char *RES_getScenePath(char *buffer, s32 scene) {
  // The buffer must hold 256 bytes. The top four bits of the number are dropped before the
  // remainder is taken: 0x10000005 gives "0005".
  snprintf(buffer, 256, "%s%s%04u.txt", RES_getPath(), scene >= SCENE_EVENT ? "ev" : "cf",
           ((u32)scene & 0x0FFFFFFFu) % 10000);
  // Points at the "txt" of the name, so that the caller can write "a" over it and get the
  // archive's name.
  return buffer + strlen(buffer) - 3;
}

const char *skip_space(const char *p) { return scene_text_skip_space(p); }

const char *next_line(const char *p) { return scene_text_next_line(p, ';'); }

s32 readreq(const char *name, void *dest) {
  char n[ZGL_CD_NAME_MAX];
  return name && disc_name(n, name) ? zglCdReadFile(n, dest, 0, zgl_cd_selector(1)) : -1;
}

s32 next_arc_size(void *dest) { return res_next_arc(dest, res_room(dest)); }

void GameResourceWorkReload(void) {
  // With an entry in the table the actors are initialised and the whole scene is loaded again;
  // otherwise only the map-change fade is set.
  if (GameResourceWorkReloadTable[0]) {
    ACT_init();
    GameResourceLoad(GameLoopState.sceneId);
  } else {
    MapChangeFadeSet();
  }
}

void GameResourceLoad(s32 scene) {
  res_archive_rewind();
  GameLoopState.sceneId = scene;
  res_scene_name_set(scene);
  bool preloaded = false;
  if (res_archive_preloaded(scene)) {
    // The read-ahead put in the raw file without a NUL, which the line reader needs.
    ss.scene_txt_buffer[ss.text_len] = '\0';
    res_archive_use_preload();
    preloaded = true;
  } else if (res_archive_has_preload()) {
    pc_log("res: scene %s: the scene read ahead is not this one: dropped", res_scene_name());
  }
  // Whether used or not, a read-ahead serves one load only.
  res_drop_preload();
  if (!preloaded) {
    char name[256];
    char *ext = RES_getScenePath(name, scene);
    // Leaves the old archive before any attempt at a new one, so if read_archive gives up, the
    // loaders go to the disc.
    res_leave_archive();
    if (!read_text(name)) {
      finish();
      return;
    }
    strcpy(ext, "a");
    read_archive(name);
  }
  // The length is tested first, so a text shorter than the mark is refused without comparing bytes
  // beyond it.
  if (ss.text_len < 4 || memcmp(ss.scene_txt_buffer, "#scn", 4) != 0) {
    pc_log("res: scene %s: no scene command file", res_scene_name());
    finish();
    return;
  }
  if (!has_end(ss.scene_txt_buffer)) {
    pc_log("res: scene %s: its command file has no \"#end\" line: not run", res_scene_name());
    finish();
    return;
  }
  run_lines();
  finish();
}

s32 GameResourcePreLoad(s32 scene) {
  // Must come first: the reads below overwrite the text buffer that an earlier read-ahead relies
  // on.
  res_drop_preload();
  res_scene_name_set(scene);
  char name[256];
  char *ext = RES_getScenePath(name, scene);
  s32 size = disc_size(name);
  if (size <= 0) return size;
  // Checked before the read starts, as the read itself is given no limit.
  if ((u32)size > SCENE_TEXT_BYTES) {
    pc_log("res: scene %s: its command file holds %d bytes, more than %u: not read", res_scene_name(), size,
           SCENE_TEXT_BYTES);
    return -1;
  }
  ss.text_len = (u32)size;
  read_ahead(name, ss.scene_txt_buffer);
  strcpy(ext, "a");
  size = disc_size(name);
  // Without an archive nothing is recorded as read ahead, so GameResourceLoad reads the command
  // file from the disc again.
  if (size <= 0) return size;
  const u32 a = res_archive_place(size);
  if (!a) {
    pc_log("res: scene %s: no room for its archive of %d bytes", res_scene_name(), size);
    return -1;
  }
  // Recorded with its scene number, by which GameResourceLoad tells whether this is the scene it
  // wants.
  res_archive_set_preload(at(a), (u32)size, scene);
  return read_ahead(name, at(a));
}

}  // extern "C"

void scene_set_intermission(void (*screen)(s32 number)) { ss.intermission = screen; }
