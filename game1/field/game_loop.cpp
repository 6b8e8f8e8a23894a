// Least form of the field state until the field mode lands. The field
// calls that have no body yet are noted, so the callers' tests can read
// what the field was asked to do.
#include "game1/field/game_loop.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/core/log.h"

namespace {
struct FieldState {
  u32 script_flags = 0;
  std::string calls;
};
FieldState fs;

void note(const char *format, ...) __attribute__((format(printf, 1, 2)));
void note(const char *format, ...) {
  char line[128];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  // A long session without a reader keeps only what it needs.
  if (fs.calls.size() > 65536) fs.calls.clear();
  fs.calls += line;
  fs.calls += '\n';
}
}  // namespace

extern "C" {
sGameLoopState GameLoopState;
s16 GameMovieFrame;
u8 GameMovieTransparent, GameMovieAlpha = 128;

void InitCfSystem(void) { PC_STUB("field", "InitCfSystem"); }
void Before_Talk(sActor *) { PC_STUB("field", "Before_Talk"); }
void actTalkAfter(sActor *) { PC_STUB("field", "actTalkAfter"); }
u32 getScriptFlag(sActor *) { return fs.script_flags; }

void FX_ScreenMask(s32 kind, u32 colour, s32 frames, s32 mode) {
  PC_STUB("field", "FX_ScreenMask");
  note("FX_ScreenMask(%d, 0x%08X, %d, %d)", kind, colour, frames, mode);
}

void GamePauseDispEvent(void) {
  PC_STUB("field", "GamePauseDispEvent");
  note("GamePauseDispEvent()");
}

void GameBgDrawType1Entry(void) {
  PC_STUB("field", "GameBgDrawType1Entry");
  note("GameBgDrawType1Entry()");
}

void GameBgDrawType2Entry(void) {
  PC_STUB("field", "GameBgDrawType2Entry");
  note("GameBgDrawType2Entry()");
}

void EnemySound_StopAll(s32 mode) {
  PC_STUB("field", "EnemySound_StopAll");
  note("EnemySound_StopAll(%d)", mode);
}

void GameDefocusSet(s32 slot, s32 type, const s32 *) {
  PC_STUB("field", "GameDefocusSet");
  note("GameDefocusSet(%d, %d)", slot, type);
}

s32 MapGetNo(void) { return GameLoopState.mapNo; }

void MapChange2(s32 map) {
  PC_STUB("field", "MapChange2");
  note("MapChange2(%d)", map);
}

void GameMovieInit(u32 bytes) {
  PC_STUB("field", "GameMovieInit");
  GameMovieAlpha = 128;
  GameMovieTransparent = 0;
  note("GameMovieInit(%u)", bytes);
}

void GameMoviePlay(const char *name) {
  PC_STUB("field", "GameMoviePlay");
  note("GameMoviePlay(%s)", name ? name : "(null)");
}

void GameMovieStop(void) {
  PC_STUB("field", "GameMovieStop");
  note("GameMovieStop()");
}
}

void field_set_script_flags_for_tests(u32 flags) { fs.script_flags = flags; }
const char *field_calls_for_tests(void) { return fs.calls.c_str(); }
void field_calls_clear_for_tests(void) { fs.calls.clear(); }
