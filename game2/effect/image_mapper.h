// Image mappers: the index of one loaded effect file each (its images,
// palettes, models and scripts), with the GS memory every image and palette
// goes to when the mapper is selected for drawing. Mapper 0 holds the
// default pack, 1-8 the pack records, 9-56 the effect slots; all but mapper
// 0 share one region of GS memory, so only the selected one is resident.
#pragma once
#include "common/effect/effect_chunk.h"
#include "platform/console/types.h"

constexpr s32 SV_MAPPERS = 57;
constexpr s32 SV_IMAGE_LISTS = SV_MAPPERS;
constexpr s32 SV_ITEMS = 256;
constexpr u32 SV_DEFAULT_BASE = 0xE0000, SV_SHARED_BASE = 0xF0000, SV_REGION_WORDS = 0x10000;
// Mapper tags the records are built with.
constexpr s16 SV_TAG_DEFAULT = 3000, SV_TAG_PACK = 2000, SV_TAG_SLOT = 3600;

enum : u16 { SV_ITEM_PALETTE = 3, SV_ITEM_IMAGE = 4, SV_ITEM_SCRIPT = 5, SV_ITEM_MODEL = 6 };
constexpr u16 SV_MODEL_ID = 0x2000;  // set in a model item's id

struct EffectImageItem {
  const u8 *data;  // the record's data: record + 64 (kind 10: + 192)
  u32 bytes;       // of those data inside the loaded file (what an upload may send)
  u32 inUse;
  u16 kind;
  u16 id;
  u16 spare;
  u16 block;  // GS block address (word / 64)
  u16 depth;
  u16 rowSize;
  u16 width;
  u16 height;
  u16 widthExp;
  u16 heightExp;
  const char *name;  // the record's name field (44 bytes, maybe unterminated)
};

struct EffectImageMapper {
  u32 first;
  u32 base;      // GS word address of the region
  u32 capacity;  // words of the region
  u32 cursor;    // next free GS word
  u32 match;
  s16 prefix;
  s16 tag;
  s16 builds;
  const char *label;  // the file it was built from, for the log
  EffectImageItem items[SV_ITEMS];
};

// Texture parameters of a named image (tex0, world size) or model (data).
struct EffectTexPrm {
  u64 tex0;
  f32 width, height;
  const void *model;
  const void *texture;
};
static_assert(sizeof(EffectTexPrm) == 24 || sizeof(void *) != 4);

extern "C" {
extern EffectImageMapper _imageMapper[SV_MAPPERS];
extern s32 svActiveMapperIndex, svRequestedMapperIndex;
// The mapper forced last (-1 before any) and the forced uploads made.
extern s32 svImageMapperCurrent;
extern u32 svImageMapperLoads;

void svInitImageMapper(void);
// Builds `mapper` from the chain of `bytes` at `first` (file `label` in the
// log): the kind the walk ended at, -1 for no such mapper or no data.
s32 svAddImageMapper(s32 mapper, s32 prefix, const void *first, u32 bytes, s32 tag, const char *label);
void svDeleteImageMapper(s32 mapper);
void svImageListDestroy(EffectImageMapper *list);
void svDeleteImageMapperID(s32 value);
void svDeleteImageMapperData(s32 value);
void svDeleteImageMapperByDimensions(s32 value);
s32 svImageListAlloc(EffectImageMapper *list);
// One item of a chunk of the list's file; its number, or -1 (list full, or
// an image or palette the region has no room for: logged).
s32 svAddImage(EffectImageMapper *list, const EffectChunk *chunk);
s32 svAddClut(EffectImageMapper *list, const EffectChunk *chunk);
s32 svAddModel(EffectImageMapper *list, const EffectChunk *chunk);
s32 svAddScript(EffectImageMapper *list, const EffectChunk *chunk);
s32 svAddScript2(EffectImageMapper *list, const EffectChunk *chunk);
EffectImageMapper *svGetTypeList(s32 mapper);
EffectImageItem *svGetImageListItem(s32 mapper, s32 key);
EffectImageItem *svGetImageListItemSub(s32 mapper, s32 key);
EffectImageItem *svGetResFromName(const char *name, s32 mapper);
EffectTexPrm *svGetPrmFromName(const char *name, s32 mapper, EffectTexPrm *out);
EffectImageItem *svGetScript(s32 key);
s32 svGetSizeBit(s32 value);
s32 svGetTexturePageCount(s32 psm, s32 width, s32 height);
s32 svGetTextureBufferWidth(s32 psm, s32 width);
void svLoadTexture(const EffectImageItem *item);
void svLoadClut(const EffectImageItem *item);
s32 svLoadImageList(EffectImageMapper *list);
void svRefMapperPacket(void);
void svSelectImageMapper(s32 mapper);
// `first_frame_flags`: the line's first-frame flags (bit 13: the default pack).
void svSelectImageMapperForItem(s32 record_pass, u32 first_frame_flags);
void svForceImageMapper(s32 mapper);
}
