// The second game's actors: every animated or drawn object is one fixed
// record from a pool of 48, holding its placement, draw settings, loaded
// resources, motion package and links to a parent and up to eight
// children. Each actor's matrix sets come from the actor heap (heap 5).
#pragma once
#include <cstddef>

#include "game2/engine/light.h"
#include "game2/field/undu.h"
#include "game2/motion/ti_mrpackage.h"
#include "game2/render/pxy_model.h"
#include "platform/console/types.h"

enum : s32 {
  ZORV_ACTOR_POOL_DEFAULT = 48,
  ZORV_ACTOR_CHILDREN = 8,
  ZORV_ACTOR_ANIM_SLOTS = 4,
  ZORV_ACTOR_HEAP_ID = 5,
  ZORV_ACTOR_HEAP_BYTES = 0x38000,
};

// State bits.
enum : u16 {
  ZORV_ACTOR_IN_USE = 0x1,
  ZORV_ACTOR_DEBUG_JOINTS = 0x2,
  ZORV_ACTOR_DEBUG_COLLISION = 0x4,
};

// Draw flag bits.
enum : u32 {
  ZORV_DRAW_FOG = 1u << 0,
  ZORV_DRAW_SKIP_ONCE = 1u << 1,
  ZORV_DRAW_HIDDEN = 1u << 2,
  ZORV_DRAW_LIGHT_SET = 1u << 3,
  ZORV_DRAW_BUILD_LIGHTS = 1u << 4,
  ZORV_DRAW_HUMAN_LIGHTING = 1u << 5,
  ZORV_DRAW_FOCUS_FROM_HRC = 1u << 6,
  ZORV_DRAW_FOCUS_FROM_PARAMS = 1u << 7,
  ZORV_DRAW_FOCUS_IN_USE = 1u << 8,
  ZORV_DRAW_FORCE_VISIBLE = 1u << 9,
  ZORV_DRAW_FROZEN = 1u << 10,
  ZORV_DRAW_ALPHA = 1u << 16,
  ZORV_DRAW_LEVEL2 = 1u << 17,
  ZORV_DRAW_CLIP_ANGLE = 1u << 18,
  ZORV_DRAW_CLIP_PAIRS_ONCE = 1u << 19,
  ZORV_DRAW_DROP_PASS = 1u << 20,
  ZORV_DRAW_SHADOW_MAP = 1u << 21,
  ZORV_DRAW_SOURCE_PASS = 1u << 23,
  ZORV_DRAW_UPDATE_CLEARED = 1u << 24,
  ZORV_DRAW_SHADOW_FIRST = 1u << 25,
  ZORV_DRAW_CAMERA_FADE = 1u << 26,
  ZORV_DRAW_WHITE_FOG = 1u << 27,
  ZORV_DRAW_RENDERER_HID = 1u << 28,
};

// Motion flag bits.
enum : u32 {
  ZORV_MOTION_HOLD_BODY = 1u << 0,
  ZORV_MOTION_BODY_ONCE = 1u << 1,  // no wrap at the end of the range
  ZORV_MOTION_HOLD_FACE = 1u << 2,
  ZORV_MOTION_FACE_ONCE = 1u << 3,
  ZORV_MOTION_SWAPPED = 1u << 4,  // a blend swap was made this update
  ZORV_MOTION_PLAY_RANGE = 1u << 6,
  ZORV_MOTION_SCALED = 1u << 7,  // the last solve met a scaled node
  ZORV_MOTION_DEBUG_AXES = 1u << 8,
  ZORV_MOTION_RESET_CHANNELS = 1u << 9,
  ZORV_MOTION_SHIFT_JOINTS = 1u << 10,
  ZORV_MOTION_SKIP_INERTIA = 1u << 11,
};

// Channel state bits the actor layer sets beside the package's own.
enum : u32 {
  ZORV_STATE_AIM = 1u << 4,
  ZORV_STATE_GROUND_DYNAMICS = 1u << 7,
};

struct ZorvActor;
// The renderer's hook latched for the actor's next draw.
typedef void (*ZorvActorHook)(s32 camera, s32 pass);
typedef f32 ZorvMatrix[4][4];

struct alignas(16) ZorvActor {
  u16 stateBits;
  u16 reserved02;
  s32 drawType;  // the cut-scene's: 6 once loaded, 0 while faded out
  u32 reserved08[2];
  f32 position[4];
  f32 prevPosition[4];
  f32 prevRotation[4];
  f32 rotation[4];
  f32 pivot[4];
  f32 rootTranslation[4];
  f32 scale[4];
  f32 reservedFloat;  // 0.3 after initialisation
  u32 drawFlags;
  f32 alpha;
  u32 type;  // shadow kind
  f32 shadowSize;
  s32 renderLevel;
  f32 animTime;
  f32 animTimeStep;
  char lightPackKey[36];
  u32 reservedC4[3];
  f32 drawMatrix[4][4];
  f32 focusOffset[2];
  f32 shadowFocusParam;
  s32 sortOffset;
  f32 sweepProgress;
  f32 sweepSpeed;
  f32 sweepX;
  s32 sweepCount;
  u32 sweepKind;
  f32 sweepLength;
  f32 sweepZ;
  f32 modelHeightOffset;
  f32 shadowHeightRange[2];
  f32 defaultShadowHeightRange[2];
  f32 shadowIntensity;
  f32 cameraFade;
  f32 cameraFadeDistance;
  u32 reserved15C;
  sLightSet lightSet;
  sLightSet builtLightSet;
  f32 fogDist[4];
  u32 fogColour[4];
  f32 centre[4];
  u32 nodeHideMask[8];
  u32 secondHideMask[8];
  u32 sweepNodeMask[8];
  u32 secondPartMask[8];
  f32 clipPointA[4];
  f32 clipPointB[4];
  f32 clipOrientA[4];  // x angle, y angle, two range values
  f32 clipOrientB[4];
  f32 clipRange[4];
  u8 shadowReceivers[16];  // ended by 255
  const ZorvMatrix *linkMatrix;
  ZorvActor *parent;
  s32 parentSlot;
  ZorvActor *children[ZORV_ACTOR_CHILDREN];
  u32 motionFlags;
  f32 bodyFrame;
  s32 mode;
  s32 slot;
  s32 requestedMode;
  f32 faceFrame;
  s32 selector;
  PxyModel *model;
  void *texture;
  void *hierarchy;  // .zhr
  const void *animData;
  const void *animTables[ZORV_ACTOR_ANIM_SLOTS];
  const void *faceAnimData;
  const void *faceAnimTable;
  const void *pamData;
  const void *pointData;
  const void *linkTrack;
  ZorvMatrix *pLocalMat;
  ZorvMatrix *pGlobalMat;
  ZorvMatrix *pBlendMat;
  ZorvMatrix *pPartsMat;
  TiDynamicsNode *pDynamics;
  TiMRPackage motionPack;
  sUnduParam ground;
  s32 resourceId;
  ZorvActorHook preDraw;
  s16 indices[3];  // the third: the highlighted collision object
  u16 reserved73E;
  // Nodes the matrix sets were sized for: later users read no more.
  u32 matrixNodes;
  u32 partsMatrixNodes;
  u32 dynamicsNodes;
  // Ground shadows: the word that picks the drop shadow's body, and the
  // drop circle's attachment word and local offset.
  u32 shadowBody;
  u32 shadowAttach;
  u32 reserved754[3];
  f32 shadowOffset[4];
  // The walker's frame: this frame's move (y the vertical speed), the yaw
  // it turns towards and its body size.
  f32 move[4];
  f32 targetYaw;
  f32 bodySize;
  const void *extraMotion;  // a script's extra motion data (32-bit address)
  u8 reserved78C[2032 - 0x78C];
};
static_assert(sizeof(ZorvActor) == 2032);
static_assert(offsetof(ZorvActor, position) == 0x10);
static_assert(offsetof(ZorvActor, scale) == 0x70);
static_assert(offsetof(ZorvActor, drawFlags) == 0x84);
static_assert(offsetof(ZorvActor, lightPackKey) == 0xA0);
static_assert(offsetof(ZorvActor, drawMatrix) == 0xD0);
static_assert(offsetof(ZorvActor, lightSet) == 0x160);
static_assert(offsetof(ZorvActor, builtLightSet) == 0x2E0);
static_assert(offsetof(ZorvActor, fogDist) == 0x460);
static_assert(offsetof(ZorvActor, nodeHideMask) == 0x490);
static_assert(offsetof(ZorvActor, shadowReceivers) == 0x560);
static_assert(offsetof(ZorvActor, linkMatrix) == 0x570);
static_assert(offsetof(ZorvActor, children) == 0x57C);
static_assert(offsetof(ZorvActor, model) == 0x5B8);
static_assert(offsetof(ZorvActor, pLocalMat) == 0x5EC);
static_assert(offsetof(ZorvActor, motionPack) == 0x600);
static_assert(offsetof(ZorvActor, ground) == 0x700);
static_assert(offsetof(ZorvActor, indices) == 0x738);
static_assert(offsetof(ZorvActor, shadowOffset) == 0x760);
static_assert(offsetof(ZorvActor, move) == 0x770);
static_assert(sizeof(void *) != 4 || offsetof(ZorvActor, extraMotion) == 0x788);

extern "C" {
extern ZorvActor *ZorvActorPool;
extern ZorvActor **ZorvActorActiveTable;
extern s32 ZorvActorPoolCount;
extern s32 ZorvActorHoldFlag;

void ZorvActorPoolInitDefault(void);
// Each frame: every actor stepped, then queued for drawing.
void ZorvActorDoit(void);
void ZorvActorDisp(void);
// Lays the pool and its active table over `buffer`; the address past them.
void *ZorvActorPoolInit(void *buffer, s32 count);
void ZorvActorInitHeap(void *buffer, u32 size);
void ZorvActorInit(ZorvActor *actor);
ZorvActor *ZorvActorAlloc(void);
ZorvActor *ZorvActorPoolGet(s32 index);
s32 ZorvActorGetPoolCount(void);
void ZorvActorRelease(ZorvActor *actor);
void ZorvActorReleaseAll(void);
void ZorvActorSetFlagAll(u32 bits);
void ZorvActorSetHoldFlag(void);
void ZorvActorClearHoldFlag(void);
s32 ZorvActorAllocMatrices(ZorvActor *actor);
s32 ZorvActorAttachChild(ZorvActor *parent, ZorvActor *child);
s32 ZorvActorAppendChildOnJoint(ZorvActor *parent, ZorvActor *child, s32 node);
s32 ZorvActorAttachChildToJoint(ZorvActor *parent, ZorvActor *child, s32 locator);
s32 ZorvActorAttachAtSlot(ZorvActor *parent, ZorvActor *child, s32 slot);
s32 ZorvActorReleaseChild(ZorvActor *parent, ZorvActor *child);
s32 ZorvActorFindPart(const ZorvActor *actor, const char *name);
s32 ZorvActorHidePart(ZorvActor *actor, const char *name);
s32 ZorvActorShowPart(ZorvActor *actor, const char *name);
s32 ZorvActorGetSlotRange(const ZorvActor *actor, s32 slot, s32 entry, s32 *start, s32 *end);
s32 zorvActorSlotRangeValid(const ZorvActor *actor, s32 slot, s32 entry);
void ZorvActorSetInitCode(ZorvActor *actor, s32 joint);
void ZorvActorSetState(ZorvActor *actor, ZorvActorHook hook);
// The body mode and the face selector (the motion channels): entry `mode`
// of the slot's table on the body channel, entry `selector` of the face
// table on the face channel.
void ZorvActorSetMode(ZorvActor *actor, s32 mode);
void ZorvActorSetSelector(ZorvActor *actor, s32 selector);
// Slots 0-3; another slot changes nothing.
void ZorvActorSetModeInSlot(ZorvActor *actor, s32 slot, s32 mode);
// SetMode only for another mode than the current one.
void ZorvActorCheckMode(ZorvActor *actor, s32 mode);
// Queued until the current mode is done (a wrap counts), then cross-faded
// on the local matrices.
void ZorvActorRequestMode(ZorvActor *actor, s32 mode);
s32 ZorvActorIsDone(const ZorvActor *actor);
void ZorvActorSetPlayRange(ZorvActor *actor, s32 start, s32 end);
void ZorvActorApplySourceValue(ZorvActor *actor);
void ZorvActorConvertSourceRecord(ZorvActor *actor);
void ZorvActorSetBlendFrames(ZorvActor *actor, f32 frames);
void ZorvActorSetBlendFramesB(ZorvActor *actor, f32 frames);
void ZorvActorSetBlendLocal(ZorvActor *actor);
void ZorvActorSetBlendLocalB(ZorvActor *actor);
void ZorvActorSetBlendGlobal(ZorvActor *actor);
void ZorvActorSetBlendGlobalB(ZorvActor *actor);
void ZorvActorResetChannelFlags(ZorvActor *actor);
void ZorvActorClearChannel(ZorvActor *actor);
void ZorvActorSetChannelFlag80(ZorvActor *actor);
void ZorvActorSetSolverPasses(ZorvActor *actor, s32 passes);
void ZorvActorSetVector(ZorvActor *actor, f32 x, f32 y, f32 z);
void ZorvActorSetVectorUniform(ZorvActor *actor, f32 s);
// The queued mode when the current one is done, then the package's solve
// and the parts pose (a step of the update).
void ZorvActorApplyRequestedMode(ZorvActor *actor);

// The update: every live root actor not frozen, in active-table order, then
// its children in slot order; nothing while the hold flag is set.
void ZorvActorUpdateTree(ZorvActor *actor);
// The draw matrix from the placement (the parent's for a child), its link
// matrix and the parent's joint of its slot.
void ZorvActorPushMatrix(ZorvActor *actor);
// A point of the point data as a world matrix or world point: 1, or 0 when
// there is none.
s32 ZorvActorMulMatrix(ZorvActor *actor, s32 point, ZorvMatrix out, s32 useNode);
s32 ZorvActorMulVector(ZorvActor *actor, s32 point, f32 *out, s32 useNode);
// The root node's world position.
void ZorvActorTransformOffset(ZorvActor *actor, f32 *out);
void ZorvActorApplyRootOffset(ZorvActor *actor, s32 onX, s32 onY, s32 onZ);
void ZorvActorShiftJoints(ZorvActor *actor, s32 sign, s32 onX, s32 onY, s32 onZ);
void ZorvActorRequestJointShift(ZorvActor *actor);
// After a move by hand: the next update takes no inertia from it.
void ZorvActorWrapRotation(ZorvActor *actor);
void ZorvActorSetFocusTarget(ZorvActor *actor, const f32 *point);
void ZorvActorGetHrcPoint(ZorvActor *actor, f32 *out);
void cfeDampDirOffset(ZorvActor *actor, s32 index);
extern const f32 cfeDirOffsetTable[10][2];
// Steps of the update: the link track's placement, the clip sweep's plane
// (point A and orientation A) and the fade as the camera comes close.
void ZorvActorUpdateLinkMatrix(ZorvActor *actor);
void ZorvActorUpdateClipSweep(ZorvActor *actor);
void ZorvActorUpdateCameraFade(ZorvActor *actor);

// The drawing: every root in active-table order with its children, then
// the ground shadows in frames with an actor of shadow type 6 or 7.
void ZorvActorDrawMotion(ZorvActor *actor);
void ZorvActorRefreshItems(ZorvActor *actor);
extern const u32 ZorvActorItemRingColorActive[4];
extern const u32 ZorvActorItemRingColorIdle[4];
}

// The model submission the draw hands each model to (tests see what it
// is handed).
extern s32 (*zorv_actor_submit)(PxyModel *model);

// The pool and the heap back to their first state (the pool uninitialised).
void zorv_actor_reset_for_tests(void);
