// Ground queries against the current map's collision data, as the actors
// and map units call them. Least form until the field's collision lands:
// there is no current collision data, so a query finds ground at height 0
// and moves nothing; tests install a ground of their own.
#pragma once
#include <cstddef>

#include "game1/engine/math.h"

constexpr f32 UNDU_NO_GROUND = -1000.0f;

// Movement modes (low 3 bits of the flags word) and flags.
constexpr u16 UNDU_MODE_MASK = 0x7;
constexpr u16 UNDU_MODE_PAD = 2;
constexpr u16 UNDU_FALL = 0x8;
constexpr u16 UNDU_ELEVATOR = 0x20;
constexpr u16 UNDU_PLACED = 0x1000;

struct sUnduParam {
  u32 first;  // cleared by the play-control update
  u16 flags;
  u8 sizes[2];
  f32 ref_height;
  f32 height;        // result, UNDU_NO_GROUND when none was found
  const void *data;  // collision-data entry, null = the current map's
  u32 attr;          // attribute of the face found; high byte the ground kind
  u32 work;          // work area
  u32 one;
};
static_assert(sizeof(sUnduParam) == 32);
static_assert(offsetof(sUnduParam, flags) == 4);
static_assert(offsetof(sUnduParam, height) == 12);

// A test's collision: moves the point by the movement (null: none) and
// gives the ground height, or UNDU_NO_GROUND.
typedef f32 (*UnduGroundFn)(ZglVector *point, const ZglVector *move, sUnduParam *query);

extern "C" {
void UnduParamInit(sUnduParam *query);
f32 UnduCheck(ZglVector *point, const ZglVector *move, sUnduParam *query);
f32 UnduGet2(sUnduParam *query, f32 x, f32 z);
f32 UnduGet(f32 x, f32 z);
// The current map's collision-data entry of a kind and index, or null.
const void *UnduDataGetHeader(u32 kind, u32 index);
// x-z distance.
f32 Get_Distance(const ZglVector *a, const ZglVector *b);
// Takes the map's collision data (null: none).
void UnduInit(void *data);
}

// A test's collision-data entries by kind code and index (null: none).
typedef const void *(*UnduHeaderFn)(u32 kind, u32 index);
void undu_set_headers_for_tests(UnduHeaderFn fn);
// Null removes the test's ground again.
void undu_set_ground_for_tests(UnduGroundFn fn);
