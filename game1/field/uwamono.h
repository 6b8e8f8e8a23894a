// Map objects: map units with a parameter block that the scene's scripts
// fill (doors, breakables, traps, item boxes and symbols, save, shop, event
// and return symbols, the drill), the resident models they share, the
// common per-frame step, breaking, hiding behind another object, and the
// hit and cross checks that let them block characters and lines.
#pragma once
#include "game1/actors/map_unit.h"
#include "game1/actors/wind.h"
#include "game1/engine/slot_mask.h"

// Unit flags of map objects.
constexpr u32 UNIT_F_OBJECT = 0x10000;
constexpr u32 UNIT_F_GONE = 0x20000;  // broken and gone
constexpr u32 UNIT_F_LANDED = 0x80000;
constexpr u32 UNIT_F_NO_HIT = 0x100000;  // hidden: not collidable
constexpr u32 UNIT_TAG_ITEM_BOX = 0x8000000, UNIT_TAG_ITEM_SYMBOL = 0x10000000, UNIT_TAG_SAVE = 0x20000000,
              UNIT_TAG_SHOP = 0x40000000, UNIT_TAG_DOOR = 0x80000000;

// Types of the parameter block.
enum : s16 {
  UWA_NULL = 0,
  UWA_DOOR = 1,
  UWA_KOWARE = 2,
  UWA_TRAP = 3,
  UWA_ITEM_BOX = 4,
  UWA_ITEM_SYMBOL = 5,
  UWA_SAVE = 6,
  UWA_SHOP = 7,
  UWA_EVENT = 8,
  UWA_RETURN = 9,
  UWA_SPECIAL = 10,
  UWA_DRILL = 20
};
enum : s8 { UWA_SHAPE_NONE = 0, UWA_SHAPE_CIRCLE = 1, UWA_SHAPE_BOX = 2 };

constexpr int UWA_RESIDENT_MODELS = 14;
constexpr u32 UWA_RESIDENT_BYTES = 327680;
constexpr int KOWARE_KINDS = 127;
constexpr u32 ITEM_BOX_TABLE_BYTES = 4808;

// A breakable kind.
struct KowareKind {
  u8 shape;  // 1 circle, 2 box
  u8 reserved1[15];
  f32 half_size[4];  // half width, height, half depth, fourth
  u8 break_sound;
  u8 reserved2[3];
  s32 effect;
  u8 reserved3[8];
};
static_assert(sizeof(KowareKind) == 48);
static_assert(offsetof(KowareKind, half_size) == 16);
static_assert(offsetof(KowareKind, break_sound) == 32);
static_assert(offsetof(KowareKind, effect) == 36);

extern "C" {
extern u8 uwamono_dat[UWA_RESIDENT_BYTES];
extern LexModel *uwares_tbl[UWA_RESIDENT_MODELS];
extern void *ztxres_tbl[UWA_RESIDENT_MODELS];
extern const KowareKind KowareKind_t[KOWARE_KINDS];
extern u8 ItemBoxTbl[ITEM_BOX_TABLE_BYTES];
extern ExmWind uwaWind;
extern s32 printflg;  // the developers' detail prints

void InitUwamono(sMapUnit *unit);
void InitMapParts(sMapUnit *unit);
void CreateUwamonoCommon(sMapUnit *unit);
sMapUnit *CreateUwamono(f32 x, f32 y, f32 z, f32 angle, s32 id);
sMapUnit *CreateKowaremono(s32 id, s32 kind);
void InitMapKoware(sMapUnit *unit);
void MAP_updateUnitKoware(sMapUnit *unit);
void GetPartsPos(sMapUnit *unit);
void GetPartsSize(sMapUnit *unit);
void SendBrokenSignal(sMapUnit *unit);
s32 CheckBrokenMapUnit(const sMapUnit *unit);
s32 GetUwamonoSignal(const sMapUnit *unit);
void UwamonoCommonFunc(sMapUnit *unit);
void CheckUwamonoHeight(sMapUnit *unit);
s32 HitCheckUwamono(const sMapUnit *unit);
void UwamonoBgmFunc(sMapUnit *unit);
void UwamonoBrokenSe(sMapUnit *unit);
void SetUwaWind(sMapUnit *unit);
void MAP_LoadUwamonoResource(sMapUnit *unit, s32 id);
void SetMapUwamono(void);

// Symbols and hiding.
void InitSaveSymbol(sMapUnit *unit);
void InitShopSymbol(sMapUnit *unit);
void InitEsmSymbol(sMapUnit *unit);
void InitRetSymbol(sMapUnit *unit);
void MAP_updateUnitSaveSymbol(sMapUnit *unit);
void MAP_updateUnitShopSymbol(sMapUnit *unit);
void MAP_updateUnitSymbol(sMapUnit *unit);
void SetHideObject(sMapUnit *unit);
void MAP_updateUnitHide(sMapUnit *unit);
void MAP_updateUnitEnemy(sActor *actor);

// Hit and cross checks.
s32 HitCheckMapUnitAt(const sActor *chr, const sMapUnit *unit);
s32 HitCheckMapUnitReverse(const sActor *chr);
s32 HitCheckMapUnitPosAt(const ZglVector *point, f32 radius, const sMapUnit *unit);
s32 HitCheckMapUnitPosReverse(const ZglVector *point);
s32 HitCheckNyuru(sActor *chr, const sMapUnit *unit);
s32 NyuruMatrix(sActor *chr, const sMapUnit *unit, s32 no_nudge);
s32 NyuruCircle(sActor *chr, const sMapUnit *unit);
s32 NyuruBox(sActor *chr, const sMapUnit *unit, s32 no_corner);
s32 NyuruCorner(sActor *chr, const sMapUnit *unit);
f32 CheckCornerDist(const ZglVector *point, const sMapUnit *unit);
s32 CrossCheckMapUnitAt(const ZglVector *from, const ZglVector *to, const sMapUnit *unit);
s32 CrossCheckMapUnitCircle(const ZglVector *from, const ZglVector *to, const sMapUnit *unit);
s32 CrossCheckMapUnitBox(const ZglVector *from, const ZglVector *to, const sMapUnit *unit);
s32 CrossCheckMapUnitAim(const ZglVector *from, const sMapUnit *target);
s32 CrossPointUwamonoAt(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out);
void CalcNearCrossPointCircle(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out);
void CalcNearCrossPointBox(const ZglVector *a, const ZglVector *b, const sMapUnit *unit, ZglVector *out);
s32 UwamonoAreaCheck(const ZglVector *from, f32 reach, const sMapUnit *unit);
s32 AreaCheckBox(const ZglVector *from, f32 reach, const sMapUnit *unit);
s32 CrossCheckActor(const sActor *chr, const ZglVector *point);
void HitCheckBoxTest(const sActor *chr, sMapUnit *unit);
}

// Bit n for each collidable MapUnit[n]: one pass over the table for a
// caller that runs several touch tests in a row, each over these units only
// (or SLOTS_ALL). The slides do not change the table.
u64 map_units_collidable(void);
SLOT_MASK_CALL s32 hit_check_map_unit(const sActor *chr, u64 units);
SLOT_MASK_CALL s32 hit_check_map_unit_with_nyuru(sActor *chr, u64 units);

// A collidable object: live, with a shape, a map object, not hidden.
inline bool uwa_collidable(const sMapUnit &u) {
  return u.id != -1 && u.uwa.shape != UWA_SHAPE_NONE && u.uwa.shape != -1 && (u.flags & UNIT_F_OBJECT) &&
         !(u.flags & UNIT_F_NO_HIT);
}

extern "C" {
// Map objects: the resident models and tables at field start, their
// positional sounds faded at a scene change, a unit's effects and sound
// ended.
void InitUwamonoSys(void);
void UwamonoBgmFadeOut(void);
void ClearUwamonoEffect(sMapUnit *unit);
// After a battle: the map parts broken in this scene hidden again.
void GameStateRestoreKoware(void);
// A map object of the field.
sMapUnit *Unit_CreateUwamono(s32 index, s32 id);
// The map objects a point (with a radius) touches: an index or -1. A
// character of the radius walking from one point to another: 1 when an
// object stops it, the stopping point in result; else 0 and the target.
s32 HitCheckMapUnitPos(const ZglVector *point);
s32 HitCheckMapUnitPosSize(const ZglVector *point, f32 radius);
s32 CrossPointUwamono(const ZglVector *from, const ZglVector *to, f32 radius, ZglVector *result);
// The first map object the segment crosses, or -1.
s32 CrossCheckMapUnit(const ZglVector *from, const ZglVector *to);
// The first object a character touches, or -1; the moved character slid
// along the objects it ran into: 1 on a free spot, 0 put back.
s32 HitCheckMapUnit(const sActor *actor);
s32 HitCheckMapUnitWithNyuru(sActor *actor);
}
