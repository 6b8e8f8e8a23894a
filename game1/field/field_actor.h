// The field's own words inside an actor record: the script flag word in the
// controller words and the player's and characters' field state in the
// controller area, which the actor code leaves to the field.
#pragma once
#include "game1/actors/actor.h"
#include "game1/engine/matrix_stack.h"

// The script flag word: what a talk does with the character (bits 0-4),
// and whether it can be talked to, touched, and turns to the player when
// its window speaks. The player's word is 0x70000 after its set-up.
enum : u32 {
  FIELD_SCRIPT_TALK_MOTION = 0x01,
  FIELD_SCRIPT_LOOK = 0x04,
  FIELD_SCRIPT_WINDOW_CANCEL = 0x08,
  FIELD_SCRIPT_FREEZE = 0x10,
  FIELD_SCRIPT_TALKABLE = 0x10000,
  FIELD_SCRIPT_TOUCHABLE = 0x20000,
  FIELD_SCRIPT_FACE_PLAYER = 0x40000,
  FIELD_SCRIPT_DEFAULT = FIELD_SCRIPT_TALKABLE | FIELD_SCRIPT_TOUCHABLE | FIELD_SCRIPT_FACE_PLAYER,
};

struct FieldActorWords {
  u32 script_flags;
  u32 reserved;
};
static_assert(sizeof(FieldActorWords) == sizeof(((sActor *)nullptr)->controller_words));

// The field's part of the controller area.
struct FieldActorArea {
  f32 target_angle;  // the facing the actor turns toward
  s16 blink;         // post-battle grace: frames the player glows and blinks
  s16 reserved0;
  f32 speed;          // world units this frame
  s8 last_stick[2];   // x, y kept while an area-entered script runs
  s16 foot_counter;   // frames since the last footstep effect, -1 none due
  u8 foot_index;      // next ring entry
  u8 reserved1[3];
  u32 foot_ring[8];   // footstep effect handles
  s16 look_mode;      // 0 none, 1 automatic, 2 by script: the priority that set it
  s16 look_target;    // the actor slot looked at, -1 none
  u8 reserved[12];
};
static_assert(sizeof(FieldActorArea) == sizeof(((sActor *)nullptr)->controller_area));

inline FieldActorWords &field_words(sActor *a) { return *(FieldActorWords *)a->controller_words; }
inline FieldActorArea &field_area(sActor *a) { return *(FieldActorArea *)a->controller_area; }

// The actor's matrix on the engine's stack: its position, then its turns
// about z, y and x (a turn of 0 is left out: it changes nothing).
inline void field_actor_matrix(sActor *a) {
  zglMatrixStackUnit();
  f32 at[3] = {a->position.x, a->position.y, a->position.z};
  MotTransXYZ(at);
  if (a->rotation[2] != 0.0f) zglMatrixStackRotZ(a->rotation[2]);
  if (a->rotation[1] != 0.0f) zglMatrixStackRotY(a->rotation[1]);
  if (a->rotation[0] != 0.0f) zglMatrixStackRotX(a->rotation[0]);
}
