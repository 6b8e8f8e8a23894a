/*
 * Plays single effects, or whole battles, with files taken from the development host.
 * EffectTestMain picks a folder, then a mode, and starts over with the folder after a mode ends,
 * until the exit chord in the mode menu or the title mode leaves. The effect modes choose a
 * number, set up the effect system, load the arena and the effect, then in each frame read the
 * pad, draw the arena and call sdbExecEffect(). The cursors, marker toggles and the arena's loaded
 * flag are shared through one State object. Loading runs across frames, so playing and drawing
 * wait until it is done.
 */
#include "game1/devtools/effect_test.h"

#include <cstdio>
#include <cstring>

#include "game1/battle/battle_load.h"
#include "game1/battle/battle_proc.h"
#include "game1/battle/presentation/arena_map.h"
#include "game1/battle/presentation/mbattle.h"
#include "game1/battle/presentation/mcam.h"
#include "game1/devtools/dev_programs.h"
#include "common/engine/exit_chord.h"
#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/scheduler.h"
#include "game1/effect/sef.h"
#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/matrix_stack.h"
#include "game1/engine/pad.h"
#include "game1/engine/render.h"
#include "game1/engine/sound.h"
#include "game1/engine/studio.h"
#include "game1/nml/lex.h"
#include "game1/nml/nml.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

constexpr u32 kClear = 0x000C0400;  // (0, 4, 12, 0) as 0xAABBGGRR
constexpr s32 kArenaMap = 10;
// The list buffer ends at 0x1000000 + 0x160000 = 0x1160000, exactly where the first arena file
// begins, so it cannot grow without moving the files too.
constexpr u32 kListAt = 0x1000000, kListBytes = 0x160000;
// The item the BATTLE mode stocks up before each battle.
constexpr s32 kBattleItem = 21;
constexpr char kStartPath[] = "host0:/home/zorv/work/";

// The arena's files at their fixed addresses, each bounded by the next.
struct ArenaFile {
  // The gap between `at` and `end` is the size asked for when reading: sen.lex gets 0x7200 bytes.
  // A larger file needs the later addresses shifted.
  const char *name;
  u32 at, end;
};
// These index kArena, so the order must match the table.
enum { GRID_MODEL, GRID_TEXTURE, MARKER_MODEL, MARKER_TEXTURE, ARENA_FILES };
const ArenaFile kArena[ARENA_FILES] = {
    {"sen.lex", 0x1160000, 0x1167200},
    {"sen.ztx", 0x1167200, 0x1168700},
    {"hama.lex", 0x1168700, 0x116AA00},
    {"hama.ztx", 0x116AA00, 0x1172F00},
};

// Texts in EUC-JP.
const char *const kModes[SFT_MODES] = {
    "\xa3\xc2\xa3\xc1\xa3\xd4\xa3\xd4\xa3\xcc\xa3\xc5",                                      // ＢＡＴＴＬＥ
    "\xa3\xc2\xa3\xc1\xa3\xd4\xa3\xd4\xa3\xcc\xa3\xc5\xa3\xc4\xa3\xc5\xa3\xc2\xa3\xd5\xa3\xc7",  // ＢＡＴＴＬＥＤＥＢＵＧ
    "\xa3\xc3\xa3\xc6\xa3\xc4\xa3\xc5\xa3\xc2\xa3\xd5\xa3\xc7",                              // ＣＦＤＥＢＵＧ
    "\xa3\xc4\xa3\xc5\xa3\xc2\xa3\xd5\xa3\xc7",                                              // ＤＥＢＵＧ
    "\xa3\xd4\xa3\xc9\xa3\xd4\xa3\xcc\xa3\xc5",                                              // ＴＩＴＬＥ
};
const char kBattleSelect[] =
    "\xa5\xb3\xa5\xf3\xa5\xdc\xa1\xf5\xbb\xa8\xb5\xfb\xc5\xa8\xce\xce\xb0\xe8\xa5\xc6\xa5\xb9\xa5\xc8\xcd\xd1\xa4\xce"
    "\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8\xc1\xaa\xc2\xf2";  // コンボ＆雑魚敵領域テスト用のエフェクト選択
const char kFieldSelect[] =
    "\xa3\xc3\xa3\xc6\xce\xce\xb0\xe8\xa5\xc6\xa5\xb9\xa5\xc8\xcd\xd1\xa4\xce\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8"
    "\xc1\xaa\xc2\xf2";  // ＣＦ領域テスト用のエフェクト選択
const char kDebugSelect[] = "\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8\xc1\xaa\xc2\xf2\n";  // エフェクト選択\n
const char kLoading[] = "\xa5\xed\xa1\xbc\xa5\xc9\xc3\xe6\n";                         // ロード中\n
const char kNowLoading[] = "Now Loading\xa1\xc4\n";                                    // Now Loading…\n
const char kPrompt[] =
    "\xb7\xe8\xc4\xea\xa5\xdc\xa5\xbf\xa5\xf3\xa4\xf2\xb2\xa1\xa4\xb9\xa4\xc8\xa5\xa8\xa5\xd5\xa5\xa7\xa5\xaf\xa5\xc8"
    "\xb5\xaf\xc6\xb0\n";  // 決定ボタンを押すとエフェクト起動\n

enum : s32 { SELECT_BATTLE, SELECT_FIELD, SELECT_DEBUG };

// Outlives the individual modes, so a selection opens on the number last used. `loaded` covers
// memory at fixed addresses and must be cleared when something else may have used it.
struct State {
  s32 cursor = 0;
  s32 battle = 1, field = EFT_FIELD_FIRST, debug = 1;
  bool loaded = false;
  bool show_map = true, show_caster = false, show_target = false;
  ZglVector map_at = {0, 0, 0, 1}, caster_at = {0, 0, 0, 1}, target_at = {0, 0, -4, 1};
  sCdFileSelect select{};
  bool select_set = false;
  char folder[256] = "", file[256] = "";
  void *last_field = nullptr;
};
State st;

const sPadButtons &pad() { return PadData[0].word1; }
// True only in the frame in which the button went down, so a held button acts once.
bool pressed(u16 b) { return pad().pressed & b; }

void clear_and_wait() {
  dev_frame_end();
  zglRenderClearFrame();
}

// The battle camera's points that Triangle sets; only points 0, 1 and 3
// are given.
void camera_points() {
  MCamPointParam p{};
  p.coord = {0.1f, 2.6f, 5.0f, 1.0f};
  MCamSet(MCAM_EYE, &p);
  // Cleared so that no field of the eye point is carried into the target point.
  p = MCamPointParam{};
  p.coord = {0, 2.0f, 0, 1.0f};
  MCamSet(MCAM_TARGET, &p);
  p.fovDegrees = 40.0f;
  MCamSet(MCAM_FOV, &p);
  MCamStoreParams();
}

// The markers and the map toggled by L1, L2 and R1.
void toggles(bool map) {
  // The debug mode passes false, which leaves R1 without effect and the map as it was.
  if (map && pressed(ZGL_PAD_R1)) st.show_map = !st.show_map;
  if (pressed(ZGL_PAD_L1)) st.show_caster = !st.show_caster;
  if (pressed(ZGL_PAD_L2)) st.show_target = !st.show_target;
}

// Loading text or the start prompt: whether the effects are loaded.
bool ready() {
  // Non-zero means that loading is still going on; callers must not start or kill an effect before
  // this returns true.
  if (sefCheckLoad()) {
    zglFontDebugPrintf(16, 16, "%s", kNowLoading);
    return false;
  }
  zglFontDebugPrintf(8, 8, "%s", kPrompt);
  return true;
}

// The actor an effect belongs to is set up and loaded first, then the effect itself, then the
// frame loop runs until the exit chord. The order matters because the request below takes its
// actor from the setup.
void battle_loop(s32 n) {
  sefInitEffectBattle();
  dummyMapLoad();
  s32 k = 0, category = 0;
  srsAnalyzeEftNo(n, &k, &category);
  if (k > 0) {
    // Numbers 2800-2999 are set up as player 17 holding the weapon derived from the number, and k
    // is changed to match, so the request names the same actor. Otherwise k up to 32 is a player
    // and anything above is an enemy.
    if (n >= 2800 && n <= 2999) {
      sefSetupPlayer(17, srsEftNo2WeaponID(n), 0, 0);
      k = 17;
    } else if (k <= 32) {
      sefSetupPlayer(k, 0, 0, 0);
    } else {
      sefSetupEnemy(k);
    }
    sefSetupEffect();
    // Waits for the actor's data before the effect is requested; the exit chord also ends the
    // wait, so a stuck load cannot trap the user.
    while (sefCheckLoad() && !dev_exit_chord()) {
      zglFontDebugPrintf(8, 8, "%s", kLoading);
      dev_frame_end();
    }
  }
  EffectRequest request;
  memset(&request, 0, sizeof request);
  request.eftNo = (s16)n;
  request.options = 1;
  // Two small ranges override the actor found above: 2028 uses actor 2 and 2040 uses actor 1,
  // while 2850 keeps the 17 set for it. With no actor found, k goes through unchanged.
  request.actorId = (s16)(n >= 2027 && n <= 2029 ? 2 : n >= 2040 && n <= 2041 ? 1 : k);
  sefLoadEffect(n, request.actorId);
  while (!dev_exit_chord()) {
    toggles(true);
    // TRIANGLE takes the battle camera over and gives it fixed points; SQUARE hands it back. If it
    // is still held on leaving, EffectTestMain releases it.
    if (pressed(ZGL_PAD_TRIANGLE)) {
      MCamTakeControl();
      camera_points();
    }
    if (pressed(ZGL_PAD_SQUARE)) MCamReleaseControl();
    zglRenderClearFrame();
    _sdrawFloor = 1;
    if (ready()) {
      if (pressed(ZGL_PAD_CIRCLE)) sefCreateEffect(&request);
      if (pressed(ZGL_PAD_CROSS)) sefHitEffect();
    }
    dummyMapDraw();
    sdbExecEffect();
    dev_frame_end();
  }
  // The loop sets this flag again in each frame, so it has to be cleared here or it would stay on
  // after the test.
  _sdrawFloor = 0;
  sefDestroyEffectCf();
}

void field_loop(s32 n) {
  // A handle from an earlier run belongs to effects that have since been destroyed.
  st.last_field = nullptr;
  sefInitEffectCf();
  dummyMapLoad();
  sefLoadEffectCf(0, n);
  // The test position and angle were the developers': the arena's middle.
  const ZglVector at = {0, 0, 0, 1}, angle = {0, 0, 0, 0};
  while (!dev_exit_chord()) {
    zglRenderClearFrame();
    if (ready()) {
      if (pressed(ZGL_PAD_CIRCLE)) st.last_field = sefCreateEffectCf(n, &at, &angle);
      if (pressed(ZGL_PAD_SQUARE)) sefKillEffect(n);
    }
    toggles(true);
    _sdrawFloor = 1;
    dummyMapDraw();
    sdbExecEffect();
    dev_frame_end();
  }
  _sdrawFloor = 0;
  sefDestroyEffectCf();
}

void debug_loop(s32 i) {
  // The selection counts from 1, so number 1 becomes EFT_DEBUG_FIRST itself.
  const s32 n = i + EFT_DEBUG_FIRST - 1;
  sefInitEffectBattle();
  dummyMapLoad();
  sefLoadEffect(n, 1);
  EffectRequest request;
  memset(&request, 0, sizeof request);
  request.eftNo = (s16)n;
  // Ends without any cleanup of its own: the caller clears the floor flag, frees the reloader
  // memory and destroys the effects.
  while (!dev_exit_chord()) {
    zglRenderClearFrame();
    if (ready() && pressed(ZGL_PAD_CIRCLE)) sefCreateEffect(&request);
    _sdrawFloor = 1;
    toggles(false);
    dummyMapDraw();
    sdbExecEffect();
    dev_frame_end();
  }
}

// A selection's frames: the number kept in `n`; -1 on the exit chord.
s32 select_loop(s32 kind, s32 &n) {
  for (;;) {
    zglRenderClearFrame();
    char label[96];
    if (kind == SELECT_BATTLE) {
      effect_test_label(n, label, sizeof label);
      zglFontDebugPrintf(16, 16, "%s", kBattleSelect);
    } else if (kind == SELECT_FIELD) {
      const char *name = srsGetEsdData2(n);
      snprintf(label, sizeof label, "%s : %d", name ? name : "", n);
      zglFontDebugPrintf(16, 16, "%s", kFieldSelect);
    } else {
      // Always shows two digits, the tens and the ones: 7 reads "db07 : 7".
      snprintf(label, sizeof label, "db%d%d : %d", n / 10 % 10, n % 10, n);
      zglFontDebugPrintf(16, 16, "%s", kDebugSelect);
    }
    zglFontDebugPrintf(16, 32, "%s", label);
    s32 result = 0;
    bool done = false;
    if (dev_exit_chord()) {
      // The kept number becomes -1 as well, so with no button down the next visit starts by
      // wrapping to the last number of the range.
      n = result = -1;
      done = true;
    } else {
      // The step comes before the CIRCLE test, so pressing a direction and CIRCLE together
      // confirms the number after the move, not the one just drawn.
      n = effect_test_step(kind, n, pad().repeat);
      if (pressed(ZGL_PAD_CIRCLE)) result = n, done = true;
    }
    // Ended before returning, so the deciding press is not seen again by the loop that follows.
    dev_frame_end();
    if (done) {
      zglRenderClearFrame();
      return result;
    }
  }
}

void draw_model(u32 model_at, u32 texture_at, const ZglVector &at, bool light) {
  ZglMatrix place;
  memset(&place, 0, sizeof place);
  // An identity matrix whose fourth row holds the position; the size comes from the separate
  // scale, a tenth of the model's own.
  place.m[0][0] = place.m[1][1] = place.m[2][2] = place.m[3][3] = 1;
  place.m[3][0] = at.x, place.m[3][1] = at.y, place.m[3][2] = at.z;
  const ZglVector scale = {0.1f, 0.1f, 0.1f, 1};
  // Without `light` no matrices are handed over for this model.
  if (light) {
    sLightSet *set = zglStudioGetLight2();
    nmlModelSetLight(&set->colour_matrix, &set->light_matrix);
  }
  // Place, scale and texture are settings for the entry that follows, so they must come before
  // nmlModelEntry().
  nmlModelSetPlace(&place);
  nmlModelSetScale(&scale);
  nmlModelSetTexture((const ZtxTexture *)(uintptr_t)texture_at);
  nmlModelEntry((LexModel *)(uintptr_t)model_at);
}

}  // namespace

extern "C" {

s32 sftMode;
s32 _debugPause;

void EffectTestMain(void) {
  _debugPause = 0;
  memset((void *)(uintptr_t)kListAt, 0, 16);
  st.loaded = false;
  zglRenderClearFrame();
  zglRenderClearColor(kClear);
  // Files come from the host for as long as this runs; both ways out switch back to the disc, and
  // a new one would have to do the same.
  srsSetLoadMode(SRS_MODE_HOST);
  for (;;) {
    clear_and_wait();
    // Set up on the first round only, so later rounds reopen the selector where it was left.
    if (!st.select_set) initFileSelect(&st.select);
    while (execFileSelect(&st.select) == 0 && !dev_exit_chord()) dev_frame_end();
    // The sum of both array sizes counts two terminators, so the joined path fits without being
    // cut.
    char path[sizeof st.select.path + sizeof kStartPath];
    snprintf(path, sizeof path, "%s%s", kStartPath, st.select.path);
    setPath(path);
    pc_log("effect test: folder %s", srsViewPath);
    clear_and_wait();
    entryFirstInit();
    for (;;) {
      zglFontDebugPrintf(16, 16, "ver: %s %s", __DATE__, __TIME__);
      zglFontDebugPrintf(16, 16 * st.cursor + 28, ">");
      for (s32 i = 0; i < SFT_MODES; ++i) zglFontDebugPrintf(24, 16 + 16 * i, "\n%s", kModes[i]);
      if (dev_exit_chord()) {
        sftMode = -1;
        break;
      }
      if (pressed(ZGL_PAD_UP)) st.cursor = st.cursor ? st.cursor - 1 : SFT_MODES - 1;
      if (pressed(ZGL_PAD_DOWN)) st.cursor = st.cursor + 1 < SFT_MODES ? st.cursor + 1 : 0;
      if (pressed(ZGL_PAD_CIRCLE)) {
        sftMode = st.cursor;
        break;
      }
      dev_frame_end();
    }
    // Only the exit chord stores a negative mode; the menu itself gives 0 to SFT_MODES - 1.
    if (sftMode < 0) {
      sefDestroyEffect();
      clear_and_wait();
      srsSetLoadMode(SRS_MODE_DISC);
      return;
    }
    pc_log("effect test: mode %d", sftMode);
    switch (sftMode) {
      case SFT_BATTLE:
        memset((void *)(uintptr_t)kListAt, 0, 16);
        // A battle may use the arena's memory, so the next effect mode has to read the files
        // again.
        st.loaded = false;
        PartyDataInit2();
        for (;;) {
          zglRenderClearFrame();
          if (!dev_battle_config()) break;
          // Fills the item up to 99: from 95 it takes four steps. The bound on `i` ends the loop
          // even if the count stops rising.
          for (int i = 0; i < 99 && dataItmBoxChk(kBattleItem) < 99; ++i) dataItmBoxInc(kBattleItem);
          dev_battle();
        }
        break;
      case SFT_BATTLEDEBUG: {
        SinitCamera();
        const s32 n = debugEnemySelect();
        if (n > 0) battle_loop(n);
        // Repeats what battle_loop() does at its end, and so also covers the case where the
        // selection was left without a number.
        _sdrawFloor = 0;
        sefDestroyEffectCf();
        break;
      }
      case SFT_CFDEBUG: {
        SinitCamera();
        const s32 n = select_loop(SELECT_FIELD, st.field);
        if (n > 0) field_loop(n);
        break;
      }
      case SFT_DEBUG: {
        SinitCamera();
        const s32 i = select_loop(SELECT_DEBUG, st.debug);
        if (i > 0) debug_loop(i);
        _sdrawFloor = 0;
        sresFreeReloaderMemory(1);
        break;
      }
      default:
        break;
    }
    // Common cleanup after whichever mode ran, before the next folder choice or the way out.
    MCamReleaseControl();
    sefDestroyEffect();
    zglRenderClearFrame();
    // The title mode has no case above: it falls through to the shared cleanup and leaves here.
    if (sftMode == SFT_TITLE) {
      srsSetLoadMode(SRS_MODE_DISC);
      return;
    }
  }
}

s32 debugEnemySelect(void) { return select_loop(SELECT_BATTLE, st.battle); }

void dummyMapLoad(void) {
  if (st.loaded) return;
  mapInit();
  dataMapLoad(kArenaMap);
  for (const ArenaFile &f : kArena) srs_read((void *)(uintptr_t)f.at, f.end - f.at, f.name, false, -1);
  // Says that the reads have been issued, not that the data has arrived; dummyMapDraw() checks for
  // that itself.
  st.loaded = true;
}

void dummyMapDraw(void) {
  // The models are used straight from their load addresses, so nothing is drawn while any read is
  // pending or before the arena was requested.
  if (dataCdSync() || sefCheckLoad() || !st.loaded) return;
  zglLightSetDefault(zglStudioGetLight2());
  zglLightCalcMatrix(zglStudioGetLight2());
  if (st.show_map) {
    mapDisp(kArenaMap);
    draw_model(kArena[GRID_MODEL].at, kArena[GRID_TEXTURE].at, st.map_at, true);
  }
  if (st.show_caster) draw_model(kArena[MARKER_MODEL].at, kArena[MARKER_TEXTURE].at, st.caster_at, true);
  if (st.show_target) draw_model(kArena[MARKER_MODEL].at, kArena[MARKER_TEXTURE].at, st.target_at, false);
}

void sdbExecEffect(void) {
  if (pressed(ZGL_PAD_START)) _debugPause = !_debugPause;
  // While paused, each press of SELECT runs the effects for one frame, which steps through them.
  if (!_debugPause || pressed(ZGL_PAD_SELECT)) sefExecEffect();
  if (_debugPause) zglFontDebugPrintf(16, 24, "PAUSE");
  // The battle presentation and the sound stream are served in every frame, paused or not; only
  // the effects stand still.
  MBattleExec();
  zglSoundStreamMain();
}

void SinitCamera(void) {
  zglStudioChange(0);
  // The fixed view was the developers' own: the arena seen from its front.
  sCamera *c = zglStudioGetCamera2(0);
  c->position = {0, 2, 8, 1};
  c->angles = {0, 0, 0, 0};
  zglLightSetDefault(zglStudioGetLight2());
}

void sdbDebugCamera(void) {}

PC_CODE_MAP(0, 0x2DD8F8, EffectTestMain);

void initFileSelect(sCdFileSelect *select) {
  // Clearing first leaves every field not set below at zero, including the path read by the
  // caller.
  memset(select, 0, sizeof *select);
  select->x = 8, select->y = 20, select->rows = 20;
  select->print = zglFontDebugPrintf;
  select->base = kStartPath;
  select->buffer = (char *)(uintptr_t)kListAt;
  select->buffer_size = kListBytes;
  st.select_set = true;
}

s32 execFileSelect(sCdFileSelect *select) { return zglCdFileSelect(select); }

void setPath(const char *path) {
  const char *slash = path ? strrchr(path, '/') : nullptr;
  if (slash) {
    // The slash stays with the folder, so a file name can be appended directly: "a/b/c.txt" gives
    // "a/b/" and "c.txt".
    const size_t n = (size_t)(slash - path) + 1;
    snprintf(st.folder, sizeof st.folder, "%.*s", (int)n, path);
    snprintf(st.file, sizeof st.file, "%s", slash + 1);
  } else {
    snprintf(st.folder, sizeof st.folder, "%.1s", path ? path : "");
    snprintf(st.file, sizeof st.file, "%s", path ? path : "");
  }
  srsSetViewPath(st.folder);
}

}  // extern "C"

// Adds up the steps of the held buttons, so opposite ones cancel and L2 with Right gives -49. A
// result outside the range jumps to an end of it and drops the remainder: in the battle list, L1
// on 5 gives -5 and so the last number.
s32 effect_test_step(s32 kind, s32 n, u16 r) {
  s32 d = 0;
  if (r & ZGL_PAD_L1) d -= 10;
  if (r & ZGL_PAD_L2) d -= 50;
  if (r & ZGL_PAD_LEFT) d -= 1;
  if (r & ZGL_PAD_R2) d += 50;
  if (r & ZGL_PAD_R1) d += 10;
  if (r & ZGL_PAD_RIGHT) d += 1;
  const s32 m = n + d;
  switch (kind) {
    case SELECT_BATTLE:
      if (m <= 0) return EFT_BATTLE2_LAST;
      // The battle numbers come in two blocks with a gap between, and the direction decides which
      // edge is taken: R1 on 595 gives 605 and jumps to the second block's first number, L1 on
      // 2005 gives 1995 and jumps back to the first block's last.
      if (m >= 600 && m <= 2000) return d < 0 ? EFT_BATTLE_LAST : EFT_BATTLE2_FIRST;
      if (m > EFT_BATTLE2_LAST) return 1;
      return m;
    case SELECT_FIELD:
      // Valid numbers run from 601 to 1999, and both bounds already count as outside.
      if (m <= 600) return EFT_FIELD_LAST;
      if (m >= 2000) return EFT_FIELD_FIRST;
      return m;
    default:
      if (m <= 0) return EFT_DEBUG_COUNT;
      if (m > EFT_DEBUG_COUNT) return 1;
      return m;
  }
}

void effect_test_label(s32 n, char *out, u32 size) {
  const char *own = srsGetEsdData2(n);
  // These numbers borrow the name of the effect 100 below with a "z" added: 2950 shows the name of
  // 2850, then "z : 2950". If that name is missing or empty, the effect's own is used.
  if (n >= 2900 && n <= 2998) {
    const char *base = srsGetEsdData2(n - 100);
    if (base && *base) {
      snprintf(out, size, "%sz : %d", base, n);
      return;
    }
  }
  snprintf(out, size, "%s : %d", own ? own : "", n);
}

const char *effect_test_folder(void) { return st.folder; }
const char *effect_test_file(void) { return st.file; }
