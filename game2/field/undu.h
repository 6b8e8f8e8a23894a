// The second game's ground: the map's collision block (version 3: groups of
// triangle meshes with x-z edge adjacency, height gradients and attribute
// tables), the k-d scan trees built over its first meshes at load, and the
// ground query every mover runs with a parameter block of its own.
#pragma once
#include <cstddef>

#include "common/math/math.h"
#include "platform/console/types.h"

constexpr f32 UNDU_NO_GROUND = -1000.0f;

// ---- The block as the map's ".id" file lays it out: offsets from the
// block's start until it is relocated (bit 7 of the version byte), addresses
// after.
constexpr u8 UNDU_VERSION = 3, UNDU_RELOCATED = 0x80;

struct UnduData {
  u8 version;
  u8 groups;
  u8 reserved[2];
  // u32 group offsets follow
};
static_assert(sizeof(UnduData) == 4);

// Group keys.
enum : u16 {
  UNDU_KEY_GROUND = 0x100,
  UNDU_KEY_FOOTSTEP = 0x700,
  UNDU_KEY_LIGHT = 0xA00,
  UNDU_KEY_KEEPOFF = 0xB00,
};

struct UnduGroup {
  u16 key;
  u8 entries;
  u8 layout;  // 0: the entries are meshes
  // u32 entry offsets follow
};
static_assert(sizeof(UnduGroup) == 4);

struct UnduMesh {
  u16 triangles;
  u16 id;  // a keep-off area's number 1-31
  u32 vertices;    // UnduVertex rows
  u32 gradients;   // UnduGradient rows
  u32 attributes;  // UnduAttribute rows
  // UnduTriangle records follow
};
static_assert(sizeof(UnduMesh) == 16);

constexpr u16 UNDU_BOUNDARY = 0xFFFF;

struct UnduTriangle {
  u16 attribute;     // row of the attribute table
  u16 neighbour[3];  // across edges A-B, B-C, C-A; UNDU_BOUNDARY none
  u16 vertex[3];
  u16 gradient;
};
static_assert(sizeof(UnduTriangle) == 16);
static_assert(offsetof(UnduTriangle, vertex) == 8);

struct UnduVertex {
  f32 x, y, z, w;  // a keep-off mesh's first row: y to w is its vertical range
};
static_assert(sizeof(UnduVertex) == 16);

struct UnduGradient {
  f32 gx, unused1, gz, unused3;
};
static_assert(sizeof(UnduGradient) == 16);

struct UnduAttribute {
  s32 value;
  u32 unused;
};
static_assert(sizeof(UnduAttribute) == 8);

// Attribute values.
constexpr s32 UNDU_ATTR_WALL = 3, UNDU_ATTR_NOT_GROUND = 4;
constexpr s32 UNDU_ATTR_ELEVATOR = 512, UNDU_ELEVATORS = 8;

// ---- The query block a body keeps.
enum : u16 {
  UNDU_MODE_MASK = 0x7,
  UNDU_MODE_FREE = 1,
  UNDU_MODE_SLIDE = 2,
  UNDU_MODE_STOP = 3,
  UNDU_FLAG_PUSH = 1u << 8,
  UNDU_FLAG_TRACK = 1u << 9,
  UNDU_FLAG_PROBE = 1u << 11,
  UNDU_FLAG_SLIDING = 1u << 12,
  UNDU_FLAG_SEARCH = 1u << 14,
};
enum : u16 { UNDU_RESULT_EDGE = 0x3, UNDU_RESULT_SEARCHED = 1u << 4 };

struct sUnduParam {
  void *current;   // triangle the body stands on
  void *previous;  // the triangle before
  u16 flags;       // response mode at walls (bits 0-2) and UNDU_FLAG_*
  u16 result;      // edge of the last stop (bits 0-1); UNDU_RESULT_SEARCHED
  u8 passes;       // slide passes per query
  u8 steps;        // triangles walked per pass
  u8 lost;         // queries without a triangle (track mode)
  u8 wallGroup;    // wall group this body may not pass
  f32 stepHeight;  // highest step up accepted
  f32 height;      // last answer; -1000 for none
  void *mesh;      // null: the first mesh of the ground group
  u32 work;        // console address of the query's scratch block
  s32 attribute;   // attribute of `current`
  f32 radius;      // body radius for the push-off
  s32 wallMask, wallValue;
};
static_assert(sizeof(sUnduParam) == 48);

// ---- Scan trees.
constexpr u32 MAP_SCAN_POOL_BYTES = 25600, MAP_SCAN_SLOTS = 4, MAP_RECORD_STATES = 3072;

struct MapScanNode {
  u16 count;  // triangle indices that follow
  u8 axis;    // 0 x, 2 z
  u8 reserved;
  f32 split;
  u16 upper, lower;  // pool offsets of the children, 0 none
  u8 reserved2[4];
};
static_assert(sizeof(MapScanNode) == 16);

struct MapScanSlot {
  const UnduTriangle *triangles;  // null: a free slot
  const MapScanNode *root;
};

extern "C" {
extern u8 mapScanPool[MAP_SCAN_POOL_BYTES];
extern MapScanSlot mapRegisteredSlots[MAP_SCAN_SLOTS];
extern u8 mapRecordStates[MAP_RECORD_STATES];

sUnduParam *UnduParamInit(sUnduParam *param);
// The map's collision block of `size` bytes becomes current: trees, elevator
// masks and keep-off flags reset, relocation. A block that fails its checks
// is refused with one line and no block is current. Null: none.
void mapLoadBlock(void *block, u32 size);
// Relocation and checks alone; 1 when the block is current.
s32 UnduInit(void *block, u32 size);
// The mesh entry of group `key` with mesh id `id` (its first for id < 0);
// null when there is none.
void *UnduDataGetHeader(s32 key, s32 id);
// The ground query: the height under the position (after the move, which
// may be null), or -1000.
f32 UnduCheck(ZglVector *position, const ZglVector *move, sUnduParam *query);
// Puts the position on the nearest triangle centre of the query's mesh; 0
// when there is no mesh.
s32 mapBindAndSnapObject(ZglVector *position, sUnduParam *query);
f32 mapProbeScratchMove(ZglVector *position);
// atan2(x, z) by the polynomial of the ground code.
f32 mapHeadingXZ(const ZglVector *v);
}

// On: full searches scan the tree's path (or the table) triangle by
// triangle instead of testing their candidates, as the tests' reference.
void undu_plain_search_for_tests(bool on);
