/*
 * Loads a field map and keeps its objects moving and drawn. mapResourceSwitch asks for the map's
 * block, and mapResourceLoadCallback sorts the files its header points at into mapResource and the
 * game work. DispMapObject then steps the characters and objects, writing the world matrices and
 * hide masks that mapObjectsDraw uses to submit the models; a map with a picture is shown as a
 * scrolled backdrop instead. The steps share uwamonoRecords, mapResource and mapObjectTable, and
 * the last two hold only while map_current() finds the handle equal to gameWork.mapHandle.
 */
#include "game2/field/map.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <cstring>

#include "common/field/geometry.h"
#include "common/formats/jpeg.h"
#include "common/math/cur_matrix.h"
#include "common/math/matrix_stack.h"
#include "game2/effect/scheduler.h"
#include "game2/effect/sef_group.h"
#include "game2/effect/sef_start.h"
#include "game2/battle/entry.h"
#include "game2/engine/sound.h"
#include "game2/engine/camera.h"
#include "game2/engine/cd_read.h"
#include "game2/engine/render.h"
#include "game2/engine/studio.h"
#include "game2/field/char_lights.h"
#include "game2/field/enemy.h"
#include "game2/field/file_sets.h"
#include "game2/field/game_loop.h"
#include "game2/field/game_work.h"
#include "game2/field/ladder.h"
#include "game2/field/movie.h"
#include "game2/field/obj_collision.h"
#include "game2/field/resource.h"
#include "game2/field/undu.h"
#include "game2/field/uwamono_action.h"
#include "game2/field/uwamono_interact.h"
#include "game2/motion/zorv_actor.h"
#include "game2/render/culling.h"
#include "game2/render/defocus.h"
#include "game2/render/pxy.h"
#include "game2/render/pxy_submit.h"
#include "game2/render/transform.h"
#include "platform/console/log.h"

MapResource mapResource;

namespace {

constexpr const char *RESOURCE_FOLDER = "kelvorat\\";
constexpr const char *RESOURCE_TABLES[] = {"kowaremono.dat", "treasurebox.dat", "enemyorder.dat", "spline.dat"};
constexpr const char *RESOURCE_MODELS[] = {"Tra001",  "Tra002",  "Tra003",  "Tra004",  "Tre001",  "Tre002",  "Tre101",
                                           "Save_P",  "Save_P2", "Esm_P",   "Ret_P",   "Ret_P2",  "Item001", "Item002",
                                           "Item101", "Item102", "Item103", "Item003", "Item004", "Item005", "Item006",
                                           "Item007", "Item008", "Item009", "Item010"};
// Each model name stands for two files, .pxy and .txy: 4 tables and 25 models make 54 resources.
static_assert(std::size(RESOURCE_TABLES) + 2 * std::size(RESOURCE_MODELS) == MAP_OBJECT_RESOURCES);

constexpr s32 ENTRY_GROUP = 768;   // the ground data's group of entry points
constexpr u32 ENTRY_FIRST = 16;    // byte of the first entry
constexpr f32 GRAVITY = 0.02f, FALL_LIMIT = 1.5f;
constexpr f32 SAVE_TURN = 0.1f;    // radians a frame of kinds 7 and above
constexpr s32 SAVE_SOUND = 0x2000010;
constexpr s32 SAVE_EFFECT_HUMAN = 0x100C8032, SAVE_EFFECT_ROBOT = 0x100C8064;
constexpr f32 DEFAULT_EYE_DISTANCE = 8.0f;

GameWork &W() { return gameWork; }
bool paused() { return (W().flags & GAME_FLAG_PAUSE) != 0; }

template <class T>
T *at(u32 address) {
  // Addresses are passed about as 32-bit words, so what they point at must lie in the low 4 GB.
  return (T *)(uintptr_t)address;
}

// The bytes a file of the set may span: up to the next file the header
// places above it, or the block's end.
u32 file_extent(const u32 *header, u32 file, u32 block_end) {
  // With files at 0x1000, 0x1800 and 0x3000, the one at 0x1800 spans 0x1800 bytes. The header's
  // files need not be in order, so every word is compared.
  u32 end = block_end;
  for (s32 w = 0; w <= ZGL_MAP_BIN; ++w)
    if (header[w] > file && header[w] < end) end = header[w];
  return file < end ? end - file : 0;
}

// The picture's width and height from its frame header; false when none
// lies within `bytes`.
bool jpeg_size(const u8 *p, u32 bytes, u16 *w, u16 *h) {
  // Starts behind the two-byte start marker, which the caller has already checked.
  u32 i = 2;
  while (i + 4 <= bytes) {
    if (p[i] != 0xFF) return false;
    const u8 m = p[i + 1];
    // These markers stand alone, without a length field behind them.
    if (m == 0xD8 || m == 0x01 || (m >= 0xD0 && m <= 0xD7)) {
      i += 2;
      continue;
    }
    // The length is big-endian and counts its own two bytes: FF E0 00 10 is passed by moving on 18
    // bytes.
    const u32 len = (u32)p[i + 2] << 8 | p[i + 3];
    // Once the scan data starts no frame header can follow, and a length under 2 would not cover
    // its own field.
    if (m == 0xDA || len < 2) return false;
    if (m >= 0xC0 && m <= 0xC2) {
      if (i + 9 > bytes) return false;
      *h = (u16)(p[i + 5] << 8 | p[i + 6]);
      *w = (u16)(p[i + 7] << 8 | p[i + 8]);
      return true;
    }
    i += 2 + len;
  }
  return false;
}

// Step 2 of the load: a JPEG texture becomes the map's picture.
void load_picture(const u8 *data, u32 bytes) {
  u16 w = 0, h = 0;
  // The product is taken in 64 bits so that a large width and height cannot wrap round and pass
  // the test.
  if (!jpeg_size(data, bytes, &w, &h) || !w || !h || (u64)w * h * 4 > MAP_PICTURE_BYTES) {
    pc_log("field: the map's picture (%u bytes, %u x %u) does not fit %u bytes: no picture", (unsigned)bytes,
           (unsigned)w, (unsigned)h, (unsigned)MAP_PICTURE_BYTES);
    return;
  }
  const u32 buffer = GameResBufferAlloc((s32)MAP_PICTURE_BYTES);
  if (!buffer) {
    pc_log("field: no %u bytes free for the map's picture", (unsigned)MAP_PICTURE_BYTES);
    return;
  }
  sJpegInfo info = {};
  info.src = data;
  info.dst = at<u8>(buffer);
  info.result = bytes;
  info.width = w;
  info.height = h;
  if (zglJpegDecode(&info) != 0) {
    // mapResource.picture is still null here, so a failed decode leaves the map without a picture.
    GameResBlockFreeByBuffer(buffer);
    return;
  }
  mapResource.picture = at<u8>(buffer);
  mapResource.pictureWidth = info.width;
  mapResource.pictureHeight = info.height;
  // The world's origin is tied to the middle of the picture; map_backdrop_scroll uses this as its
  // anchor.
  mapResource.backdropX = (s16)(info.width / 2);
  mapResource.backdropY = (s16)(info.height / 2);
  const u32 pixels = (u32)info.width * info.height;
  // After the decode info.result is read as the end of the JPEG data, and the alpha plane follows
  // at the next aligned offset. The mask works only while MAP_PICTURE_ALPHA_ALIGN is a power of
  // two.
  const u32 alpha = (info.result + MAP_PICTURE_ALPHA_ALIGN - 1) & ~(MAP_PICTURE_ALPHA_ALIGN - 1);
  u8 *px = mapResource.picture;
  // The offset is tested first, since `bytes - alpha` would wrap if it lay past the end.
  if (info.result && alpha <= bytes && pixels <= bytes - alpha) {
    // Halved to the GS range, where 0x80 is full: 255 becomes 127 and 128 becomes 64.
    for (u32 i = 0; i < pixels; ++i) px[4 * i + 3] = (u8)((data[alpha + i] >> 1) & 0x7F);
  } else {
    pc_log("field: the map's picture has no alpha plane within its %u bytes: drawn opaque", (unsigned)bytes);
    for (u32 i = 0; i < pixels; ++i) px[4 * i + 3] = 0x80;
  }
}

// A set bit hides a part, so clearing shows it. Counts beyond the mask stop at its last word.
void clear_bits(u32 *mask, s32 count) {
  for (s32 i = 0; i < count && i < UWAMONO_HIDE_WORDS * 32; ++i) mask[i / 32] &= ~(1u << (i & 31));
}

void set_bit(u32 *mask, s32 bit, bool on) {
  // The unsigned compare also turns away negative numbers, such as a source of -1.
  if ((u32)bit >= (u32)UWAMONO_HIDE_WORDS * 32) return;
  if (on)
    mask[bit / 32] |= 1u << (bit & 31);
  else
    mask[bit / 32] &= ~(1u << (bit & 31));
}

// Step 7: the script data into the map data buffer, the battle script
// image pointer into it.
void copy_script_data() {
  // Cleared first, so that each early return below leaves no map script behind.
  W().scriptImage = 0;
  if (!mapResource.scriptData || !W().mapDataBuffer) return;
  const u32 n = mapResource.scriptBytes < (u32)MAP_DATA_BUFFER_BYTES ? mapResource.scriptBytes
                                                                      : (u32)MAP_DATA_BUFFER_BYTES;
  // A load may have placed the data in the buffer already; then there is nothing to move.
  if (mapResource.scriptData != W().mapDataBuffer)
    memmove(at<u8>(W().mapDataBuffer), at<u8>(mapResource.scriptData), n);
  // Measured against the clamped size, so the image always starts inside what was copied.
  if (mapResource.imageOffset >= n) {
    pc_log("field: the map's script image at %u lies outside its %u bytes of script data: no map script",
           (unsigned)mapResource.imageOffset, (unsigned)n);
    return;
  }
  W().scriptImage = W().mapDataBuffer + mapResource.imageOffset;
}

// Gives every light set the same start: one light pointing straight down, grey colours and a grey
// ambient. The load runs it each time, so values set for an earlier map do not carry over.
void light_defaults() {
  GameWork &w = W();
  for (u32 s = 0; s < GAME_WORK_LIGHT_SETS; ++s) {
    const f32 first[4] = {-0.0f, -1.0f, -0.0f, 1.0f}, other[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    memcpy(w.lightDirection[s][0], first, sizeof first);
    memcpy(w.lightDirection[s][1], other, sizeof other);
    memcpy(w.lightDirection[s][2], other, sizeof other);
    const f32 grey[4] = {0.5f, 0.5f, 0.5f, 1.0f}, extra[4] = {0.0f, 1.0f, 0.0f, 0.0f};
    for (auto &c : w.lightColour[s]) memcpy(c, grey, sizeof grey);
    memcpy(w.ambientColour[s], grey, sizeof grey);
    memcpy(w.extraLight[s], extra, sizeof extra);
    w.extraLightLevel[s] = 0.15f;
  }
}

// Until the game camera places its eye, the map is seen from straight ahead
// of the origin, down -z.
void default_view() {
  if (sCamera *cam = zglStudioGetCamera2(0)) {
    cam->shootPlace = {0.0f, 0.0f, DEFAULT_EYE_DISTANCE, 1.0f};
    cam->shootAngle = {0.0f, 0.0f, 0.0f, 0.0f};
  }
}

ZglVector sub(const ZglVector &a, const ZglVector &b) { return {a.x - b.x, a.y - b.y, a.z - b.z, 1.0f}; }

// The save points (kinds 7-9): the effect once per stay, the party once
// per entry.
struct SavePoint {
  // The index of the record being stood at, -1 for none. It is what keeps the restore from running
  // on each frame of a stay.
  s32 record = -1;
  void *effect = nullptr;
};
SavePoint savePoint;

void save_point(UwamonoRecord &r, s32 index) {
  const UwamonoRecord *p = uwamonoCurrentIndex >= 0 && uwamonoCurrentIndex < UWAMONO_RECORDS
                               ? &uwamonoRecords[uwamonoCurrentIndex]
                               : nullptr;
  if (!p) return;
  const ZglVector d = sub(p->position, r.position);
  // The reach is half the player's size class, measured in all three axes: a class of 2 gives a
  // reach of 1.0.
  const bool near = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) < p->sizeClass * 0.5f;
  if (near && savePoint.record != index) {
    savePoint.record = index;
    savePoint.effect = sefCreateEffectCf(p->sizeClass == UWAMONO_HUMAN_SIZE ? SAVE_EFFECT_HUMAN : SAVE_EFFECT_ROBOT,
                                         &r.position.x, nullptr);
    seTonePlay(SAVE_SOUND);
    battleSlotsRestoreAll();
    pc_log("field: the player stands at save point %d (kind %d): the party is restored", (int)r.key, (int)r.kind);
  } else if (!near && savePoint.record == index) {
    if (savePoint.effect) sefDeleteEffectCf(savePoint.effect);
    savePoint = {};
  }
}

void character_pass() {
  for (UwamonoRecord &r : uwamonoRecords) {
    if (r.state != UWAMONO_CHARACTER && r.state != UWAMONO_PERSISTENT) continue;
    ZorvActor *a = r.actor;
    if (!a) continue;
    Sound_FootStep(&r);
    if (!(r.flags & UWAMONO_HIDDEN)) uwamonoStartAreaBlend(&r);
    // Has to come before the tweens and ACT_updateEnemy, so that it holds the place the character
    // had at the start of this step.
    if (r.state == UWAMONO_CHARACTER) memcpy(a->prevPosition, a->position, sizeof a->prevPosition);
    // The record's pose is copied only while a move or turn tween runs; otherwise the actor keeps
    // its own position.
    if (mapObjectAdvanceTweens(&r)) {
      a->position[0] = r.position.x;
      a->position[1] = r.position.y;
      a->position[2] = r.position.z;
      a->position[3] = 1.0f;
      memcpy(a->rotation, &r.rotation, sizeof a->rotation);
    }
    memcpy(a->scale, &r.scale, sizeof a->scale);
    // Transparency is a percentage: 30 gives an alpha of 0.7.
    a->alpha = r.transparency != 0.0f ? (100.0f - r.transparency) / 100.0f : 1.0f;
    if (r.state == UWAMONO_CHARACTER) ACT_updateEnemy(&r);
    uwamonoLightBlendStep(&r);
  }
}

// Walks the records in index order. A child reads its parent's pose and matrix as they stand, so a
// parent with a lower index has already been stepped in this pass.
void object_pass() {
  for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
    UwamonoRecord &r = uwamonoRecords[i];
    if (!r.state) continue;
    const bool shown = !(r.flags & UWAMONO_HIDDEN);
    if (r.state == UWAMONO_EFFECT) {
      mapObjectUpdateEffectTransform(&r);
    } else if (r.state == UWAMONO_MAP_OBJECT) {
      // The source numbers a node of the object table, which may be missing or smaller on this
      // map; the mask is left alone then.
      if (r.source >= 0 && mapObjectTable && r.source < mapObjectTable->nodeCount)
        set_bit(mapSecondHideMask, r.source, !shown);
      const UwamonoRecord *parent =
          r.parent >= 0 && r.parent < UWAMONO_RECORDS ? &uwamonoRecords[r.parent] : nullptr;
      if (!paused()) {
        if (!parent) {
          mapObjectAdvanceTweens(&r);
          // Its own counter (a flight, a door's swing, a fall): up to its end, then idle.
          if (r.specialFrame >= 0) r.specialFrame = r.specialFrame < r.specialFrames ? r.specialFrame + 1 : -1;
        } else {
          // While it has a parent, its own tweens do not advance; its offset from the parent is
          // applied when the matrix is built.
          r.position = parent->position;
          r.rotation = parent->rotation;
        }
      }
      // Hidden objects get their matrix too; only the mask bit set above keeps them from being
      // drawn.
      uwamonoUpdateTransform(&r);
      map_object_build_matrix(r, parent ? &parent->worldMatrix : nullptr, &r.worldMatrix);
      // An entry of the object table keeps its own pose but for the
      // position the collision update wrote.
      if (r.matrixSource == &r.matrix) r.matrix = r.worldMatrix;
      // Turned after the matrix is built, so it shows on the next step. At 0.1 radians a full turn
      // takes about 63 frames.
      if (r.kind >= 7 && !paused()) r.rotation.y += SAVE_TURN;
      if (r.kind >= 7 && r.kind <= 9) save_point(r, i);
    } else if (r.state == UWAMONO_MAP_PART) {
      // Map parts belong to the main model and so use its mask, not the object table's.
      set_bit(mapMainHideMask, r.source, !shown);
    }
    if (r.actor) ZorvActorPushMatrix(r.actor);
  }
  // 5: reach towards the player, once the map is placed.
  const UwamonoRecord *player = uwamonoCurrentRecord();
  if (!(W().flags & GAME_FLAG_MAP_PLACING) && player && player->actor)
    for (s32 i = 0; i < UWAMONO_RECORDS; ++i) {
      const u8 state = uwamonoRecords[i].state;
      // The range test relies on the order of the state values. The player is left out, as it
      // cannot be in its own reach.
      if (state >= UWAMONO_CHARACTER && state <= UWAMONO_MAP_PART && i != uwamonoCurrentIndex)
        uwamonoUpdateInReach(player->actor, i);
    }
  // 6: the trigger points and the item pickups.
  uwamonoUpdatePoints();
  uwamonoUpdateItemPickups();
}

// Whether the loaded map is still the scene's: a scene's resource script
// forgets the map (and may give its block back) before the next loads.
bool map_current() {
  if (mapResource.handle && mapResource.handle == gameWork.mapHandle) return true;
  if (mapResource.handle) {
    // Only the pointers are dropped. No block is freed, since the map's memory may already have
    // been given back.
    mapResource = {};
    mapObjectTable = nullptr;
  }
  return false;
}

bool has_picture() {
  return map_current() && mapResource.picture && mapResource.pictureWidth && mapResource.pictureHeight;
}

// What the backdrop sends: the picture's window, read by the frame's DMA.
alignas(16) u8 backdropWindow[MAP_BACKDROP_W * MAP_BACKDROP_H * 4];

// The world origin on the screen through camera 0, in pixels; false when
// it lies behind the camera or there is none.
bool origin_on_screen(s32 *x, s32 *y) {
  const sCamera *camera = zglStudioGetCamera2(0);
  if (!camera) return false;
  constexpr s32 X0 = 0x7000 / 16, Y0 = 0x7200 / 16;  // the screen's corner in GS pixels
  const ZglVector origin = {0.0f, 0.0f, 0.0f, 1.0f};
  s32 v[4];
  _CurMatrixSet(&camera->clipMatrix);
  _CurSetViewScaleTrans(&camera->viewportScale, &camera->viewportOffset);
  // `x` and `y` are left untouched on failure, so the caller's defaults stay in force.
  if (_CurRotTransPersClipScreen(v, &origin) != 0) return false;
  *x = (v[0] >> 4) - X0;
  *y = (v[1] >> 4) - Y0;
  return true;
}

// Frame 0 and the last frame are both shown, so 10 frames take 11 calls, after which the counter
// is -1 for idle.
void tween_vector(ZglVector *v, const ZglVector &from, const ZglVector &to, s16 *frame, s16 frames) {
  Get_MiddlePoint(&from, &to, *frame, frames, v);
  ++*frame;
  if (*frame > frames) *frame = -1;
}

}  // namespace

extern "C" {

void mapObjectResourcesLoad(void) {
  s32 loaded = 0;
  for (s32 i = 0; i < MAP_OBJECT_RESOURCES; ++i) {
    char path[ZGL_CD_PATH_BYTES];
    const s32 t = (s32)std::size(RESOURCE_TABLES);
    if (i < t)
      snprintf(path, sizeof path, "%s%s", RESOURCE_FOLDER, RESOURCE_TABLES[i]);
    else
      snprintf(path, sizeof path, "%s%s%s", RESOURCE_FOLDER, RESOURCE_MODELS[(i - t) / 2], (i - t) % 2 ? ".txy" : ".pxy");
    // Cleared before the load, so a file that is absent or fails leaves a null entry of 0 bytes.
    mapObjectResources[i] = nullptr;
    mapObjectResourceBytes[i] = 0;
    const s32 file = zglCdGetFileSize(path);
    u32 address = 0;
    s32 size = 0;
    if (file > 0 && GameResLoadName(path, &address, &size, nullptr) != -1 && address) {
      mapObjectResources[i] = at<void>(address);
      // The block is larger than the file by its name key, so the size given out is the smaller of
      // the file's and the room left, and never below 0.
      const s32 room = size - GAME_RES_NAME_KEY;
      mapObjectResourceBytes[i] = (u32)(file < room ? file : room > 0 ? room : 0);
      ++loaded;
    }
    zglCdWaitIdle();
  }
  pc_log("field: map object resources: %d of %d on the disc", (int)loaded, (int)MAP_OBJECT_RESOURCES);
}

// Changes the map in use; a negative `map` only gives the old one back. With `reload` 1 the
// records and effect handles are reset as well.
void mapResourceSwitch(s32 map, s32 reload) {
  const s32 old = W().mapResourceId;
  if (reload == 1) {
    // A reload of the same map gives its blocks back first; the free after the load skips it
    // because the ids are equal.
    if (map == old) GameResBlockFreeByOwner(old & 0xFFFFFF);
    uwamonoResetRecords(-1, 1);
    sefResetHandleSlots();
  }
  // Set before the load, since the callback names this id in its messages.
  W().mapResourceId = map;
  // Tried a frame at a time while the disc is busy, within a bound.
  u32 handle = 0;
  if (map >= 0 && game_res_load_id_waiting(map, &handle, nullptr, mapResourceLoadCallback) < 0)
    pc_log("field: map %#x could not be loaded: no map", (unsigned)map);
  // The old map goes only after the load call has returned, and only when another map took its
  // place.
  if (map != old && old > 0) GameResBlockFreeByOwner(old & 0xFFFFFF);
}

// Turns a loaded block into the current map. Everything is reset first, so a block that is refused
// leaves no map rather than parts of the last one.
void mapResourceLoadCallback(s32 index, u32 address, s32, s32) {
  mapResource = {};
  mapObjectTable = nullptr;
  // The index is taken only if its block really starts at this address; otherwise the block is
  // looked up by address.
  const s32 b = index > 0 && index < GAME_RES_BLOCKS && gameResBlockTable[index].address == address
                    ? index
                    : GameResBlockFindByBuffer(address);
  if (!address || b <= 0 || gameResBlockTable[b].size < ZGL_SET_HEADER) {
    pc_log("field: a map at %#x in no resource block: not loaded", (unsigned)address);
    return;
  }
  const u32 end = gameResBlockTable[b].address + (u32)gameResBlockTable[b].size;
  const u32 *h = at<u32>(address);
  // Header words are addresses inside the block, or 0.
  auto inside = [&](u32 a) { return a >= address + ZGL_SET_HEADER && a < end ? a : 0u; };
  // Both handles get the same address, which is what map_current() compares from now on.
  W().mapHandle = address;
  mapResource.handle = address;
  // 1. The model, its culling volumes and its parts shown; its object table.
  if (const u32 m = inside(h[ZGL_SET_PXY]); m && pxy_model_check(at<PxyModel>(m))) {
    mapResource.model = at<PxyModel>(m);
    zglCullingMapSet(mapResource.model);
    clear_bits(mapMainHideMask, mapResource.model->partCount);
    // The object table is a second model, placed relative to the first one; it is checked
    // separately and may be missing while the map still draws.
    if (const u32 o = mapResource.model->secondModelOffset) {
      PxyModel *table = at<PxyModel>(m + o);
      if (pxy_model_check(table)) {
        mapObjectTable = table;
        clear_bits(mapSecondHideMask, table->partCount);
      }
    }
  } else if (h[ZGL_SET_PXY]) {
    pc_log("field: map %#x: its model fails its checks: not drawn", (unsigned)W().mapResourceId);
  }
  // 2. A picture instead of a texture.
  if (const u32 t = inside(h[ZGL_SET_TXY])) {
    const u8 *p = at<u8>(t);
    const u32 bytes = file_extent(h, t, end);
    // The first four bytes tell a JPEG from a texture block. Fewer than four bytes are not looked
    // into.
    if (bytes >= 4 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF && p[3] == 0xE0)
      load_picture(p, bytes);
    else
      mapResource.texture = at<TxyBlock>(t);
  }
  // 3. The ground and its entry points.
  if (const u32 g = inside(h[ZGL_MAP_ID])) {
    mapLoadBlock(at<void>(g), file_extent(h, g, end));
    // The group starts with the entry count as a 16-bit value, and the entries themselves follow
    // at byte 16.
    const u8 *entries = (const u8 *)UnduDataGetHeader(ENTRY_GROUP, -1);
    uwamonoEntryCountPtr = entries ? (const u16 *)entries : nullptr;
    uwamonoEntries = entries ? (const UwamonoEntry *)(entries + ENTRY_FIRST) : nullptr;
  } else {
    // The last map's ground is dropped, and the entry pointers with it, as they would point into
    // its data.
    mapLoadBlock(nullptr, 0);
    uwamonoEntries = nullptr;
    uwamonoEntryCountPtr = nullptr;
  }
  // 4, 5, 6.
  W().flags |= GAME_FLAG_MAP_LOADED | GAME_FLAG_MAP_PLACING;
  W().gravity.current = GRAVITY;
  W().fallLimit.current = FALL_LIMIT;
  // With a battle request pending, the fog and the ladders are left as they are.
  if (W().battleRequest == -1) {
    for (f32 &f : W().fogDistance) f = 0.0f;
    ladderInitTable();
  }
  sefKillEffect(-1);
  // 7. The script data: where the set placed them and how far they reach.
  if (const u32 s = h[ZGL_MAP_BIN]; s && (s == W().mapDataBuffer || inside(s))) {
    mapResource.scriptData = s;
    // The data and the image (the library read behind them) up to the
    // set's next file, or the whole buffer a synchronous load read them to.
    mapResource.scriptBytes = s == W().mapDataBuffer ? (u32)MAP_DATA_BUFFER_BYTES : file_extent(h, s, end);
    mapResource.imageOffset = h[ZGL_MAP_BIN_SIZE];
  }
  // Needs the address, size and image offset set just above.
  copy_script_data();
  // 8, 9.
  light_defaults();
  for (UwamonoRecord &r : uwamonoRecords) r.elevatorLink.elevator = -1;
  default_view();
  if (mapResource.model)
    pc_log("field: map %#x loaded: model %.31s (%d parts), %d map objects%s", (unsigned)W().mapResourceId,
           mapResource.model->name, (int)mapResource.model->partCount, (int)map_object_count(),
           has_picture() ? ", a picture" : "");
  else
    pc_log("field: map %#x loaded: no model, %d map objects%s", (unsigned)W().mapResourceId, (int)map_object_count(),
           has_picture() ? ", a picture" : "");
}

void GameDefocusReset(void) { GameDefocusSet(0, 0, nullptr); }

// Steps the running tweens of one record; a counter below 0 is idle. The result covers moves and
// turns only, as character_pass uses it to decide whether to overwrite the actor's pose.
bool mapObjectAdvanceTweens(UwamonoRecord *r) {
  // A pause freezes the counters, so tweens go on from the same frame afterwards.
  if (paused()) return false;
  bool moved = false;
  if (r->moveFrame >= 0) {
    moved = true;
    tween_vector(&r->position, r->moveFrom, r->moveTo, &r->moveFrame, r->moveFrames);
    // The end motion starts in the same step that reaches the target; a negative number means
    // none.
    if (r->moveFrame < 0 && r->moveEndMotion >= 0 && r->actor) ZorvActorSetMode(r->actor, r->moveEndMotion);
  }
  if (r->rotateFrame >= 0) {
    moved = true;
    tween_vector(&r->rotation, r->rotateFrom, r->rotateTo, &r->rotateFrame, r->rotateFrames);
  }
  if (r->scaleFrame >= 0) {
    tween_vector(&r->scale, r->scaleFrom, r->scaleTo, &r->scaleFrame, r->scaleFrames);
  }
  if (r->fadeFrame >= 0) {
    // A fade of 0 frames goes straight to its end. From 0 to 100 in 4 frames, frame 1 gives 25.
    const f32 t = r->fadeFrames > 0 ? (f32)r->fadeFrame / r->fadeFrames : 1.0f;
    r->transparency = r->fadeFrom + (r->fadeTo - r->fadeFrom) * t;
    if (++r->fadeFrame > r->fadeFrames) r->fadeFrame = -1;
  }
  return moved;
}

void mapObjectUpdateEffectTransform(UwamonoRecord *r) {
  if (!r->effect) return;
  if (!paused()) {
    // An attached effect follows its parent's position and rotation, each with an offset added
    // axis by axis; its own tweens advance only without a parent.
    const UwamonoRecord *p = r->parent >= 0 && r->parent < UWAMONO_RECORDS ? &uwamonoRecords[r->parent] : nullptr;
    if (p) {
      r->position = {p->position.x + r->parentOffset[0], p->position.y + r->parentOffset[1],
                     p->position.z + r->parentOffset[2], 1.0f};
      r->rotation = {p->rotation.x + r->parentRotationOffset[0], p->rotation.y + r->parentRotationOffset[1],
                     p->rotation.z + r->parentRotationOffset[2], 1.0f};
    } else {
      mapObjectAdvanceTweens(r);
    }
  }
  // The effect records' pose and visibility come with the effect engine.
  PC_STUB("field", "mapObjectUpdateEffectTransform: the effect record keeps its pose");
}

void DispMapObject(void) {
  GameWork &w = W();
  // The load sets both flags. The first call clears LOADED and the second PLACING, so the reach
  // test in object_pass is skipped on the first call and runs from the second.
  if (w.flags & GAME_FLAG_MAP_PLACING) {
    if (w.flags & GAME_FLAG_MAP_LOADED)
      w.flags &= ~GAME_FLAG_MAP_LOADED;
    else
      w.flags &= ~GAME_FLAG_MAP_PLACING;
  }
  // Characters are stepped whether or not a map is there.
  character_pass();
  // Without both model and texture only a picture map goes on: its effects and actor matrices are
  // updated, and the backdrop takes the place of the object pass.
  if (!map_current() || !mapResource.model || !mapResource.texture) {
    if (!has_picture()) return;
    for (UwamonoRecord &r : uwamonoRecords)
      if (r.state == UWAMONO_EFFECT) mapObjectUpdateEffectTransform(&r);
    for (UwamonoRecord &r : uwamonoRecords)
      if (r.actor) ZorvActorPushMatrix(r.actor);
    mapBackdropDraw(&mapResource);
    return;
  }
  object_pass();
}

void mapObjectsDraw(void) {
  GameWork &w = W();
  // Also draws nothing once another scene has been asked for.
  if (!map_current() || !mapResource.model || has_picture() || w.nextSceneId != -1) return;
  // The load clears the distances when no battle is requested, so fog is then set only after
  // something gives the first two a value.
  if (w.fogDistance[0] != 0.0f && w.fogDistance[1] != 0.0f) {
    nmlModelSetFogDist(w.fogDistance[0], w.fogDistance[1], w.fogDistance[2], w.fogDistance[3]);
    nmlModelSetFogCol(w.fogColour[0], w.fogColour[1], w.fogColour[2], 1.0f);
  }
  ZglMatrix unit;
  zglMatrixUnit(&unit);
  nmlModelSetDrawMatrix(&unit);
  nmlModelSetModel(0);
  // Set again before each of the two models, since the main model and the object table number
  // their parts separately.
  pxySetHideMask(mapMainHideMask);
  if (mapResource.texture) nmlModelSetTexture(mapResource.texture);
  pxySetColorScale(w.mapColour[0], w.mapColour[1], w.mapColour[2], 1.0f);
  pxySubmitModel(mapResource.model);
  if (!mapObjectTable) return;
  nmlModelSetDrawMatrix(&unit);
  nmlModelSetModel(0);
  nmlModelSetParent(mapResource.model);
  pxySetHideMask(mapSecondHideMask);
  if (mapResource.texture) nmlModelSetTexture(mapResource.texture);
  pxySetColorScale(w.mapColour[0], w.mapColour[1], w.mapColour[2], 1.0f);
  pxySubmitModel(mapObjectTable);
}

void mapBackdropDraw(const MapResource *map) {
  // Until a camera shows the origin, it sits at the screen's centre.
  s32 x = MAP_BACKDROP_W / 2, y = MAP_BACKDROP_H / 2;
  origin_on_screen(&x, &y);
  // The origin's place on the screen decides which part of the picture is copied, so the backdrop
  // scrolls with the camera.
  if (map_backdrop_fill(map, x, y)) DrawImage(backdropWindow);
}

}  // extern "C"

void map_backdrop_scroll(s32 width, s32 height, s32 anchorX, s32 anchorY, s32 screenX, s32 screenY, s32 *x,
                         s32 *y) {
  // A picture smaller than the screen gives a limit below 0, and the result is then 0, so the
  // window never starts outside the picture.
  auto clamp = [](s32 v, s32 hi) { return v > hi ? (hi > 0 ? hi : 0) : v < 0 ? 0 : v; };
  *x = clamp(anchorX - screenX, width - (MAP_BACKDROP_W + 1));
  *y = clamp(anchorY - screenY, height - MAP_BACKDROP_H);
}

bool map_backdrop_fill(const MapResource *map, s32 screenX, s32 screenY) {
  if (!map || !map->picture || !map->pictureWidth || !map->pictureHeight) return false;
  const s32 w = map->pictureWidth, h = map->pictureHeight;
  s32 sx = 0, sy = 0;
  map_backdrop_scroll(w, h, map->backdropX, map->backdropY, screenX, screenY, &sx, &sy);
  // Only as many columns and rows as the picture still has from the start point, so the copy stays
  // within it.
  const s32 cols = w - sx < MAP_BACKDROP_W ? w - sx : MAP_BACKDROP_W;
  const s32 rows = h - sy < MAP_BACKDROP_H ? h - sy : MAP_BACKDROP_H;
  // A picture smaller than the screen leaves the rest black.
  if (cols < MAP_BACKDROP_W || rows < MAP_BACKDROP_H) memset(backdropWindow, 0, sizeof backdropWindow);
  for (s32 r = 0; r < rows; ++r)
    memcpy(backdropWindow + (size_t)r * MAP_BACKDROP_W * 4, map->picture + ((size_t)(sy + r) * w + sx) * 4,
           (size_t)cols * 4);
  return true;
}

const u8 *map_backdrop_window(void) { return backdropWindow; }

// Puts the start matrix, the place, the turns, the pivot shift and the scale onto the matrix stack
// in this order; changing the order changes the result. What the stack's current matrix held
// before is replaced.
void map_object_build_matrix(const UwamonoRecord &r, const ZglMatrix *parent, ZglMatrix *out) {
  if (parent)
    zglMatrixStackLoad(parent);
  else
    zglMatrixStackUnit();
  // A child is placed by its offset from the parent, not by its position, which object_pass filled
  // with the parent's own.
  const ZglVector t = r.parent >= 0 ? ZglVector{r.parentOffset[0], r.parentOffset[1], r.parentOffset[2], 1.0f}
                                    : ZglVector{r.position.x, r.position.y, r.position.z, 1.0f};
  zglMatrixStackTrans(&t);
  const f32 x = r.rotation.x, y = r.rotation.y, z = r.rotation.z;
  // Turns about different axes do not commute, so the record names their order; 0 and unknown
  // values turn x, y, z.
  switch (r.rotateTurn) {
    case 1: zglMatrixStackRotX(x), zglMatrixStackRotZ(z), zglMatrixStackRotY(y); break;
    case 2: zglMatrixStackRotY(y), zglMatrixStackRotX(x), zglMatrixStackRotZ(z); break;
    case 3: zglMatrixStackRotY(y), zglMatrixStackRotZ(z), zglMatrixStackRotX(x); break;
    case 4: zglMatrixStackRotZ(z), zglMatrixStackRotX(x), zglMatrixStackRotY(y); break;
    case 5: zglMatrixStackRotZ(z), zglMatrixStackRotY(y), zglMatrixStackRotX(x); break;
    default: zglMatrixStackRotX(x), zglMatrixStackRotY(y), zglMatrixStackRotZ(z); break;
  }
  const ZglVector pivot = {-r.pivotOffset.x, -r.pivotOffset.y, -r.pivotOffset.z, 1.0f};
  zglMatrixStackTrans(&pivot);
  zglMatrixStackScale(&r.scale);
  zglMatrixStackSave(out);
}

s32 map_object_count(void) {
  // A stale map counts as none, as its table may point into memory that has been given back.
  if (mapResource.handle && !map_current()) return 0;
  return mapObjectTable ? mapObjectTable->nodeCount : 0;
}

// Only forgets the state: no block is freed and a running save effect is not deleted.
void map_reset_for_tests(void) {
  mapResource = {};
  mapObjectTable = nullptr;
  savePoint = {};
}
