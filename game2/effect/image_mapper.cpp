// Image mappers over loaded effect files: one walk of the chunk chain,
// items pointing into the file, each image and palette taking the next
// words of its mapper's GS region; what passes the region is left out.
#include "game2/effect/image_mapper.h"

#include <cstring>

#include "common/screen/gs_reg.h"
#include "game2/effect/effect_file.h"
#include "game2/effect/effect_key.h"
#include "game2/effect/scheduler.h"
#include "game2/engine/render.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/vif1_packet.h"

namespace {

// GS pixel formats for textures with 8-bit and 4-bit palette indices.
constexpr u32 PSMT8 = 19, PSMT4 = 20;
constexpr u32 NAME_BYTES = sizeof EffectChunk{}.name;

// The walk under way: whether it has said that the list is full.
struct Walk {
  EffectImageMapper *list;
  bool fullTold;
};

// Turns any number outside 0 to SV_MAPPERS - 1 into null, which lets callers pass -1 for "no
// mapper" without a test of their own.
EffectImageMapper *mapper_at(s32 i) { return i >= 0 && i < SV_MAPPERS ? &_imageMapper[i] : nullptr; }

const char *label_of(const EffectImageMapper *l) { return l->label ? l->label : "(no name)"; }

// Claims the first free item and points it into the chunk, copying neither data nor name, so the
// file must stay loaded as long as the item is in use. Callers that asked svImageListAlloc just
// before get the same number, as nothing is claimed in between.
EffectImageItem *take(EffectImageMapper *l, const EffectChunk *c, u16 kind, u32 head) {
  const s32 i = svImageListAlloc(l);
  if (i < 0) return nullptr;
  EffectImageItem &it = l->items[i];
  it = EffectImageItem{};
  it.data = (const u8 *)c + head;
  // Held at 0 when the chunk is shorter than its header, where the unsigned subtraction would wrap
  // to a huge size.
  it.bytes = c->length > head ? c->length - head : 0;
  it.inUse = 1;
  it.kind = kind;
  it.id = c->id;
  it.name = c->name;
  return &it;
}

void take_shape(EffectImageItem *it, const EffectChunk *c) {
  it->width = c->width;
  it->height = c->height;
  it->depth = c->depth;
  it->widthExp = (u16)svGetSizeBit(c->width);
  it->heightExp = (u16)svGetSizeBit(c->height);
}

// Whether `words` more fit the list's region; a refusal is logged.
bool fits_region(const EffectImageMapper *l, u64 words, const EffectChunk *c) {
  // Summed in 64 bits so that a large size cannot wrap and seem to fit. Ending exactly at the
  // limit is allowed: with base 0xF0000 and capacity 0x10000, 128 words at 0xFFF80 end at 0x100000
  // and fit.
  if ((u64)l->cursor + words <= (u64)l->base + l->capacity) return true;
  pc_log("effect: %s: %.44s (%llu words at word %#x) passes its GS region of %#x words: left out", label_of(l),
         c->name, (unsigned long long)words, l->cursor, l->capacity);
  return false;
}

void map_chunk(void *context, const EffectChunk *c) {
  Walk &w = *(Walk *)context;
  s32 r = -1;
  switch (c->kind) {
    case EFFECT_CHUNK_PALETTE: r = svAddClut(w.list, c); break;
    case EFFECT_CHUNK_IMAGE:
    case EFFECT_CHUNK_IMAGE2: r = svAddImage(w.list, c); break;
    case EFFECT_CHUNK_SCRIPT: r = svAddScript(w.list, c); break;
    case EFFECT_CHUNK_SCRIPT_EX: r = svAddScript2(w.list, c); break;
    // Every kind without a case of its own is indexed as a model.
    default: r = svAddModel(w.list, c); break;
  }
  // A refusal can also come from an empty image or a full GS region, so the list is asked again
  // before it is reported as full.
  if (r < 0 && !w.fullTold && svImageListAlloc(w.list) < 0) {
    w.fullTold = true;
    pc_log("effect: %s holds more than %d items: the first %d are kept", label_of(w.list), SV_ITEMS, SV_ITEMS);
  }
}

// The whole name must match. The field may lack a terminator, hence strnlen; a name filling all
// its bytes is never matched.
bool name_is(const char *field, const char *name) {
  const size_t n = strlen(name);
  return n < NAME_BYTES && strnlen(field, NAME_BYTES) == n && memcmp(field, name, n) == 0;
}

bool ends_with(const char *s, size_t n, const char *tail) { return n >= 3 && memcmp(s + n - 3, tail, 3) == 0; }

// The same name with its last three characters replaced.
bool renamed(char *out, const char *name, size_t n, const char *tail) {
  if (n >= NAME_BYTES) return false;
  memcpy(out, name, n - 3);
  // Four bytes: the new ending and its terminator. The length test above leaves room for both.
  memcpy(out + n - 3, tail, 4);
  return true;
}

EffectUploadRoom frame_room() {
  ZglPacket *p = zglPacketGetCurrent();
  return {p ? &p->pk : nullptr, p, [](void *packet, u32 bytes) { return zgl_packet_room((ZglPacket *)packet, bytes); }};
}

// The TEXFLUSH packet comes after the uploads, so that drawing does not go on with texels the GS
// cached from the previous contents.
void upload_list(s32 mapper) {
  if (EffectImageMapper *l = mapper_at(mapper)) {
    svLoadImageList(l);
    svRefMapperPacket();
  }
}

// The mapper holding a key's file: its slot (single), its pack record by
// file number (pack), the default pack (resident); -1 when none holds it.
s32 mapper_of_key(s32 key) { return sefSearchMapperIndex(key); }

// VIF DIRECT for two quadwords; one A+D writing 0 to TEXFLUSH.
alignas(16) const u128 mapper_packet_env[3] = {u128{0, (u64)vif_code(VIF_CMD_DIRECT, 0, 2) << 32}, zgs::ad_tag(1),
                                               zgs::ad(zgs::TEXFLUSH, 0)};

}  // namespace

extern "C" {

EffectImageMapper _imageMapper[SV_MAPPERS];
s32 svActiveMapperIndex = -1, svRequestedMapperIndex = 0;
s32 svImageMapperCurrent = -1;
u32 svImageMapperLoads = 0;

void svInitImageMapper(void) {
  memset(_imageMapper, 0, sizeof _imageMapper);
  for (s32 i = 0; i < SV_MAPPERS; ++i) {
    EffectImageMapper &l = _imageMapper[i];
    // Mapper 0 has a region to itself, so its images stay in GS memory while the others replace
    // one another.
    l.base = l.cursor = i == 0 ? SV_DEFAULT_BASE : SV_SHARED_BASE;
    l.capacity = SV_REGION_WORDS;
  }
  // No mapper counts as selected, so the next svSelectImageMapper uploads whatever it is given.
  svActiveMapperIndex = -1;
}

s32 svAddImageMapper(s32 mapper, s32 prefix, const void *first, u32 bytes, s32 tag, const char *label) {
  EffectImageMapper *l = mapper_at(mapper);
  if (!l || !first) return -1;
  // A mapper already built is emptied first; otherwise old items would stay and the cursor would
  // go on from the old file's end.
  if (l->builds) svImageListDestroy(l);
  l->tag = (s16)tag;
  l->prefix = (s16)prefix;
  l->label = label;
  ++l->builds;
  return svAnalyzeChunk(l, first, bytes, label);
}

void svDeleteImageMapper(s32 mapper) {
  EffectImageMapper *l = mapper_at(mapper);
  if (l && l->builds) svImageListDestroy(l);
}

// Only the in-use marks are cleared; the old pointers stay in the items, which is why every lookup
// tests inUse first. Base and capacity are kept for the next build.
void svImageListDestroy(EffectImageMapper *l) {
  if (!l) return;
  for (EffectImageItem &it : l->items) it.inUse = 0;
  l->cursor = l->base;
  l->first = l->match = 0;
  l->prefix = l->tag = l->builds = 0;
}

// Searches the pack mappers alone and empties just the first match. The value is cut to 16 bits
// like the stored field, so 0x10001 matches 1.
void svDeleteImageMapperID(s32 value) {
  for (s32 i = 1; i <= 8; ++i)
    if (_imageMapper[i].prefix == (s16)value) return svImageListDestroy(&_imageMapper[i]);
}

void svDeleteImageMapperData(s32 value) {
  for (s32 i = 1; i <= 8; ++i)
    if (_imageMapper[i].tag == (s16)value) return svImageListDestroy(&_imageMapper[i]);
}

void svDeleteImageMapperByDimensions(s32 value) {
  for (s32 i = 9; i < SV_MAPPERS; ++i)
    if (_imageMapper[i].match == (u32)value) return svImageListDestroy(&_imageMapper[i]);
}

// Finds a free item without claiming it: asking twice gives the same number until take marks it.
s32 svImageListAlloc(EffectImageMapper *l) {
  if (!l) return -1;
  for (s32 i = 0; i < SV_ITEMS; ++i)
    if (!l->items[i].inUse) return i;
  return -1;
}

s32 svAddImage(EffectImageMapper *l, const EffectChunk *c) {
  if (!l || !c || svImageListAlloc(l) < 0) return -1;
  const u32 w = c->width, h = c->height;
  // The size formula below divides by both sides, so a zero side has to be refused here.
  if (!w || !h) {
    pc_log("effect: %s: image %.44s is %u x %u pixels: left out", label_of(l), c->name, w, h);
    return -1;
  }
  // Starts from the pixel bytes and scales them by half the whole-number ratio of the long side to
  // the short one. A 4-bit image of 128 x 32 with 2048 bytes has ratio 4, so it takes 2048 * 2 =
  // 4096 bytes, or 1024 words. Small square 4-bit images take 256 bytes, one GS block.
  u64 size = c->dataSize;
  if (c->depth == 4) {
    if (w != h)
      size *= (w > h ? w / h : h / w) / 2;
    else if (h <= 16)
      size = 256;
  } else if (h < w) {
    size *= w / h / 2;
  } else if (h > w) {
    size *= h / w / 2;
  }
  // Tested before an item is claimed, so a refused image uses up neither an item nor GS words.
  if (!fits_region(l, size / 4, c)) return -1;
  const s32 i = svImageListAlloc(l);
  EffectImageItem *it = take(l, c, SV_ITEM_IMAGE, EFFECT_CHUNK_HEADER);
  take_shape(it, c);
  it->bytes = c->dataSize;  // the walker has held the pixels within the file
  it->rowSize = zgl_effect_row_size(c->width, c->height, c->depth);
  // A block is 64 words: a cursor of 0xF0000 gives block 0x3C00.
  it->block = (u16)(l->cursor >> 6);
  l->cursor += (u32)(size / 4);
  return i;
}

s32 svAddClut(EffectImageMapper *l, const EffectChunk *c) {
  if (!l || !c || svImageListAlloc(l) < 0) return -1;
  // Both sizes are whole numbers of 64-word blocks, 4 or 2, so a palette does not move the cursor
  // off a block boundary.
  const u32 words = c->depth == 8 ? 256 : 128;
  if (!fits_region(l, words, c)) return -1;
  const s32 i = svImageListAlloc(l);
  EffectImageItem *it = take(l, c, SV_ITEM_PALETTE, EFFECT_CHUNK_HEADER);
  take_shape(it, c);
  it->bytes = c->depth == 8 ? EFFECT_CLUT256_BYTES : EFFECT_CLUT16_BYTES;
  it->rowSize = (u16)(4 * c->width);
  it->block = (u16)(l->cursor >> 6);
  l->cursor += words;
  return i;
}

s32 svAddModel(EffectImageMapper *l, const EffectChunk *c) {
  const s32 i = l && c ? svImageListAlloc(l) : -1;
  if (i < 0) return -1;
  // Lookups by key compare only the low byte of the id, so the added bit does not hide the model
  // from them.
  take(l, c, SV_ITEM_MODEL, EFFECT_CHUNK_HEADER)->id = (u16)(c->id | SV_MODEL_ID);
  return i;
}

s32 svAddScript(EffectImageMapper *l, const EffectChunk *c) {
  const s32 i = l && c ? svImageListAlloc(l) : -1;
  if (i >= 0) take(l, c, SV_ITEM_SCRIPT, EFFECT_CHUNK_HEADER);
  return i;
}

// Differs from svAddScript only in the longer header it skips. The item kind is the same, so
// svGetScript finds both sorts.
s32 svAddScript2(EffectImageMapper *l, const EffectChunk *c) {
  const s32 i = l && c ? svImageListAlloc(l) : -1;
  if (i >= 0) take(l, c, SV_ITEM_SCRIPT, EFFECT_CHUNK_HEADER_EX);
  return i;
}

EffectImageMapper *svGetTypeList(s32 mapper) { return mapper_at(mapper); }

EffectImageItem *svGetImageListItem(s32 mapper, s32 key) {
  // Bit 8 sends the lookup to the default pack whatever mapper was given, even a negative one: key
  // 0x105 with mapper 12 looks for id byte 5 in mapper 0.
  if (key & 0x100) mapper = 0;
  if (mapper < 0) return nullptr;
  return svGetImageListItemSub(mapper, key);
}

// The kind is not compared: the first item in list order with the same low id byte is returned, be
// it image, palette, model or script.
EffectImageItem *svGetImageListItemSub(s32 mapper, s32 key) {
  EffectImageMapper *l = mapper_at(mapper);
  if (!l) return nullptr;
  for (EffectImageItem &it : l->items)
    if (it.inUse && (it.id & 0xFF) == (key & 0xFF)) return &it;
  return nullptr;
}

EffectImageItem *svGetResFromName(const char *name, s32 mapper) {
  EffectImageMapper *l = mapper_at(mapper);
  if (!l || !name) return nullptr;
  for (EffectImageItem &it : l->items)
    if (it.inUse && it.name && name_is(it.name, name)) return &it;
  return nullptr;
}

EffectTexPrm *svGetPrmFromName(const char *name, s32 mapper, EffectTexPrm *out) {
  if (!out) return nullptr;
  // Cleared before the first test, so a failed lookup leaves zeros and no stale pointers.
  memset(out, 0, sizeof *out);
  const size_t n = name ? strnlen(name, NAME_BYTES) : 0;
  if (n <= 3) return nullptr;
  char other[NAME_BYTES];
  // An image needs its palette under the same name: "fire.bmp" is found only together with
  // "fire.clt". A "pxy" model is paired with its "txy" in the same way.
  if (ends_with(name, n, "bmp")) {
    const EffectImageItem *image = svGetResFromName(name, mapper);
    const EffectImageItem *clut = renamed(other, name, n, "clt") ? svGetResFromName(other, mapper) : nullptr;
    if (!image || !clut) return nullptr;
    out->tex0 = zgs::tex0(image->block, image->rowSize / 64u, image->depth == 8 ? PSMT8 : PSMT4, image->widthExp,
                          image->heightExp, 1, 0, clut->block, 0, 1);
    // World size is a hundredth of the pixel size: 128 pixels become 1.28.
    out->width = (f32)image->width * 0.01f;
    out->height = (f32)image->height * 0.01f;
    return out;
  }
  if (ends_with(name, n, "pxy")) {
    const EffectImageItem *model = svGetResFromName(name, mapper);
    const EffectImageItem *texture = renamed(other, name, n, "txy") ? svGetResFromName(other, mapper) : nullptr;
    if (!model || !texture) return nullptr;
    out->model = model->data;
    out->texture = texture->data;
    return out;
  }
  return nullptr;
}

EffectImageItem *svGetScript(s32 key) {
  if (key == 0) return nullptr;
  const s32 mapper = mapper_of_key(key);
  EffectImageMapper *l = mapper_at(mapper);
  if (!l) return nullptr;
  // A slot mapper covers a single effect's file, so its first item is returned without comparing
  // names. Pack mappers hold many effects and go by the stem below.
  if (mapper > 8 && l->items[0].inUse && l->items[0].kind) return &l->items[0];
  const char *stem = srsGetEffectStem(key);
  const size_t n = strlen(stem);
  for (EffectImageItem &it : l->items)
    if (it.inUse && it.kind == SV_ITEM_SCRIPT && it.name && (uintptr_t)it.name != ~(uintptr_t)0 &&
        strncmp(it.name, stem, n) == 0)
      return &it;
  return nullptr;
}

s32 svGetSizeBit(s32 value) { return zgl_effect_size_bit(value); }

// A GS page holds 128 x 64 pixels at 8 bits and 128 x 128 at 4 bits, and part pages count as
// whole. 256 x 100 pixels take 2 * 2 = 4 pages at 8 bits and 2 * 1 = 2 at 4 bits.
s32 svGetTexturePageCount(s32 psm, s32 w, s32 h) {
  if (psm == (s32)PSMT8) return ((w + 127) / 128) * ((h + 63) / 64);
  if (psm == (s32)PSMT4) return ((w + 127) / 128) * ((h + 127) / 128);
  return w * h / 128;
}

s32 svGetTextureBufferWidth(s32 psm, s32 w) {
  if (psm != (s32)PSMT8 && psm != (s32)PSMT4) return 0;
  // In units of 64 pixels, rounded up to an even number because pages of these formats are 128
  // pixels wide: width 100 gives 2, width 130 gives 4.
  return ((w + 63) / 64 + 1) & ~1;
}

void svLoadTexture(const EffectImageItem *it) {
  if (!it || !it->data) return;
  u32 qwc = (u32)((s32)it->rowSize * (s32)it->height / 16);
  // Never more than the image's own bytes in the file.
  if (qwc > it->bytes / 16) qwc = it->bytes / 16;
  const EffectUploadRoom room = frame_room();
  // Without room in the frame's packet the image is skipped for this upload; nothing is sent in
  // part.
  if (!qwc || !zgl_effect_upload_fits(room, qwc)) return;
  sceVif1PkRefLoadImage(room.pk, it->block, it->depth == 8 ? PSMT8 : PSMT4, (u32)(it->rowSize >> 6) + 1, it->data, qwc,
                        0, 0, it->width, it->height);
}

void svLoadClut(const EffectImageItem *it) {
  if (it) zgl_effect_clut_upload(frame_room(), it->block, it->data, it->depth == 8);
}

s32 svLoadImageList(EffectImageMapper *l) {
  if (!l) return 0;
  s32 images = 0;
  bool flushed = false;
  for (const EffectImageItem &it : l->items) {
    if (!it.inUse) continue;
    if (it.kind == SV_ITEM_IMAGE) {
      // One VIF FLUSH ahead of the first image lets drawing already under way finish before its
      // textures are overwritten in GS memory.
      if (!flushed) {
        flushed = true;
        ZglPacket *p = zglPacketGetCurrent();
        if (p && zgl_packet_room(p, 16)) {
          sceVif1PkCnt(&p->pk, 0);
          sceVif1PkAddCode(&p->pk, vif_code(VIF_CMD_FLUSH));
        }
      }
      svLoadTexture(&it);
      // Counts the images met, including any that svLoadTexture skipped.
      ++images;
    } else if (it.kind == SV_ITEM_PALETTE) {
      svLoadClut(&it);
    }
  }
  return images;
}

void svRefMapperPacket(void) {
  ZglPacket *p = zglPacketGetCurrent();
  if (p && zgl_packet_room(p, 16)) sceVif1PkRef(&p->pk, mapper_packet_env, 3, 0, 0, 0);
}

// Uploads only on a change of mapper. Going from 12 to 0 and back to 12 uploads three times,
// because only the last selection is remembered.
void svSelectImageMapper(s32 mapper) {
  if (!mapper_at(mapper) || mapper == svActiveMapperIndex) return;
  svActiveMapperIndex = mapper;
  upload_list(mapper);
}

void svSelectImageMapperForItem(s32 record_pass, u32 first_frame_flags) {
  // A recording pass must not change the selection or add uploads.
  if (record_pass) return;
  svSelectImageMapper(first_frame_flags & (1u << 13) ? 0 : svRequestedMapperIndex);
}

// Has no test for a mapper that is already selected, so each call with a valid number uploads
// again.
void svForceImageMapper(s32 mapper) {
  if (!mapper_at(mapper)) return;
  svImageMapperCurrent = mapper;
  ++svImageMapperLoads;
  upload_list(mapper);
}

}  // extern "C"

s32 svAnalyzeChunk(EffectImageMapper *list, const void *first, u32 bytes, const char *file) {
  Walk w{list, false};
  // With a null list the chain is walked without a callback, so nothing is indexed and only the
  // walk's result comes back.
  return zgl_effect_chunk_walk(first, bytes, file ? file : "(no name)", list ? map_chunk : nullptr, &w);
}
