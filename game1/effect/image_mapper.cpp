// Image mappers over loaded effect files. Mapping is one walk of the chunk
// chain without copying: items point into the file, and each image and
// palette gets the next words of its mapper's GS area. Areas overlap by
// design (what shares GS memory is decided by what is loaded together), so
// only the end of GS memory bounds a placement.
#include "game1/effect/image_mapper.h"

#include <cstdio>
#include <cstring>

#include "game1/effect/effect_internal.h"
#include "game1/effect/effect_mem.h"
#include "game1/effect/effect_res.h"
#include "game1/effect/sef.h"
#include "common/screen/gs_reg.h"
#include "game1/engine/packet.h"
#include "platform/console/log.h"
#include "platform/console/vif1_packet.h"

namespace {

// Units are 32-bit GS words, the same as sImageList::nextWord, so a start plus a size gives the
// word after the area: 0xE0000 + 0x6000 = 0xE6000, where the second pack begins.
struct Area {
  u32 start, size;  // GS words
};
// Indexed by mapper number, so the row order must match the SRS_SLOT_ values. The field rows reach
// 0xE8000 + 0x20000 = 0x108000, past GS_MEMORY_WORDS; the limit that holds while placing is the
// one in fits_gs, not the size given here.
const Area AREAS[SV_MAPPERS] = {
    {0xE0000, 0x6000},  // common pack
    {0xE6000, 0x2000},  // a second shared pack
    {0xE8000, 0x4000},  // first character slot
    {0xED500, 0x4000},
    {0xF2A00, 0x4000},
    {0xEC000, 0x4000},  // second character slot
    {0xF1500, 0x4000},
    {0xF6A00, 0x4000},
    {0xF0000, 0x4000},  // third character slot
    {0xF5500, 0x4000},
    {0xFAA00, 0x4000},
    {0xF4000, 0x4000},  // the enemies
    {0xF8000, 0x4000},
    {0xFC000, 0x4000},
    {0xE8000, 0x10000},  // the battle effect file
    {0xE8000, 0x20000},  // field common pack
    // 16-39: field and cut-scene effect files.
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
    {0xE8000, 0x20000},
};

constexpr u32 PSMT8 = 0x13, PSMT4 = 0x14;

struct MapperState {
  bool gsTold;  // the walk under way has said that GS memory is full
};
// At file scope because map_chunk receives just the list. walk clears it, so a call of svAddImage
// outside a walk still sees the flag the last walk left.
MapperState mst;

sImageList *mapper_at(s32 index) { return index >= 0 && index < SV_MAPPERS ? &_imageMapper[index] : nullptr; }

const u8 *payload(const EffectChunk *c, u32 offset) { return (const u8 *)c + offset; }

// Whether `words` more fit below the end of GS memory; the first refusal of
// a walk is said.
bool fits_gs(sImageList *l, u64 words, const EffectChunk *c) {
  // Ending exactly on the limit is allowed: 0xFC000 + 0x4000 = 0x100000 passes. The sum is made in
  // 64 bits and cannot wrap for a huge count. A refusal does not end the walk, so a smaller chunk
  // further on may still be placed.
  if (l->nextWord + words <= GS_MEMORY_WORDS) return true;
  if (!mst.gsTold) {
    mst.gsTold = true;
    pc_log("effect: %.44s (%llu words from word %#x) passes the end of GS memory: skipped", c->name,
           (unsigned long long)words, l->nextWord);
  }
  return false;
}

// Claims the first free item and returns null when all SV_ITEMS are in use. The data and name
// pointers lead into the file itself, so the file must stay in memory for as long as the item is
// used.
sImageItem *take(sImageList *l, const EffectChunk *c, u16 kind, u32 data_offset) {
  const s32 i = svImageListAlloc(l);
  if (i < 0) return nullptr;
  sImageItem &it = l->item[i];
  // A destroyed list clears just the used marks, so the old shape and address fields have to be
  // wiped before the item is filled again.
  it = sImageItem{};
  it.data = payload(c, data_offset);
  it.used = 1;
  it.kind = kind;
  it.id = c->id;
  it.name = c->name;
  return &it;
}

void take_shape(sImageItem *it, const EffectChunk *c) {
  it->width = c->width;
  it->height = c->height;
  it->depth = c->depth;
  it->widthLog2 = (u16)svGetSizeBit(c->width);
  it->heightLog2 = (u16)svGetSizeBit(c->height);
}

// Places a palette of 256 words for 8-bit images or 128 for the others. Both are multiples of 64,
// so a palette leaves the alignment of nextWord as it found it.
void add_palette(sImageList *l, const EffectChunk *c) {
  const u32 words = c->depth == 8 ? 256 : 128;
  // Both tests come before take, which therefore cannot return null here, and a palette that does
  // not fit uses up no item.
  if (svImageListAlloc(l) < 0 || !fits_gs(l, words, c)) return;
  sImageItem *it = take(l, c, SV_ITEM_PALETTE, EFFECT_CHUNK_HEADER);
  take_shape(it, c);
  it->bufferWidth = (u16)(c->width * 4);
  // GS base pointers count blocks of 64 words: word 0xE8000 becomes 0x3A00. The end of GS memory
  // gives 0x4000, so the value always fits in 16 bits.
  it->tbp = (u16)(l->nextWord / 64);
  l->nextWord += words;
}

void map_chunk(void *list, const EffectChunk *c) {
  sImageList *l = (sImageList *)list;
  switch (c->kind) {
    case EFFECT_CHUNK_PALETTE:
      add_palette(l, c);
      break;
    case EFFECT_CHUNK_IMAGE:
    case EFFECT_CHUNK_IMAGE2:
      svAddImage(l, c);
      break;
    case EFFECT_CHUNK_SCRIPT:
      take(l, c, SV_ITEM_SCRIPT, EFFECT_CHUNK_HEADER);
      break;
    // The extended script header is longer, so the payload starts further in; the item kind is the
    // same, and readers of the item need not tell the two apart.
    case EFFECT_CHUNK_SCRIPT_EX:
      take(l, c, SV_ITEM_SCRIPT, EFFECT_CHUNK_HEADER_EX);
      break;
    default:
      // Any kind not named above is indexed as a model. The extra bit sets its id apart from the
      // other items: 5 becomes 0x2005, while the low byte that svGetImageListItem compares stays
      // 5.
      if (sImageItem *it = take(l, c, SV_ITEM_MODEL, EFFECT_CHUNK_HEADER)) it->id = (u16)(c->id | SV_MODEL_ID);
      break;
  }
}

s32 walk(sImageList *l, s32 index, const u8 *data, u32 bytes) {
  mst.gsTold = false;
  char label[24];
  snprintf(label, sizeof label, "mapper %d", index);
  return zgl_effect_chunk_walk(data, bytes, label, map_chunk, l);
}

// Compares the whole name, so a stored name that merely begins with `name` does not match. strnlen
// keeps the read inside the field when it has no terminator, and a name as long as the field or
// longer is refused.
bool same_name(const char *field, const char *name) {
  const size_t n = strlen(name);
  return n < sizeof EffectChunk{}.name && strnlen(field, sizeof EffectChunk{}.name) == n && memcmp(field, name, n) == 0;
}

EffectUploadRoom frame_room() {
  ZglPacket *p = zglPacketGetCurrent();
  return {p ? &p->pk : nullptr, p, [](void *packet, u32 bytes) { return zgl_packet_fits((ZglPacket *)packet, bytes); }};
}

bool upload_fits(u32 qwc) { return zgl_effect_upload_fits(frame_room(), qwc); }

}  // namespace

extern "C" {

sImageList _imageMapper[SV_MAPPERS];
sImageLineCount _imageLineCount[SV_MAPPERS];
sImageList _imageList;

void svInitImageMapper(void) {
  memset(_imageMapper, 0, sizeof _imageMapper);
  memset(_imageLineCount, 0, sizeof _imageLineCount);
  // Runs after the memset, which would wipe the areas. nextWord has to start at areaStart, or the
  // first image would be placed at word 0.
  for (int i = 0; i < SV_MAPPERS; ++i) {
    _imageMapper[i].areaStart = _imageMapper[i].nextWord = AREAS[i].start;
    _imageMapper[i].areaSize = AREAS[i].size;
  }
}

s32 svAddImageMapper(s32 mapper, s32 owner, void **first, s32 key) {
  const void *data = first ? *first : nullptr;
  const u32 bytes = sm_room_from(data);
  if (!bytes) {
    pc_log("effect: mapper %d: the file at %p is not in effect memory: not mapped", mapper, data);
    return -1;
  }
  return sv_map_file(mapper, owner, data, bytes, key);
}

// Finds an item but does not reserve it: two calls in a row give the same index until `used` is
// set. svAddImage relies on this, as take then picks the very index it returns.
s32 svImageListAlloc(sImageList *l) {
  for (int i = 0; i < SV_ITEMS; ++i)
    if (!l->item[i].used) return i;
  return -1;
}

s32 svAddImage(sImageList *l, const EffectChunk *c) {
  const s32 i = svImageListAlloc(l);
  if (i < 0) return -1;
  u64 words = c->dataSize / 4;
  // A wide 4-bit image takes whole pages of its width.
  if (c->depth == 4 && c->height > 0 && c->width > 2 * c->height) words *= c->width / (2 * c->height);
  if (!fits_gs(l, words, c)) return -1;
  sImageItem *it = take(l, c, SV_ITEM_IMAGE, EFFECT_CHUNK_HEADER);
  take_shape(it, c);
  it->tbp = (u16)(l->nextWord / 64);
  it->bufferWidth = zgl_effect_row_size(c->width, c->height, c->depth);
  l->nextWord += (u32)words;
  return i;
}

s32 svGetSizeBit(s32 value) { return zgl_effect_size_bit(value); }

void svImageListDestroy(sImageList *l) {
  for (sImageItem &it : l->item) it.used = 0;
  // Rewinding to areaStart lets the next file reuse the area. The start and size are left alone,
  // because they are set once in svInitImageMapper.
  l->nextWord = l->areaStart;
  l->word0 = 0;
  l->ownerId = l->dataKey = l->loaded = 0;
}

void svDeleteImageMapper(s32 mapper) {
  sImageList *l = mapper_at(mapper);
  if (l && l->loaded) svImageListDestroy(l);
}

// Frees the first match from SRS_SLOT_PARTY up to, but not including, SRS_SLOT_BATTLE. The id is
// cut to 16 bits because sv_map_file stored it that way.
void svDeleteImageMapperID(s32 id) {
  for (int i = SRS_SLOT_PARTY; i < SRS_SLOT_BATTLE; ++i)
    if (_imageMapper[i].ownerId == (s16)id) return svImageListDestroy(&_imageMapper[i]);
}

void svDeleteImageMapperData(s32 key) {
  for (int i = SRS_SLOT_PARTY; i < SRS_SLOT_BATTLE; ++i)
    if (_imageMapper[i].dataKey == (s16)key) return svImageListDestroy(&_imageMapper[i]);
}

void svLoadTexture(const sImageItem *it) {
  if (!it || !it->data) return;
  // Never more than the image's own data: the chunk's header lies before it.
  const EffectChunk *c = (const EffectChunk *)((const u8 *)it->data - EFFECT_CHUNK_HEADER);
  // One byte a pixel is assumed: 128 x 64 gives 512 quadwords. At 4 bits the same shape holds just
  // 256, and the cap below brings the count down to that.
  u32 qwc = (u32)it->bufferWidth * it->height / 16;
  if (qwc > c->dataSize / 16) qwc = c->dataSize / 16;
  if (!qwc || !upload_fits(qwc)) return;
  sceVif1PkRefLoadImage(&zglPacketGetCurrent()->pk, it->tbp, it->depth == 8 ? PSMT8 : PSMT4, it->bufferWidth / 64u,
                        it->data, qwc, 0, 0, it->width, it->height);
}

void svLoadClut(const sImageItem *it) {
  if (it) zgl_effect_clut_upload(frame_room(), it->tbp, it->data, it->depth == 8);
}

// Uploads in item order, which is the order of the chunks in the file. The result counts image
// items, including those svLoadTexture skipped for want of data or packet room.
s32 svLoadImageList(sImageList *l) {
  s32 images = 0;
  for (const sImageItem &it : l->item) {
    if (!it.used) continue;
    if (it.kind == SV_ITEM_PALETTE) {
      svLoadClut(&it);
    } else if (it.kind == SV_ITEM_IMAGE) {
      svLoadTexture(&it);
      ++images;
    }
  }
  return images;
}

// Goes in index order, so where the areas of two loaded mappers overlap, the higher index is
// uploaded last.
void svLoadMapperList(void) {
  for (sImageList &l : _imageMapper)
    if (l.loaded > 0) svLoadImageList(&l);
}

sImageItem *svGetResFromName(const char *name) {
  if (!name) return nullptr;
  for (sImageItem &it : _imageMapper[0].item)
    if (it.used && it.name && same_name(it.name, name)) return &it;
  return nullptr;
}

sImagePrm *svGetPrmFromName(const char *name, sImagePrm *out) {
  char bmp[64], clt[64];
  // Both names must fit with their terminator, so the longest accepted name has 59 characters. A
  // longer one is treated as not found rather than looked up cut short.
  const bool named = name && snprintf(bmp, sizeof bmp, "%s.bmp", name) < (int)sizeof bmp &&
                     snprintf(clt, sizeof clt, "%s.clt", name) < (int)sizeof clt;
  const sImageItem *image = named ? svGetResFromName(bmp) : nullptr;
  const sImageItem *clut = named ? svGetResFromName(clt) : nullptr;
  if (!image || !clut) {
    // The caller's record is zeroed on failure, so it holds no stale texture even if the null
    // result goes unchecked.
    memset(out, 0, sizeof *out);
    return nullptr;
  }
  out->tex0 = sv_item_tex0(image, clut);
  out->width = (f32)image->width * 0.01f;
  out->height = (f32)image->height * 0.01f;
  return out;
}

// The high bits of the selector choose the mapper and the low byte is the id. Tests run in order,
// so 0x100 wins over the rest, and with none of these bits set the battle mapper is searched.
// Example: 0x105 finds the first item of the common pack whose id ends in 05, whatever its kind.
sImageItem *svGetImageListItem(s32 mapper, s32 selector) {
  s32 index = SRS_SLOT_BATTLE;
  if (selector & 0x100)
    index = SRS_SLOT_COMMON;
  else if (selector & 0x600)
    index = mapper;
  else if (selector & 0x800)
    index = SRS_SLOT_FIELD_COMMON;
  else if (selector & 0x1000)
    index = mapper;
  sImageList *l = mapper_at(index);
  if (!l) return nullptr;
  for (sImageItem &it : l->item)
    if (it.used && (it.id & 0xFF) == (selector & 0xFF)) return &it;
  return nullptr;
}

sImageItem *svGetScript(s32 n) {
  const char *name = srsGetEsdData(n);
  // An effect without a name has no script of its own.
  const size_t len = name ? strnlen(name, SRS_NAME_BYTES) : 0;
  if (!len) return nullptr;
  sImageList *l = mapper_at(sefSearchMapperIndex(n));
  if (!l) return nullptr;
  // In the battle mapper the first item is returned without comparing names, provided it is in use
  // and has a kind.
  if (l == &_imageMapper[SRS_SLOT_BATTLE] && l->item[0].used && l->item[0].kind) return &l->item[0];
  for (sImageItem &it : l->item)
    if (it.used && it.kind == SV_ITEM_SCRIPT && it.name && (uintptr_t)it.name != ~(uintptr_t)0 &&
        strncmp(it.name, name, len) == 0)
      return &it;
  return nullptr;
}

s32 svFileLoadScript(s32 pass, s32 n) {
  s32 set = 0, category = 0;
  srsAnalyzeEftNo(n, &set, &category);
  if (category == SRS_CAT_FIELD) return srsFileLoadCf(pass, n);
  if (category != SRS_CAT_BATTLE) return -1;
  sSrsMemRes &m = _srsMemRes;
  const int slot = SRS_SLOT_BATTLE;
  if (m.memory[slot]) {
    if (m.loaded[slot] == n) return SRS_CAT_BATTLE;
    // Another effect's file is still in use, so its memory cannot be overwritten yet. The wanted
    // effect is queued, and sefExecScheduler works on the queue once a frame.
    if (!sefIsFinishEffect2(m.loaded[slot])) {
      sefSetLoadQue(n);
      return -1;
    }
    // The items point into the memory about to be overwritten, so they are dropped before the new
    // load.
    svDeleteImageMapper(slot);
  }
  sefSetLoadQue(0);
  if (!m.memory[slot]) m.memory[slot] = smAlloc(SRS_BATTLE_BYTES);
  if (!m.memory[slot]) return -1;
  // The slot is marked before the load starts and the marks are taken back if it fails. The memory
  // itself is kept and reused by later loads.
  m.loaded[slot] = (s16)n;
  m.pending[slot] = 1;
  if (srsLoadEffectData(m.memory[slot], n) < 0) {
    m.pending[slot] = 0;
    m.loaded[slot] = -1;
    return -1;
  }
  return SRS_CAT_BATTLE;
}

void svImageListCreate(void) { memset(&_imageList, 0, sizeof _imageList); }

sImageItem *svGetImageItem(s32 index) { return index >= 0 && index < SV_ITEMS ? &_imageList.item[index] : nullptr; }

}  // extern "C"

u64 sv_item_tex0(const sImageItem *image, const sImageItem *clut) {
  return zgs::tex0(image->tbp, image->bufferWidth / 64u, image->depth == 8 ? PSMT8 : PSMT4, image->widthLog2,
                   image->heightLog2, 1, 0, clut ? clut->tbp : 0, 0, 1);
}

s32 sv_map_file(s32 mapper, s32 owner, const void *data, u32 bytes, s32 key) {
  sImageList *l = mapper_at(mapper);
  if (!l || !data) return -1;
  // A mapper holds one file at a time. Without this, the new items would be added after the old
  // ones and placed further along the area.
  if (l->loaded) svImageListDestroy(l);
  l->dataKey = (s16)key;
  l->ownerId = (s16)owner;
  // The destroy above has set this to 0, so it becomes 1, which svLoadMapperList and
  // svDeleteImageMapper test.
  l->loaded += 1;
  return walk(l, mapper, (const u8 *)data, bytes);
}
