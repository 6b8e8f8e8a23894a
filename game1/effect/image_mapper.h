// Effect files and image mappers: the chunk chain every effect resource
// arrives in, and the 40 mappers that index a loaded file's images,
// palettes, scripts and models, give each image and palette its place in
// GS memory and upload them into the frame packet.
#pragma once
#include <cstddef>

#include "common/effect/effect_chunk.h"
#include "platform/console/types.h"

// Item kinds.
enum : u16 { SV_ITEM_PALETTE = 3, SV_ITEM_IMAGE = 4, SV_ITEM_SCRIPT = 5, SV_ITEM_MODEL = 6 };
constexpr u16 SV_MODEL_ID = 0x2000;  // set in a model item's id

struct sImageItem {
  const void *data;  // the chunk's payload
  u32 used;
  u16 kind;
  u16 id;
  u16 tbp;  // GS word address / 64
  u16 depth;
  u16 bufferWidth;
  u16 width;
  u16 height;
  u16 widthLog2;
  u16 heightLog2;
  const char *name;  // the chunk's name field
};
static_assert(sizeof(sImageItem) == 32);
static_assert(offsetof(sImageItem, tbp) == 12);
static_assert(offsetof(sImageItem, name) == 28);

constexpr int SV_ITEMS = 256;
constexpr int SV_MAPPERS = 40;
constexpr u32 GS_MEMORY_WORDS = 0x100000;

struct sImageList {
  u32 word0;      // cleared with the list
  u32 areaStart;  // GS word address
  u32 areaSize;   // words (placement does not check it)
  u32 nextWord;
  s16 ownerId;
  s16 dataKey;
  s16 loaded;
  u16 reserved;
  sImageItem item[SV_ITEMS];
};
static_assert(offsetof(sImageList, ownerId) == 16);
static_assert(offsetof(sImageList, item) == 24);
static_assert(sizeof(sImageList) == 24 + SV_ITEMS * sizeof(sImageItem));

// Per mapper, for the drawing passes: 3D lines drawn in the normal pass, 2D lines met.
struct sImageLineCount {
  u32 lines3D;
  u32 lines2D;
};

// Texture parameters of a common-pack picture.
struct sImagePrm {
  u64 tex0;
  f32 width;  // world size at 100 pixels a unit
  f32 height;
};
static_assert(sizeof(sImagePrm) == 16);

extern "C" {
extern sImageList _imageMapper[SV_MAPPERS];
extern sImageLineCount _imageLineCount[SV_MAPPERS];
extern sImageList _imageList;

void svInitImageMapper(void);
// Maps the chain at *first (in effect memory) into the mapper; the kind
// the walk stopped at, or -1 when the data are not in effect memory.
s32 svAddImageMapper(s32 mapper, s32 ownerId, void **first, s32 dataKey);
s32 svImageListAlloc(sImageList *list);
s32 svAddImage(sImageList *list, const EffectChunk *chunk);
s32 svGetSizeBit(s32 value);
void svImageListDestroy(sImageList *list);
void svDeleteImageMapper(s32 mapper);
void svDeleteImageMapperID(s32 id);
void svDeleteImageMapperData(s32 key);
void svLoadTexture(const sImageItem *item);
void svLoadClut(const sImageItem *item);
s32 svLoadImageList(sImageList *list);
void svLoadMapperList(void);
sImageItem *svGetResFromName(const char *name);
sImagePrm *svGetPrmFromName(const char *name, sImagePrm *out);
sImageItem *svGetImageListItem(s32 mapper, s32 selector);
sImageItem *svGetScript(s32 eftNo);
// Loads an effect's file for battle use: 14, a field effect as the field
// loader answers (srsFileLoadCf), or -1.
s32 svFileLoadScript(s32 pass, s32 eftNo);
void svImageListCreate(void);
sImageItem *svGetImageItem(s32 index);
}

// The GS TEX0 of an image item with its palette item (null: none).
u64 sv_item_tex0(const sImageItem *image, const sImageItem *clut);
