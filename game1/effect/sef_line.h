// Effect lines and emitters: a line plays a track of the effect data from
// its key frame and opens emitters by its timetable; each emitter places,
// animates and emits particles for its lifetime.
#pragma once
#include "game1/engine/mmath.h"
#include "game1/effect/sef_math.h"
#include "platform/console/types.h"

struct EffectLine;

constexpr int SEF_EMITTERS = 128;
constexpr int SEF_LINE_SLOTS = 32;
constexpr int SEF_TIMETABLE_ENTRIES = 32;
constexpr u32 SEF_TIMETABLE_ENTRY_BYTES = 12;  // open, close, emitter table, parent, keep-alive, loop
constexpr u16 SEF_TIMETABLE_END = 1023;        // an open frame above this ends it
constexpr int SEF_EMITTER_PARTICLES = 256;
constexpr int SEF_TEX_FRAMES = 32;
constexpr int SEF_TRACKS = 10;
constexpr u8 SEF_SLOT_EMPTY = 0xFF;

// Emitter states.
constexpr u16 SEF_EM_FREE = 0, SEF_EM_USED = 1, SEF_EM_LOOP = 0x400;

// The emitter tracks, in the order of their table.
enum : int {
  SEF_TR_SPAWN,       // point code, base offset, vector keys
  SEF_TR_COLOUR1,     // integer-vector keys
  SEF_TR_DIRECTION,   // point code, vector keys: the particles' second point
  SEF_TR_COLOUR2,     // integer-vector keys
  SEF_TR_PARTICLE_DIR,  // direction code, vector keys
  SEF_TR_SPEED,       // random speed range, float keys
  SEF_TR_THIRD,       // point code, vector keys
  SEF_TR_COUNT,       // particles per spawn
  SEF_TR_INTERVAL,    // frames between spawns
  SEF_TR_TEXTURE,     // texture frames
};

// The particle definition's tracks.
enum : int {
  SEF_PT_SCALE_COLOUR,  // random scale words, integer-vector colour keys
  SEF_PT_ROTATION,      // orientation code, random ranges, vector keys
  SEF_PT_COLOUR2,       // integer-vector keys
  SEF_PT_BLEND,         // blend byte, integer keys (alpha)
  SEF_PT_SIZE,          // vector keys
  SEF_PT_PULL,          // integer keys
  SEF_PT_LIGHT,         // range, vector keys (colour)
  SEF_PT_TRACKS,
};

// One track of effect data: its header words, its keys and the bytes its
// file holds from the keys on (keys past them read as the end mark).
struct SefTrack {
  const u16 *words;  // null: no track
  const void *keys;
  u32 bytes;
};

// A track whose first key frame is the end mark holds one constant value.
inline bool sef_track_constant(const SefTrack &t) {
  return t.keys && t.bytes >= 2 && *(const s16 *)t.keys == SEF_KEY_END;
}

// One texture frame of an emitter, as the drawing reads it.
struct SefTexFrame {
  const void *image;
  const void *palette;
  u64 tex0;
  u64 tex1;
  f32 u, v;  // image sizes x 0.005
  s16 kind;  // 4 image, 6 model
  s16 duration;
  s16 accumulated;  // 1,024 for the last
  s8 control;       // 0 or more: jump there; -1 next; -2 stay
  u8 flag;
};

struct alignas(16) SefEmitter {
  // The particle definition.
  const u16 *definition;
  SefTrack particle[SEF_PT_TRACKS];
  s16 lifetime, lifetimeRange;
  // Spawn state.
  ZglVector spawn, direction, third;
  ZglVector spawnBase;
  ZglVector spawnOffset, directionOffset, thirdOffset;
  ZglVector localPoint;  // the point the particles turn to, once a step
  ZglVector lastMove;
  ZglVector lastSpawn;
  MIVector colour1, colour2;
  MIVector shapeRange;  // the spawn shape (sefGetOfsRange)
  s32 shapeKind;
  EffectKeyCursor cursor[SEF_TRACKS];
  s32 count, interval;
  s16 spawnCode, directionCode, thirdCode, particleDirCode;
  SefTrack track[SEF_TRACKS];
  SefTexFrame tex[SEF_TEX_FRAMES];
  s32 texFrames;
  f32 gravity, height;
  s16 list[SEF_EMITTER_PARTICLES];
  // Timing.
  s16 countdown;  // lifetime frames left; unlimited emitters keep 0
  s16 open, close;
  s16 keep;
  s16 frame;
  s16 cursorAt;  // particle list cursor
  s16 parent;    // parent slot, -1 none
  u16 state;
  f32 bounce;
  s32 live;
  s16 scheduler;
  s16 slot;
};

extern "C" {
extern SefEmitter _lineData[SEF_EMITTERS];
// The current parent emitter and parent particle (list slot), -1 none; the
// current emitter's gravity, floor and bounce.
extern s32 _parentLine, _nowParentLocal;
extern f32 _gravity, _height, _colision;

// One step of a line at its scheduler's frame with the scheduler's hit
// token; non-null while the line is active.
const void *sefExecEffectData(EffectLine *line, s32 frame, s32 *hitToken);
// Updates the particles of an emitter; its live count.
s32 sefExecLineLocalData(SefEmitter *emitter);
// Releases the emitter of slot `slot` (0-31) of the line.
void sefFreeEffectData(EffectLine *line, s32 slot);
// Releases every emitter of the line; the line becomes inactive.
void sefDestroyEffectData(EffectLine *line);
// Gives the particles of emitter `emitter` back to the pool.
void sefDestroyLocalData(s32 emitter);
}

// Clears every emitter.
void sef_lines_init(void);
// Whether the timetable at `data` lies within `room` bytes, to its end.
bool sef_line_data_fits(const void *data, u32 room);
// Emitter `index`, or null.
SefEmitter *sef_emitter_at(s32 index);
// The particle in list slot `k` of emitter `emitter`, or null.
void *sef_emitter_particle(s32 emitter, s32 k);
// A cursor before the first frame of its track.
void sef_cursor_start(EffectKeyCursor *c);
// The value of a track at its cursor, one frame on: vectors (x 0.1 with
// `scale`), integer vectors and scalars. Constant tracks keep their value.
void sef_track_vector(const SefTrack &t, EffectKeyCursor *c, ZglVector *out, f32 scale);
void sef_track_ivector(const SefTrack &t, EffectKeyCursor *c, MIVector *out);
s32 sef_track_int(const SefTrack &t, EffectKeyCursor *c, s32 fallback);
f32 sef_track_float(const SefTrack &t, EffectKeyCursor *c, f32 fallback);
