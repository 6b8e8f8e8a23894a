// Image mappers: the placement of images and palettes in GS memory, the
// lookups into mappers, and the uploads a selection writes.
#include "game2/effect/image_mapper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/screen/gs_reg.h"
#include "game2/effect/effect_file.h"
#include "game2/engine/render.h"
#include "platform/console/ps2_tags.h"
#include "platform/console/vif1_packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/effect_file.h"
#include "support/gif_told.h"
#include "support/vif_chain.h"

namespace {

// Places images and palettes in mappers, looks them up by id and name, and reads the uploads of a
// selection back from the frame packet. Bare chunk headers from this function go straight to
// svAddImage and svAddClut, while whole effect files go through svAddImageMapper, which fills one
// mapper from a chain of chunks. The mappers are global, so the fixture resets them before each
// test. The packet tests also set up packet memory and mark the write position before each
// selection, so that just its own uploads are read.
EffectChunk chunk(u16 kind, u16 w, u16 h, u16 depth, u32 size) {
  EffectChunk c{};
  c.length = 64 + size;
  c.dataSize = size;
  c.kind = kind;
  c.width = w;
  c.height = h;
  c.depth = depth;
  snprintf(c.name, sizeof c.name, "pic.bmp");
  return c;
}

class Mappers : public testing::Test {
 protected:
  void SetUp() override { svInitImageMapper(); }
};

TEST_F(Mappers, ImagesAndPalettesTakeTheWordsTheirSizeRuleGives) {
  const struct {
    u16 kind, w, h, depth;
    u32 size;
    u16 row;
    u32 advance;
  } cases[] = {
      {4, 64, 128, 8, 8192, 128, 2048},  // ratio 2 halves to 1
      {4, 16, 16, 4, 4000, 8, 64},       // a small square 4-bit image is 256 bytes
      {4, 32, 32, 4, 512, 16, 128},      // a larger square one as it says
      {4, 32, 8, 4, 128, 16, 64},        // ratio 4 gives a factor 2
      {7, 128, 32, 8, 4096, 128, 2048},  // kind 7 as 4; ratio 4, factor 2
      {3, 16, 16, 8, 1024, 64, 256},     // 256 colours
      {3, 8, 2, 4, 64, 32, 128},         // 16 colours
  };
  for (const auto &c : cases) {
    // Puts the cursor back at the mapper's base, so each case is item 0 and its advance is
    // measured from there.
    svInitImageMapper();
    EffectImageMapper *l = svGetTypeList(3);
    const EffectChunk ch = chunk(c.kind, c.w, c.h, c.depth, c.size);
    const s32 i = c.kind == 3 ? svAddClut(l, &ch) : svAddImage(l, &ch);
    ASSERT_EQ(i, 0) << c.w << "x" << c.h;
    EXPECT_EQ(l->items[0].rowSize, c.row) << c.w << "x" << c.h;
    // Blocks count 64 words each, so the word address of the base is divided by 64.
    EXPECT_EQ(l->items[0].block, SV_SHARED_BASE / 64) << c.w << "x" << c.h;
    // The advance is in 32-bit words: 8192 bytes with factor 1 give 2048, and 128 bytes are 32
    // words, which factor 2 makes 64. The palette of 16 colours takes 128 words although its 64
    // bytes are 16.
    EXPECT_EQ(l->cursor - l->base, c.advance) << c.w << "x" << c.h << " depth " << c.depth;
    EXPECT_EQ(l->items[0].kind, c.kind == 3 ? SV_ITEM_PALETTE : SV_ITEM_IMAGE);
  }
  EXPECT_EQ(svGetTypeList(0)->base, SV_DEFAULT_BASE);
  // There is no mapper 57, and the lookup gives null instead of an address past the table.
  EXPECT_FALSE(svGetTypeList(57));
}

TEST_F(Mappers, AnImageThatPassesTheRegionIsLeftOutAndTheNextStillPlaced) {
  // The first image has 1024 x 512 bytes, which is 0x20000 words. From word 0xF0000 it would end
  // at 0x110000, past the 0x100000 words of the 4 MB GS memory.
  const std::string file = zt::effect_file({zt::effect_image("big", 1, 1024, 512, 8),
                                            zt::effect_image("pic", 2, 32, 32, 8), zt::effect_palette("pic", 3, 8)});
  zt::StderrCapture err;
  std::vector<std::string> names;
  svAddImageMapper(12, 0, file.data(), (u32)file.size(), SV_TAG_SLOT, "esd/pe001_001.esd");
  EXPECT_FALSE(svGetImageListItem(12, 1));
  const EffectImageItem *pic = svGetImageListItem(12, 2);
  ASSERT_TRUE(pic);
  // The image left out did not move the cursor, so this one gets the block at the start of the
  // region.
  EXPECT_EQ(pic->block, SV_SHARED_BASE / 64);
  EXPECT_TRUE(svGetImageListItem(12, 3));
  EXPECT_NE(err.take().find("effect: esd/pe001_001.esd: big.bmp (131072 words at word 0xf0000) passes its GS region"),
            std::string::npos);
  // A width of 0 is no image.
  const EffectChunk flat = chunk(4, 0, 16, 8, 256);
  EXPECT_EQ(svAddImage(svGetTypeList(12), &flat), -1);
}

TEST_F(Mappers, AChainOfMoreThan256ItemsKeepsTheFirstAndSaysSo) {
  std::vector<zt::EffectChunkDesc> chunks;
  for (int i = 0; i < 260; ++i) chunks.push_back(zt::effect_model("m" + std::to_string(i) + ".pxy", (u16)i, "d"));
  const std::string file = zt::effect_file(chunks);
  zt::StderrCapture err;
  // Too many items are no failure of the whole file: the call gives 0 and items 0 to 255 stay
  // usable.
  EXPECT_EQ(svAddImageMapper(20, 0, file.data(), (u32)file.size(), SV_TAG_SLOT, "esd/pe002_000.esd"), 0);
  EXPECT_EQ(svImageListAlloc(svGetTypeList(20)), -1);
  EXPECT_TRUE(svGetResFromName("m255.pxy", 20));
  EXPECT_FALSE(svGetResFromName("m256.pxy", 20));
  // Model items carry SV_MODEL_ID on top of the chunk's own id.
  EXPECT_EQ(svGetResFromName("m3.pxy", 20)->id, 3 | SV_MODEL_ID);
  const std::string log = err.take();
  const std::string line = "effect: esd/pe002_000.esd holds more than 256 items";
  EXPECT_NE(log.find(line), std::string::npos);
  // The first and the last find agree, so the line is there once although four items did not fit.
  EXPECT_EQ(log.find(line), log.rfind(line));
}

TEST_F(Mappers, LookupsByIdNameAndTextureParameters) {
  const std::string dflt = zt::effect_file({zt::effect_image("sys", 3, 64, 32, 8), zt::effect_palette("sys", 9, 8)});
  const std::string pack = zt::effect_file({zt::effect_image("pic", 0x203, 16, 16, 4), zt::effect_image("lone", 4, 8, 8, 4),
                                            zt::effect_palette("pic", 5, 4), zt::effect_model("box.pxy", 6, "m"),
                                            zt::effect_model("box.txy", 7, "t")});
  svAddImageMapper(0, 0, dflt.data(), (u32)dflt.size(), SV_TAG_DEFAULT, "default");
  svAddImageMapper(5, 0, pack.data(), (u32)pack.size(), SV_TAG_PACK, "pack");
  EXPECT_EQ(svGetImageListItem(5, 0x103), svGetTypeList(0)->items + 0);  // bit 8: mapper 0, low byte 3
  // The file gives this image the id 0x203, yet 0x003 finds it: the low byte is what is compared.
  EXPECT_EQ(svGetImageListItem(5, 0x003), svGetTypeList(5)->items + 0);
  EXPECT_FALSE(svGetImageListItem(-1, 3));
  EXPECT_FALSE(svGetImageListItem(57, 3));
  EffectTexPrm prm;
  // Filled with junk first, so the zeros checked below must have been written by the call, which
  // clears the result even when it finds nothing.
  memset(&prm, 0x5A, sizeof prm);
  EXPECT_FALSE(svGetPrmFromName("bmp", 5, &prm));
  EXPECT_EQ(prm.tex0, 0u);
  memset(&prm, 0x5A, sizeof prm);
  EXPECT_FALSE(svGetPrmFromName("lone.bmp", 5, &prm));  // no palette
  EXPECT_EQ(prm.tex0, 0u);
  EXPECT_EQ(prm.width, 0.0f);
  EXPECT_FALSE(prm.model);
  ASSERT_EQ(svGetPrmFromName("pic.bmp", 5, &prm), &prm);
  const EffectImageItem *pic = svGetResFromName("pic.bmp", 5), *clt = svGetResFromName("pic.clt", 5);
  // 20 is the GS format of 4-bit indexed pixels, and the two 4s are the size as powers of two, 16
  // = 2^4. The palette's block comes from the item with the same stem and the ending .clt.
  EXPECT_EQ(prm.tex0, zgs::tex0(pic->block, 0, 20, 4, 4, 1, 0, clt->block, 0, 1));
  // Sizes are given in hundredths of the pixel count: 16 pixels are 0.16.
  EXPECT_FLOAT_EQ(prm.width, 0.16f);
  ASSERT_EQ(svGetPrmFromName("box.pxy", 5, &prm), &prm);
  EXPECT_EQ(prm.model, svGetResFromName("box.pxy", 5)->data);
  // A model's texture is the .txy item with the same stem. It comes as a data pointer and tex0
  // stays 0.
  EXPECT_EQ(prm.texture, svGetResFromName("box.txy", 5)->data);
  EXPECT_EQ(prm.tex0, 0u);
  EXPECT_FALSE(svGetPrmFromName("box.pxy", 0, &prm));
  // Pages and buffer widths of indexed textures.
  EXPECT_EQ(svGetTexturePageCount(19, 129, 65), 4);
  // A GS page holds 128 x 64 pixels at 8 bits and 128 x 128 at 4 bits. So 129 x 65 needs 2 x 2
  // pages in format 19 but 2 x 1 in format 20.
  EXPECT_EQ(svGetTexturePageCount(20, 129, 65), 2);
  EXPECT_EQ(svGetTexturePageCount(0, 64, 64), 32);
  EXPECT_EQ(svGetTextureBufferWidth(19, 64), 2);
  // Widths count units of 64 pixels, and a page of indexed pixels is two units wide: 130 pixels
  // reach into a second page, which makes 4.
  EXPECT_EQ(svGetTextureBufferWidth(20, 130), 4);
  EXPECT_EQ(svGetTextureBufferWidth(0, 64), 0);
  EXPECT_EQ(svGetSizeBit(256), 8);
  EXPECT_EQ(svGetSizeBit(1), 0);
}

TEST_F(Mappers, DeletionByPrefixTagAndMatchValue) {
  const std::string f = zt::effect_file({zt::effect_script("pe001_000", 1, "c")});
  // Mapper 2 differs in the second argument, 7, and mapper 1 in its tag, 77, so each deletion
  // below has one mapper to hit and others that must stay.
  for (s32 m : {1, 2, 9, 10}) svAddImageMapper(m, m == 2 ? 7 : 1, f.data(), (u32)f.size(), m == 1 ? 77 : SV_TAG_PACK, "f");
  svDeleteImageMapperID(7);
  EXPECT_EQ(svGetTypeList(2)->builds, 0);
  EXPECT_EQ(svGetTypeList(1)->builds, 1);
  svDeleteImageMapperData(77);
  EXPECT_EQ(svGetTypeList(1)->builds, 0);
  // Set by hand, as the third deletion compares this field instead of the prefix or the tag.
  svGetTypeList(10)->match = 0x4040;
  svDeleteImageMapperByDimensions(0x4040);
  EXPECT_EQ(svGetTypeList(10)->builds, 0);
  EXPECT_EQ(svGetTypeList(9)->builds, 1);
  EXPECT_FALSE(svGetImageListItem(10, 1));
}

// A fresh frame packet.
class MapperPackets : public Mappers {
 protected:
  void SetUp() override {
    // Must come before the packet is set up, since the packet lies at a fixed console address.
    // When it fails, the test body does not run.
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit(0xC00000, 0x400000, 50.0f);
    Mappers::SetUp();
  }
  std::vector<zt::ImageUpload> uploads(const u32 *from) {
    ZglPacket *p = zglPacketGetCurrent();
    // Ends the open tag, so that the chain from the mark to the write position can be walked. Call
    // it after the last write that is to be counted.
    sceVif1PkTerminate(&p->pk);
    return zt::vif_image_uploads(from, p->pk.pos);
  }
};

TEST_F(MapperPackets, SelectingUploadsImagesAndPalettesOnceUntilAnotherIsSelected) {
  const std::string file = zt::effect_file({zt::effect_image("pic", 1, 64, 32, 8), zt::effect_palette("pic", 2, 8),
                                            zt::effect_image("ring", 3, 32, 32, 4), zt::effect_palette("ring", 4, 4)});
  svAddImageMapper(9, 0, file.data(), (u32)file.size(), SV_TAG_SLOT, "f");
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *mark = p->pk.pos;
  svSelectImageMapper(9);
  const std::vector<zt::ImageUpload> up = uploads(mark);
  ASSERT_EQ(up.size(), 4u);
  const EffectImageItem *items = svGetTypeList(9)->items;
  // The buffer width is rowSize / 64 + 1, so a row of 64 gives 2 and a row of 16 gives 1. Palettes
  // go up as 32-bit pixels: 256 colours as 16 x 16, 16 colours as 8 x 2. A quadword is 16 bytes,
  // which makes 64 * 32 / 16 = 128 for the first image.
  const struct {
    u32 dbp, dbw, psm, w, h, qwc;
  } want[] = {{items[0].block, 64 / 64 + 1, 19, 64, 32, 64 * 32 / 16},
              {items[1].block, 1, 0, 16, 16, 64},
              {items[2].block, 16 / 64 + 1, 20, 32, 32, 16 * 32 / 16},
              {items[3].block, 1, 0, 8, 2, 4}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(up[i].dbp(), want[i].dbp) << i;
    EXPECT_EQ(up[i].dbw(), want[i].dbw) << i;
    EXPECT_EQ(up[i].dpsm(), want[i].psm) << i;
    EXPECT_EQ(up[i].rrw(), want[i].w) << i;
    EXPECT_EQ(up[i].rrh(), want[i].h) << i;
    // The chain points at the item's own data instead of a copy, so the file's bytes must stay in
    // place until the packet has been sent.
    EXPECT_EQ(up[i].addr, (u32)(uintptr_t)items[i].data) << i;
  }
  EXPECT_EQ(up[0].qwc, want[0].qwc);
  EXPECT_EQ(up[2].qwc, want[2].qwc);
  // The texture cache is flushed after the uploads: a REF to the DIRECT
  // code and the A+D write of TEXFLUSH.
  const std::vector<zt::VifEvent> events = zt::vif_chain_events(mark, p->pk.pos);
  ASSERT_FALSE(events.empty());
  const zt::VifEvent &last = events.back();
  ASSERT_EQ(last.kind, zt::VifEvent::REF);
  ASSERT_EQ(last.qwc, 3u);
  const u32 *env = (const u32 *)(uintptr_t)last.addr;
  EXPECT_EQ(env[3], vif_code(VIF_CMD_DIRECT, 0, 2));
  // The first quadword ends in the DIRECT code, whose count of 2 covers the next two: the GIF tag
  // and the one A+D write, words 4 to 11.
  std::vector<u32> direct(env + 4, env + 12);
  EXPECT_EQ(zt::gif_writes(zt::gif_told(direct), zgs::TEXFLUSH), std::vector<u64>{0});
  // Selected again: nothing; forced: all again, the active mapper kept.
  sceVif1PkReset(&p->pk);
  // The reset moved the write position back, so the mark has to be taken again.
  mark = p->pk.pos;
  svSelectImageMapper(9);
  EXPECT_EQ(uploads(mark).size(), 0u);
  sceVif1PkReset(&p->pk);
  mark = p->pk.pos;
  svForceImageMapper(9);
  EXPECT_EQ(uploads(mark).size(), 4u);
  EXPECT_EQ(svActiveMapperIndex, 9);
  svForceImageMapper(57);
  // A forced mapper number that does not exist leaves the current one as it was.
  EXPECT_EQ(svImageMapperCurrent, 9);
}

TEST_F(MapperPackets, AnUploadSendsNoMoreThanTheImagesOwnBytes) {
  // Its data size says 512 bytes where 64 x 64 8-bit pixels would be 4,096.
  zt::EffectChunkDesc d = zt::effect_image("short", 1, 64, 64, 8);
  // Both the payload and the size field shrink, while the header still says 64 x 64. The upload
  // must follow the data size: 512 / 16 = 32 quadwords, not 256.
  d.payload.resize(512);
  d.data_size = 512;
  const std::string file = zt::effect_file({d});
  svAddImageMapper(9, 0, file.data(), (u32)file.size(), SV_TAG_SLOT, "f");
  ZglPacket *p = zglPacketGetCurrent();
  const u32 *mark = p->pk.pos;
  svLoadTexture(svGetTypeList(9)->items);
  const std::vector<zt::ImageUpload> up = uploads(mark);
  ASSERT_EQ(up.size(), 1u);
  EXPECT_EQ(up[0].qwc, 512u / 16);
}

}  // namespace
