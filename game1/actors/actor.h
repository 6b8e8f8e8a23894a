// The actor table: 64 animated or posed objects (characters, faces,
// weapons, props), their matrix heap, motion playback, model drawing,
// attachments to one another and the model wrapper that shows or hides
// their parts. Control thread only.
#pragma once
#include <cstddef>

#include "game1/actors/anim.h"
#include "game1/actors/jnt.h"
#include "game1/actors/joint_chain.h"
#include "game1/engine/math.h"
#include "game1/engine/slot_mask.h"
#include "game1/engine/studio.h"
#include "game1/nml/lex.h"
#include "game1/stage/resource.h"
#include "game1/stage/undu.h"

struct sActor;
typedef void (*ActCallback)(sActor *actor);

// Shows and hides the parts of a model; also inside the field's map units.
struct alignas(16) MdlWrapper {
  LexModel *model;
  u32 visible[4];  // bit i of word i / 32: part i shown
  u8 reserved0[64];
  u32 texture;
  u8 *elements;      // the model's part elements in the joint data, 64 bytes each
  u32 element_count;  // how many of them the joint data holds
  f32 bounds[3][4];  // the model header's bytes 144-159, 128-143, 112-127
};
static_assert(sizeof(MdlWrapper) == 144);
static_assert(offsetof(MdlWrapper, texture) == 84);
static_assert(offsetof(MdlWrapper, elements) == 88);
static_assert(offsetof(MdlWrapper, bounds) == 96);

constexpr int MDL_PARTS_MAX = 128;

// Per eye: where its idling stands and its offset from the look.
struct ActEyeOffset {
  u32 idle_step;
  u32 idle_frame;
  f32 yaw;
  f32 pitch;
};

// Look-at state, owned by the look-at control. The target mode is the
// actor's look kind; its two look words are the target actor and the eye
// mode.
struct ActLook {
  f32 body_weight;  // 1.0 after initialisation; the head's too
  f32 eye_weight;   // 1.0 after initialisation
  // Angle states, zeroed with every new motion set-up.
  f32 spine;
  f32 head_yaw, head_pitch;
  f32 eye[2][2];  // left, right: yaw, pitch
  u8 head_valid;
  u8 status;  // bit 7 cleared by the head controller
  u8 reserved[2];
  f32 eye_script_yaw, eye_script_pitch;
  f32 head_point[4];  // written by the head controller
  ActEyeOffset eye_offset[2];
  f32 target_point[4];
};
static_assert(sizeof(ActLook) == 112);
static_assert(offsetof(ActLook, spine) == 8);
static_assert(offsetof(ActLook, head_valid) == 36);
static_assert(offsetof(ActLook, head_point) == 48);
static_assert(offsetof(ActLook, eye_offset) == 64);
static_assert(offsetof(ActLook, target_point) == 96);

struct ActPartAlpha {
  s16 value;
  s16 part;
};

// A shape record in the producer's attachment list: the shape part and the
// joint whose translation z carries its weight.
struct ActShapeRecord {
  s16 part;
  u16 joint;
};

struct alignas(16) sActor {
  u32 flags;
  ActCallback update;
  ActCallback pre_draw;
  u32 reserved0;
  ZglVector position;           // w = 1
  ZglVector previous_position;  // where the field's last move started
  ZglVector frame_move;  // w = 0; the field's move delta (x, vertical speed, z)
  ZglVector push;        // w = 0; the field's push out of the ground this frame
  f32 rotation[3];  // radians
  u32 reserved2;
  ZglVector scale;
  ZglVector world_position;
  u8 slot;
  u8 signal;
  u8 kind;  // 1 = face actor
  u8 human_model;
  u16 ground_switch;
  u16 id;  // non-zero while live
  u16 sequence_word;
  u8 reserved3[6];
  u8 shadow_type;
  u8 shadow_size;
  u8 reserved4[14];
  ZglVector light_direction;
  s16 footstep_frame;
  u8 reserved5[14];
  u8 work[1024];  // the controller's
  u32 script_object;
  u32 reserved6;
  sUnduParam ground;
  sLightSet lights;
  ActLook look;
  f32 shadow_map_level;
  u16 look_kind;  // the look-at target mode
  u16 window;
  u32 look_words[2];  // target actor, eye mode
  u16 shadow_map_parts[8];
  s32 shadow_map_count;
  u8 light_area;   // the light area stood in, 0 none
  u8 light_blend;  // frames left of the blend to its light
  u16 blend_hold;
  s32 attach_count;
  s32 attached_at;
  JcLink attach[8];
  u8 attach_used[8];
  u8 reserved8[8];
  sAnim anim;
  u8 reserved9[8];
  u32 motion_words[3];
  f32 clip_radius;  // the last motion word
  u8 reserved10[8];
  u16 previous_motion;
  u16 reserved11;
  s32 flag_delay;
  s32 flag_window;
  u8 reserved12[8];
  ZglVector root_trans;
  u8 reserved13[16];
  JntProducer producer;
  ZglMatrix *matrices;
  ZglMatrix *previous;
  JntPose *pose[2];
  u8 reserved14[12];
  MdlWrapper wrapper;
  LexModel *model;
  u32 texture;
  const void *joints;
  void *packs[8];
  sActor *parent;
  s32 child_count;
  sActor *children[4];
  u8 reserved15[12];
  f32 fog_dist[4];
  ZglVector fog_colour;
  ZglVector point_position[3];
  ZglVector point_colour[3];
  u32 draw_flags;
  u32 render_level;
  s32 pixel_alpha;
  s32 part_alpha_count;
  ActPartAlpha part_alpha[4];
  f32 filter[4];  // transparency, reflection transparency, parameter, strength
  f32 far_distance;
  u32 reserved16;
  u32 alpha[2];
  f32 sort_offset;
  f32 controller_value;
  f32 radius;
  u8 controller_words[8];
  u32 talk_script;
  u32 touch_script;
  u8 controller_area[68];
  u8 follow_flags;
  u8 reserved17[3];
  f32 follow_gain;
  u8 reserved18[8];
  f32 follow_state[4];
  ZglMatrix *recorded;
  u8 reserved19[12];
};
static_assert(sizeof(sActor) == 2672);
static_assert(offsetof(sActor, position) == 16);
static_assert(offsetof(sActor, scale) == 96);
static_assert(offsetof(sActor, world_position) == 112);
static_assert(offsetof(sActor, slot) == 128);
static_assert(offsetof(sActor, id) == 134);
static_assert(offsetof(sActor, shadow_type) == 144);
static_assert(offsetof(sActor, light_direction) == 160);
static_assert(offsetof(sActor, work) == 192);
static_assert(offsetof(sActor, ground) == 1224);
static_assert(offsetof(sActor, lights) == 1280);
static_assert(offsetof(sActor, attach) == 1680);
static_assert(offsetof(sActor, anim) == 1760);
static_assert(offsetof(sActor, root_trans) == 1872);
static_assert(offsetof(sActor, producer) == 1904);
static_assert(offsetof(sActor, wrapper) == 2112);
static_assert(offsetof(sActor, fog_colour) == 2352);
static_assert(offsetof(sActor, recorded) == 2656);

constexpr int ACT_COUNT = 64;

// Actor flags.
constexpr u32 ACT_F_WAIT = 0x2;
constexpr u32 ACT_F_HIDDEN = 0x8;
constexpr u32 ACT_F_SHADOW = 0x20;
constexpr u32 ACT_F_GROUND = 0x40;
constexpr u32 ACT_F_FOOTSTEPS = 0x100;
constexpr u32 ACT_F_JNT_100 = 0x200;
constexpr u32 ACT_F_FREEZE = 0x400;
constexpr u32 ACT_F_OWN_ENV = 0x800;
constexpr u32 ACT_F_SKIPPED = 0x1000;
constexpr u32 ACT_F_SHAPES = 0x2000;
constexpr u32 ACT_F_WRAPPER = 0x4000;
constexpr u32 ACT_F_OWN_LIGHTS = 0x8000;

// Draw flags.
constexpr u32 ACT_D_TRANSPARENT = 0x1;
constexpr u32 ACT_D_ZWRITE = 0x2;
constexpr u32 ACT_D_STENCIL = 0x4;
constexpr u32 ACT_D_FOG = 0x8;
constexpr u32 ACT_D_MIRROR = 0x10;
constexpr u32 ACT_D_POINT_LIGHTS = 0x20;
constexpr u32 ACT_D_SHADOW_FLAT = 0x40;
constexpr u32 ACT_D_NO_FACE = 0x80;
constexpr u32 ACT_D_HIDDEN_CUT = 0x100;
constexpr u32 ACT_D_NO_CLIP = 0x200;
constexpr u32 ACT_D_NO_SHAPES = 0x400;

// Render-level bits of the distance test.
constexpr u32 ACT_R_DISTANCE = 0x80;
constexpr u32 ACT_R_FAR = 0x100;

// Clock flags the actor uses beyond the clock's own.
constexpr u32 ACT_A_REPLACE = 0x20;
constexpr u32 ACT_A_STARTED = 0x10000;
constexpr u32 ACT_A_REPORT_CULL = 0x10000000;
constexpr u32 ACT_A_RESTART = 0x20000000;
constexpr u32 ACT_A_TIMED = 0x40000000;

constexpr u32 ACT_MOTION_REST = 0x80000000u;
constexpr u16 ACT_NO_MOTION = 0xFFFF;

extern "C" {
extern sActor actor[ACT_COUNT];
extern u8 actMatrix[0xC0000];
extern sRsrcPool matrixHeap;
extern sRsrcBlock matrixHeapBlock[64];
extern sRsrcPool *actMatrixHeap;

// Table and lifecycle.
void ACT_matrixInit(void);
void ACT_init(void);
sActor *ACT_create(int slot, int word);
void ACT_dispose(sActor *a);
void ACT_dispose2(sActor *a, int keep);
void ACT_initScene(void);
int ACT_allocMatrix(sActor *a, int joints);
ZglMatrix *ACT_allocBlock(const void *owner, int count);
void ACT_loadResource(sActor *a, int id);
void ACT_loadMotion(sActor *a, int file, int disc);
void ACT_initExMotion(sActor *a, int slot, void *pack);
void ACT_update(void);
void ACT_pauseUpdate(void);
void ACT_draw(void);
void ACT_info(void);
void ACT_initMTNResource(void);
void ACT_resourceInit(void);

// Motion playback.
void ACT_initMotion(sActor *a);
void ACT_setMotion(sActor *a, u32 motion);
void ACT_setMotion2(sActor *a, u32 motion, u32 flags);
void ACT_updateMotion(sActor *a);
void ACT_updateMotionPause(sActor *a);
void ACT_updateMotionSub(sActor *a, int paused);
void ACT_resetMatrix(sActor *a);
const void *ACT_animGetData(sActor *a, u32 motion);
const void *ACT_animGetCurrent(sActor *a);
const void *ACT_animGetUserData(sActor *a);
int ACT_animCheckData(sActor *a);
f32 *MotTransXYZ(f32 *v);
void MotInit(void);
void MotCalc(void);
void MotSetEx(void);
void GetMdlFileName(void);

// Model drawing.
void ACT_modelDraw(sActor *a);
void ACT_setDrawEnv(sActor *a);
void ACT_setModelWrapper(sActor *a);
void ACT_filterZovu(sActor *a);
void ACT_filterStealth(sActor *a);

// Attachments and hands.
sActor *ACT_setParent(sActor *child, u16 attach, sActor *parent, u16 joint, int flags);
sActor *ACT_setParent2(sActor *child, u16 attach, sActor *parent, u16 joint, int flags, JntConsumer consumer);
void ACT_resetParent(sActor *child, sActor *parent);
sActor *ACT_setRelation(sActor *child, sActor *parent, u16 relation, int flags);
sActor *ACT_setArms(sActor *child, sActor *parent, int code, int flags);
void ACT_resetArms(sActor *child, sActor *parent, int code);
sActor *ACT_setFace(sActor *face, sActor *body, int flags);
int ACT_jointGetAccessories(sActor *a, int point);
int ACT_jointGetMoveElementID(sActor *a);
void ACT_setHumanHand(sActor *a, u32 pose);
void ACT_setHand(sActor *a, int code);
void ACT_setVisible(sActor *a, u32 part_or_group, int on);
extern const u32 tblHand[8];

// The model wrapper.
void MDL_create(MdlWrapper *w, LexModel *model);
void MDL_setVisible(MdlWrapper *w, int part, int on);
int MDL_setGroupVisible(MdlWrapper *w, const char *group, int on);
int MDL_setNameVisible(MdlWrapper *w, const char *key, int on);
void MDL_partsSetVisible(MdlWrapper *w);
void MDL_draw(MdlWrapper *w, const ZglMatrix *place);
}

// Swaps the actor's two pairs of double-buffered matrix and pose pointers
// and flips its buffer index.
void act_swap_buffers(sActor *a);

// Bit n for each slot n whose actor has an id: one pass over the table for
// a caller that runs several scans over it in a row.
u64 actor_slots_in_use(void);
