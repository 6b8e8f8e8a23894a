// The map: its load (model, texture or picture, ground, entry table, battle
// script data, light defaults), the per-frame pass over the field object
// records that turns their state into drawn objects, and its drawing.
#pragma once
#include "common/math/math.h"
#include "game2/field/uwamono.h"
#include "game2/render/pxy_model.h"
#include "platform/console/types.h"

constexpr s32 MAP_DATA_BUFFER_BYTES = 0x12000;
constexpr u32 MAP_PICTURE_BYTES = 4u << 20;
// Bytes of the alpha plane of a picture map start on this boundary after
// its JPEG.
constexpr u32 MAP_PICTURE_ALPHA_ALIGN = 64;
// `flags` bit of a record this pass hides (clear: shown).
constexpr u32 UWAMONO_HIDDEN = 0x4;

// What the map load keeps of the loaded map.
struct MapResource {
  u32 handle;           // the block it was loaded from; the map is gone when gameWork's handle differs
  PxyModel *model;      // null: none (or a picture map)
  TxyBlock *texture;    // null: none, or the texture was a picture
  u8 *picture;          // decoded 32-bit pixels of a picture map; null none
  u16 pictureWidth, pictureHeight;
  s16 backdropX, backdropY;  // the picture's pixel where the world origin shows; its centre at load
  u32 scriptData;       // console address of the script data (0 none)
  u32 scriptBytes;      // bytes of them the block holds
  u32 imageOffset;      // where the battle script image lies in them
};

extern "C" {
extern MapResource mapResource;

// The 54 map object resources of the field from the disc's "kelvorat\".
void mapObjectResourcesLoad(void);
// Makes `map` the current map; `reload` 1 frees the old one's blocks first
// (same id) and resets the records and effect handles.
void mapResourceSwitch(s32 map, s32 reload);
// The resource manager's callback for the map's set (its block's address).
void mapResourceLoadCallback(s32 index, u32 address, s32 state, s32 value);
// The frame's pass over the map objects.
void DispMapObject(void);
// The map and its objects drawn for the frame.
void mapObjectsDraw(void);
// A record's four tweens advanced; true when one ran.
bool mapObjectAdvanceTweens(UwamonoRecord *r);
// A record's transform fed to its effect record.
void mapObjectUpdateEffectTransform(UwamonoRecord *r);
// A picture map drawn for the frame.
void mapBackdropDraw(const MapResource *map);
void GameDefocusReset(void);
}

// The screen's window of a picture map.
constexpr s32 MAP_BACKDROP_W = 512, MAP_BACKDROP_H = 448;
// The picture's pixel shown at the screen's top-left corner when its pixel
// (anchorX, anchorY) is to show at screen (screenX, screenY): clamped to
// 0..width - 513 and 0..height - 448, so nothing past its edges shows.
void map_backdrop_scroll(s32 width, s32 height, s32 anchorX, s32 anchorY, s32 screenX, s32 screenY, s32 *x,
                         s32 *y);
// The window of the picture whose anchor shows at (screenX, screenY) into
// the buffer the draw sends; false without a picture.
bool map_backdrop_fill(const MapResource *map, s32 screenX, s32 screenY);
// The 512 x 448 pixels the last fill made (32-bit RGBA rows).
const u8 *map_backdrop_window(void);

// A state-2 record's matrix: parent's (or identity), position, angles in
// the order of its rotation-order byte (`rotateTurn`), pivot, scale.
void map_object_build_matrix(const UwamonoRecord &r, const ZglMatrix *parent, ZglMatrix *out);
// The number of map objects (entries of the map's object table).
s32 map_object_count(void);
// The map's tables back to none.
void map_reset_for_tests(void);
