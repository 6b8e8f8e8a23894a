// Effect files mapped into image mappers: the chunk walk, GS placement,
// the bounds a file from the disc is held to, the lookups, the uploads in
// the frame packet and the battle file's load.
#include "game1/effect/image_mapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game1/effect/effect_fixture.h"
#include "game1/effect/effect_internal.h"
#include "game1/engine/packet.h"
#include "support/capture.h"
#include "support/console_memory.h"
#include "support/vif_chain.h"

namespace {

using namespace zt_effect;
using zt::EffectChunkDesc;

// Base of the other fixtures in this file, which call this SetUp from their own and then add a
// mapped pack, a packet or a disc.
class ImageMapper : public ::testing::Test {
 protected:
  void SetUp() override { reset_effects(); }
};

// One expected item of a mapper. Offsets count from the start of the file, so they hold wherever
// map_file puts it.
struct Want {
  u16 kind, id;
  u32 data;  // payload offset in the file
  // Counted in 32-bit words; the item stores it divided by 64, the unit of a GS base pointer.
  u32 word;  // GS word address (images and palettes)
  u16 bufferWidth;
  // 64 for a plain chunk and 192 for an extended script. Taking it from data gives the start of
  // the chunk, where the name is found.
  u32 head = 64;  // the payload's offset in its chunk
};

struct MapCase {
  const char *what;
  std::vector<EffectChunkDesc> chunks;
  // Whether the built file closes with an end chunk.
  bool end;
  // 0 when the walk reaches the end, otherwise the kind of the chunk that stopped it.
  s32 result;
  u32 words;  // placement advance
  std::vector<Want> items;
};

// Scripts take no GS memory, so a long run of them tests the item table without meeting the
// placement limits.
std::vector<EffectChunkDesc> scripts(int n) {
  std::vector<EffectChunkDesc> v;
  for (int i = 0; i < n; ++i) v.push_back(zt::effect_script("s" + std::to_string(i), (u16)i, "code"));
  return v;
}

// Offsets follow from the chunk sizes. Three bytes of payload after a 64-byte header make 67,
// padded to 80, and after the extended 192-byte header 195, padded to 208. That puts the first
// model at 80 + 208 + 64.
TEST_F(ImageMapper, MapsEachKindOfChunkAndPlacesImagesAndPalettes) {
  EffectChunkDesc kind7 = zt::effect_image("seven", 9, 32, 16, 8);
  // The helper builds an ordinary image chunk and just the kind is changed. The mapped item must
  // still be of kind 4.
  kind7.kind = 7;
  EffectChunkDesc model2 = zt::effect_model("m2", 0x21, "MODEL...");
  // Kind 9 is mapped like the helper's own model chunk: item kind 6, with 0x2000 added to the id.
  model2.kind = 9;
  EffectChunkDesc stop8 = zt::effect_script("after", 1, "x");
  stop8.kind = 8;
  const u32 A = 0xE0000;  // mapper 0
  // Words are bytes divided by four: a 32 x 32 image at 8 bits is 1024 bytes or 256 words, and a
  // palette of 256 four-byte colours is 256 words too. The wide 4-bit image doubles its 2048 words
  // because it takes twice the usual room, and the next item would start after that.
  const std::vector<MapCase> cases = {
      {"a record then an image: the image at 64 whatever the record's length says",
       {zt::effect_record(1, 0x12345), zt::effect_image("pic", 1, 32, 32, 8), zt::effect_palette("pic", 2, 8)},
       true,
       0,
       256 + 256,
       {{4, 1, 128, A, 32}, {3, 2, 64 + 64 + 1024 + 64, A + 256, 64}}},
      {"a kind-2 record counts 64 too",
       {zt::effect_record(2, 0), zt::effect_palette("p", 7, 4)},
       true,
       0,
       128,
       {{3, 7, 128, A, 32}}},
      {"4-bit 256 x 64: 8192 / 4 x (256 / 128) words",
       {zt::effect_image("wide", 1, 256, 64, 4)},
       true,
       0,
       4096,
       {{4, 1, 64, A, 128}}},
      {"4-bit 16 x 64: not wider than twice its height",
       {zt::effect_image("tall", 1, 16, 64, 4)},
       true,
       0,
       128,
       {{4, 1, 64, A, 8}}},
      {"8-bit 64 x 128: buffer width 128",
       {zt::effect_image("tall8", 1, 64, 128, 8)},
       true,
       0,
       2048,
       {{4, 1, 64, A, 128}}},
      {"palettes of 256 and 16 colours",
       {zt::effect_palette("a", 1, 8), zt::effect_palette("b", 2, 4)},
       true,
       0,
       256 + 128,
       {{3, 1, 64, A, 64}, {3, 2, 64 + 1024 + 64, A + 256, 32}}},
      {"kind 7 is an image", {kind7}, true, 0, 128, {{4, 9, 64, A, 32}}},
      {"scripts, the extended one at 192, and models with bit 13",
       {zt::effect_script("sc", 3, "abc"), zt::effect_script("ex", 4, "abc", true), zt::effect_model("md", 0x12, "abc"),
        model2},
       true,
       0,
       0,
       {{5, 3, 64, 0, 0},
        {5, 4, 80 + 192, 0, 0, 192},
        {6, 0x2012, 80 + 208 + 64, 0, 0},
        {6, 0x2021, 80 + 208 + 80 + 64, 0, 0}}},
      {"kind 8 ends the walk",
       {zt::effect_script("a", 1, "x"), stop8, zt::effect_script("b", 2, "x")},
       true,
       8,
       0,
       {{5, 1, 64, 0, 0}}},
  };
  for (const MapCase &c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share mapper 0, so it has to be emptied between them.
    reset_effects();
    u8 *base = nullptr;
    EXPECT_EQ(map_file(0, zt::effect_file(c.chunks, c.end), &base), c.result);
    const sImageList &l = _imageMapper[0];
    EXPECT_EQ(l.loaded, 1);
    // Placement is measured from the start of the area, which makes the expected advance
    // independent of the mapper.
    EXPECT_EQ(l.nextWord - l.areaStart, c.words);
    ASSERT_EQ(used_items(l), (int)c.items.size());
    for (size_t i = 0; i < c.items.size(); ++i) {
      const sImageItem &it = l.item[i];
      const Want &w = c.items[i];
      EXPECT_EQ(it.kind, w.kind) << i;
      EXPECT_EQ(it.id, w.id) << i;
      EXPECT_EQ((const u8 *)it.data - base, (ptrdiff_t)w.data) << i;
      // The name is a pointer to byte 20 of the chunk's header and not a copy, so an item's name
      // lasts no longer than the file in memory.
      EXPECT_EQ(it.name, (const char *)(base + w.data - w.head + 20)) << i;
      // Images and palettes are the kinds that get a place in GS memory; scripts and models keep
      // width and height at 0.
      if (w.kind == 3 || w.kind == 4) {
        EXPECT_EQ(it.tbp, w.word / 64) << i;
        EXPECT_EQ(it.bufferWidth, w.bufferWidth) << i;
      } else {
        EXPECT_EQ(it.width, 0) << i;
        EXPECT_EQ(it.height, 0) << i;
      }
    }
  }
}

// The sizes are kept both as pixels and as powers of two: 128 is 2 to the 7th and 32 is 2 to the
// 5th. The image's id stays as it was in the file, unlike a model's.
TEST_F(ImageMapper, ItemsCarryTheShapeOfTheirChunk) {
  map_file(0, zt::effect_file({zt::effect_image("pic", 0x305, 128, 32, 4)}));
  const sImageItem &it = _imageMapper[0].item[0];
  EXPECT_EQ(it.width, 128);
  EXPECT_EQ(it.height, 32);
  EXPECT_EQ(it.depth, 4);
  EXPECT_EQ(it.widthLog2, 7);
  EXPECT_EQ(it.heightLog2, 5);
  EXPECT_STREQ(it.name, "pic.bmp");
  EXPECT_EQ(it.id, 0x305);
}

// For a power of two above 1 this is its logarithm: 256 gives 8. For other values it is not the
// highest bit: 96 is 64 + 32 and gives 5. Bit 0 is ignored, so 3 gives 1, and 0 and 1 both give 0.
// The sign bit counts as bit 31.
TEST_F(ImageMapper, SizeBitIsTheLowestSetBitAboveBitZero) {
  const s32 cases[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {256, 8}, {96, 5}, {(s32)0x80000000, 31}, {-1, 1}};
  for (const auto &c : cases) EXPECT_EQ(svGetSizeBit(c[0]), c[1]) << c[0];
}

// A full table does not fail the load: the result is still 0 and the first 256 items stay as they
// were.
TEST_F(ImageMapper, TheTwoHundredFiftySeventhChunkIsDropped) {
  EXPECT_EQ(map_file(15, zt::effect_file(scripts(257))), 0);
  const sImageList &l = _imageMapper[15];
  EXPECT_EQ(used_items(l), 256);
  EXPECT_STREQ(l.item[255].name, "s255");
  EXPECT_EQ(svImageListAlloc(&_imageMapper[15]), -1);
  // The extra chunk must not have replaced an earlier item either.
  for (const sImageItem &it : l.item) EXPECT_STRNE(it.name, "s256");
}

// The first file leaves two items and an advance of 2048 words. After the second, item 0, the
// owner and the placement must belong to the new file alone, so its image starts at the area's
// beginning again.
TEST_F(ImageMapper, ASecondFileResetsTheMapper) {
  map_file(2, zt::effect_file({zt::effect_image("one", 1, 64, 64, 8), zt::effect_image("two", 2, 64, 64, 8)}), nullptr,
           7, 2000);
  ASSERT_EQ(used_items(_imageMapper[2]), 2);
  u8 *second = nullptr;
  map_file(2, zt::effect_file({zt::effect_image("three", 3, 32, 32, 8)}), &second, 9, 2000);
  const sImageList &l = _imageMapper[2];
  EXPECT_EQ(l.loaded, 1);
  EXPECT_EQ(l.ownerId, 9);
  EXPECT_EQ(used_items(l), 1);
  EXPECT_EQ(l.item[0].data, second + 64);
  EXPECT_EQ(l.item[0].tbp, 0xE8000 / 64);
  // 32 x 32 at 8 bits is 256 words, counted from the start of the area and not from where the
  // first file ended.
  EXPECT_EQ(l.nextWord, 0xE8000u + 256);
}

// Areas may overlap: mapper 5 covers EC000 to F0000 and mapper 3 starts inside it at ED500.
// Mappers from 14 up share the start E8000.
TEST_F(ImageMapper, AreasAsTheTableGivesThem) {
  const u32 starts[SV_MAPPERS] = {0xE0000, 0xE6000, 0xE8000, 0xED500, 0xF2A00, 0xEC000, 0xF1500,
                                  0xF6A00, 0xF0000, 0xF5500, 0xFAA00, 0xF4000, 0xF8000, 0xFC000};
  for (int i = 0; i < SV_MAPPERS; ++i) {
    const u32 start = i < 14 ? starts[i] : 0xE8000;
    // For the mappers above 14, E8000 + 20000 lies beyond the 0x100000 words of GS memory, so
    // areaSize is not the limit that placement is held to.
    const u32 size = i == 0 ? 0x6000 : i == 1 ? 0x2000 : i < 14 ? 0x4000 : i == 14 ? 0x10000 : 0x20000;
    EXPECT_EQ(_imageMapper[i].areaStart, start) << i;
    EXPECT_EQ(_imageMapper[i].nextWord, start) << i;
    EXPECT_EQ(_imageMapper[i].areaSize, size) << i;
  }
}

TEST_F(ImageMapper, PlacementOverlapsTheNextAreaButNeverPassesTheEndOfGsMemory) {
  // Mapper 11 at F4000 with 0x4000 words of area: a 0x6000-word image runs
  // into mapper 12's area, which is allowed; the next one would pass the end.
  zt::StderrCapture cap;
  // The big image is 256 x 384 = 98304 bytes or 0x6000 words and ends at FA000. Each 256 x 512
  // image needs 0x8000 words and would end at 102000, past 100000. The small palette after them
  // still fits.
  EXPECT_EQ(map_file(11,
                     zt::effect_file({zt::effect_image("big", 1, 256, 384, 8), zt::effect_image("over", 2, 256, 512, 8),
                                      zt::effect_image("over2", 3, 256, 512, 8), zt::effect_palette("fits", 4, 8)}),
                     nullptr, 40, 2100),
            0);
  const std::string err = cap.take();
  const sImageList &l = _imageMapper[11];
  // A skipped image uses up no item and does not move the placement, so the palette becomes item 1
  // and lands at FA000, right behind the big image.
  EXPECT_EQ(used_items(l), 2);
  EXPECT_EQ(l.item[0].tbp, 0xF4000 / 64);
  EXPECT_EQ(l.item[1].kind, SV_ITEM_PALETTE);
  EXPECT_EQ(l.item[1].tbp, 0xFA000 / 64);
  EXPECT_EQ(l.nextWord, 0xFA100u);
  EXPECT_NE(err.find("over.bmp (32768 words from word 0xfa000) passes the end of GS memory: skipped"),
            std::string::npos)
      << err;
  EXPECT_EQ(err.find("over2.bmp"), std::string::npos) << "said once a walk: " << err;
}

// The result is the kind of the chunk that was turned down: 5 for a script, 10 for an extended
// one, 4 for an image, 3 for a palette. A file that merely lacks its end chunk gives 0 and keeps
// both of its items.
TEST_F(ImageMapper, ChunksThatPassTheBytesReadEndTheWalk) {
  struct Case {
    const char *what;
    std::vector<EffectChunkDesc> chunks;
    bool end;
    s32 result;
    int items;
  };
  EffectChunkDesc long_script = zt::effect_script("long", 2, "x");
  // The chunk claims a megabyte while the file holds a few dozen bytes.
  long_script.length = 0x100000;
  EffectChunkDesc short_script = zt::effect_script("short", 2, "x");
  short_script.length = 16;  // would never move on
  EffectChunkDesc short_ex = zt::effect_script("ex", 2, "x", true);
  // Long enough for a plain 64-byte header, but shorter than the 192 bytes an extended one takes.
  short_ex.length = 128;
  EffectChunkDesc big_image = zt::effect_image("big", 2, 32, 32, 8);
  // The chunk itself stays 1024 bytes of pixels long; the size field asks for 65536.
  big_image.data_size = 0x10000;
  EffectChunkDesc short_palette = zt::effect_palette("pal", 2, 8);
  // 256 colours of four bytes need 1024 bytes. The case has no end chunk, so the palette is the
  // last thing in the file.
  short_palette.payload.resize(512);
  // A good script comes first in these files, which shows that items mapped before the bad chunk
  // are kept.
  const std::vector<Case> cases = {
      {"length past the end", {zt::effect_script("ok", 1, "x"), long_script}, true, 5, 1},
      {"length shorter than the header", {zt::effect_script("ok", 1, "x"), short_script}, true, 5, 1},
      {"extended header longer than the chunk", {zt::effect_script("ok", 1, "x"), short_ex}, true, 10, 1},
      {"pixel data past the end", {zt::effect_script("ok", 1, "x"), big_image}, true, 4, 1},
      {"256 colours in 512 bytes", {zt::effect_script("ok", 1, "x"), short_palette}, false, 3, 1},
      {"no end chunk", {zt::effect_script("ok", 1, "x"), zt::effect_script("ok2", 2, "x")}, false, 0, 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    reset_effects();
    const std::string file = zt::effect_file(c.chunks, c.end);
    void *p = in_memory(file);
    zt::StderrCapture cap;
    // sv_map_file is handed the number of bytes read, and that count is the bound the walk is
    // checked against.
    EXPECT_EQ(sv_map_file(16, 1, p, (u32)file.size(), 3600), c.result);
    // The message is expected for the missing end chunk as well, even though the result there is
    // 0.
    EXPECT_NE(cap.take().find("effect: mapper 16: "), std::string::npos);
    EXPECT_EQ(used_items(_imageMapper[16]), c.items);
  }
}

TEST_F(ImageMapper, OnlyFilesInEffectMemoryAreMapped) {
  // An ordinary static array of the test, outside the effect memory that in_memory and map_file
  // use.
  static u8 elsewhere[256];
  void *p = elsewhere;
  zt::StderrCapture cap;
  EXPECT_EQ(svAddImageMapper(0, 0, &p, 3000), -1);
  EXPECT_NE(cap.take().find("is not in effect memory: not mapped"), std::string::npos);
  // The refusal comes before the mapper is touched, so it stays unloaded.
  EXPECT_EQ(_imageMapper[0].loaded, 0);
  EXPECT_EQ(svAddImageMapper(40, 0, &p, 3000), -1);
}

// Mappers 3 and 6 hold the same owner and key, so one call by id must reset 3 and leave 6 for the
// later call by key. Mapper 0 has owner 5 too, but is reached just by its own number.
TEST_F(ImageMapper, DeletingByIdAndByKeyResetsTheFirstCharacterOrEnemyMapper) {
  const std::string file = zt::effect_file({zt::effect_script("s", 1, "x")});
  map_file(0, file, nullptr, 5, 3000);
  map_file(3, file, nullptr, 5, 2000);
  map_file(6, file, nullptr, 5, 2000);
  map_file(12, file, nullptr, -3, 2100);
  svDeleteImageMapperID(5);
  EXPECT_EQ(_imageMapper[0].loaded, 1) << "mapper 0 is not searched";
  EXPECT_EQ(_imageMapper[3].loaded, 0);
  EXPECT_EQ(_imageMapper[6].loaded, 1);
  // The owner was stored as -3, so the search has to compare 16 bits: 0xFFFD and -3 are then the
  // same id.
  svDeleteImageMapperID(0xFFFD);  // -3 as 16 bits
  EXPECT_EQ(_imageMapper[12].loaded, 0);
  svDeleteImageMapperData(2000);
  EXPECT_EQ(_imageMapper[6].loaded, 0);
  // A reset also takes the placement back to the start of the area.
  EXPECT_EQ(_imageMapper[6].nextWord, _imageMapper[6].areaStart);
  EXPECT_EQ(used_items(_imageMapper[6]), 0);
  svDeleteImageMapper(0);
  EXPECT_EQ(_imageMapper[0].loaded, 0);
  EXPECT_EQ(_imageMapper[0].dataKey, 0);
}

// Mapper 0 holds cloud with its palette and lone without one, as items 0, 1 and 2; the record
// makes no item.
class CommonPack : public ImageMapper {
 protected:
  void SetUp() override {
    ImageMapper::SetUp();
    map_file(0,
             zt::effect_file({zt::effect_record(1, 0), zt::effect_image("cloud", 1, 64, 32, 8),
                              zt::effect_palette("cloud", 2, 8), zt::effect_image("lone", 3, 32, 32, 4)}),
             &base);
  }
  u8 *base = nullptr;
};

// A texture needs both name.bmp and name.clt. On success the function returns the pointer it was
// given, and on failure null with the output cleared.
TEST_F(CommonPack, TextureParametersByName) {
  sImagePrm out;
  ASSERT_EQ(svGetPrmFromName("cloud", &out), &out);
  // The cloud image is 64 x 32 = 2048 bytes or 512 words, so its palette starts 512 words after
  // it. Both are divided by 64 to give base pointers.
  const u32 image = 0xE0000 / 64, clut = (0xE0000 + 512) / 64;
  // The fields of the GS TEX0 register: texture base, buffer width 1 (64 pixels), 8-bit indexed
  // format 0x13, width 2 to the 6th, height 2 to the 5th, alpha taken from the texture, palette
  // base at bit 37 and palette load at bit 61.
  const u64 want =
      image | 1ull << 14 | 0x13ull << 20 | 6ull << 26 | 5ull << 30 | 1ull << 34 | (u64)clut << 37 | 1ull << 61;
  EXPECT_EQ(out.tex0, want);
  // Sizes come out in hundredths: 64 pixels are 0.64.
  EXPECT_FLOAT_EQ(out.width, 0.64f);
  EXPECT_FLOAT_EQ(out.height, 0.32f);

  // Filled with a pattern first, so that the zeros checked below must have been written by the
  // failed call.
  memset(&out, 0x5A, sizeof out);
  EXPECT_EQ(svGetPrmFromName("lone", &out), nullptr) << "its .clt is missing";
  const u8 zero[sizeof out] = {};
  EXPECT_EQ(memcmp(&out, zero, sizeof out), 0);
  EXPECT_EQ(svGetPrmFromName(std::string(70, 'x').c_str(), &out), nullptr);
}

// The extension is part of the name, and neither a shorter nor a longer string matches.
// svGetScript differs: it accepts a script whose name merely begins with the effect's.
TEST_F(CommonPack, NamesAreComparedWhole) {
  EXPECT_EQ(svGetResFromName("cloud.bmp"), &_imageMapper[0].item[0]);
  EXPECT_EQ(svGetResFromName("cloud.clt"), &_imageMapper[0].item[1]);
  EXPECT_EQ(svGetResFromName("cloud.bm"), nullptr);
  EXPECT_EQ(svGetResFromName("cloud.bmpx"), nullptr);
  EXPECT_EQ(svGetResFromName(nullptr), nullptr);
}

// The high bits choose the mapper: 0x100 means mapper 0, 0x800 mapper 15, none of them mapper 14,
// and 0x200, 0x400 or 0x1000 the mapper passed in. The low byte is then compared with the low byte
// of the id, so 0x05 finds the script with id 0x0105.
TEST_F(ImageMapper, SelectorsPickTheMapperAndMatchTheLowByteOfTheId) {
  const std::string file = zt::effect_file({zt::effect_script("s", 0x0105, "x"), zt::effect_model("m", 0x0012, "x")});
  // The same file goes into four mappers, so the ids match in each of them and the returned
  // pointer tells which one was searched.
  for (int m : {0, 5, 14, 15}) map_file(m, file);
  struct Case {
    s32 mapper, selector;
    int in;  // mapper whose item is found, -1 none
    int item;
  };
  const Case cases[] = {
      {5, 0x0012, 14, 1},  // no bits: mapper 14; the model's 0x2000 bit is outside the byte
      {5, 0x0112, 0, 1},  {5, 0x0212, 5, 1},  {5, 0x0412, 5, 1},  {5, 0x0812, 15, 1},
      {5, 0x1012, 5, 1},  {5, 0x0005, 14, 0}, {5, 0x0013, -1, 0}, {40, 0x0212, -1, 0},
  };
  for (const Case &c : cases) {
    sImageItem *it = svGetImageListItem(c.mapper, c.selector);
    if (c.in < 0)
      EXPECT_EQ(it, nullptr) << std::hex << c.selector;
    else
      EXPECT_EQ(it, &_imageMapper[c.in].item[c.item]) << std::hex << c.selector;
  }
  EXPECT_EQ(_imageMapper[14].item[1].id, 0x2012);
}

// The effect's number decides where to look: 2600 searches mapper 0 by name, while 2001 takes the
// first item of mapper 14.
TEST_F(ImageMapper, ScriptsByEffectNumber) {
  set_names({{2600, "sys_hit"}, {2001, "b_fire"}, {2661, ""}});
  // The image with the matching name comes first and must be passed over because it is not a
  // script. Of the two scripts, sys_hitA wins by its position although sys_hit is the exact name.
  map_file(0, zt::effect_file({zt::effect_image("sys_hit", 1, 8, 8, 8), zt::effect_script("sys_hitA", 2, "x"),
                               zt::effect_script("sys_hit", 3, "x")}));
  // The battle file's first resource is its script, whatever its name.
  map_file(14, zt::effect_file({zt::effect_image("first", 1, 8, 8, 8), zt::effect_script("b_fire", 2, "x")}));
  EXPECT_EQ(svGetScript(2600), &_imageMapper[0].item[1]) << "the first script whose name begins with the effect's";
  EXPECT_EQ(svGetScript(2001), &_imageMapper[14].item[0]);
  EXPECT_EQ(svGetScript(2661), nullptr) << "no name";
  EXPECT_EQ(svGetScript(2611), &_imageMapper[0].item[1]) << "through entry 2600";
  EXPECT_EQ(svGetScript(3072), nullptr);
}

// This list is separate from the mappers' own items. Creating it clears the used marks, and
// indexes outside 0 to 255 give null.
TEST_F(ImageMapper, TheStandAloneList) {
  _imageList.item[3].used = 1;
  svImageListCreate();
  EXPECT_EQ(_imageList.item[3].used, 0u);
  EXPECT_EQ(svGetImageItem(3), &_imageList.item[3]);
  EXPECT_EQ(svGetImageItem(256), nullptr);
  EXPECT_EQ(svGetImageItem(-1), nullptr);
}

class Uploads : public ImageMapper {
 protected:
  void SetUp() override {
    // The packet holds 32-bit addresses, as the check of addr against the item's data shows, so
    // the test needs memory at addresses that fit them.
    ASSERT_TRUE(zt::console_windows());
    zglPacketInit();
    ImageMapper::SetUp();
  }
  // Decodes what has been written to the current packet from its start up to the write position,
  // so the result covers the uploads since zglPacketInit.
  std::vector<zt::ImageUpload> sent() {
    const ZglPacket *p = zglPacketGetCurrent();
    return zt::vif_image_uploads(p->pk.start, p->pk.pos);
  }
};

// Five of the six items are sent and the script between them is passed over. The uploads keep the
// order of the items, so a palette may go before its image.
TEST_F(Uploads, PalettesAndImagesInItemOrderWithTheirFormats) {
  u8 *base = nullptr;
  map_file(0,
           zt::effect_file({zt::effect_palette("a", 1, 8), zt::effect_image("a", 2, 64, 32, 8),
                            zt::effect_script("s", 3, "x"), zt::effect_image("b", 4, 128, 32, 4),
                            zt::effect_palette("b", 5, 4), zt::effect_image("tall", 6, 64, 128, 8)}),
           &base);
  EXPECT_EQ(svLoadImageList(&_imageMapper[0]), 3) << "images counted, palettes not";
  const std::vector<zt::ImageUpload> u = sent();
  ASSERT_EQ(u.size(), 5u);
  const sImageList &l = _imageMapper[0];
  struct Want {
    int item;
    u32 psm, dbw, rrw, rrh, qwc;
  };
  // Sizes are in 16-byte units. 256 colours x 4 bytes / 16 = 64 units, sent as a 16 x 16
  // rectangle; 16 colours are 4 units, sent as 8 x 2. Palettes use the 32-bit format 0, images
  // 0x13 for 8 bits and 0x14 for 4 bits.
  const Want want[] = {
      {0, 0x00, 1, 16, 16, 64},
      {1, 0x13, 1, 64, 32, 128},
      {3, 0x14, 1, 128, 32, 128},  // buffer width 64: 64 x 32 / 16
      {4, 0x00, 1, 8, 2, 4},
      {5, 0x13, 2, 64, 128, 512},  // buffer width 128, but no more than the image's 8,192 bytes
  };
  for (size_t i = 0; i < u.size(); ++i) {
    const sImageItem &it = l.item[want[i].item];
    EXPECT_EQ(u[i].dbp(), it.tbp) << i;
    EXPECT_EQ(u[i].dpsm(), want[i].psm) << i;
    EXPECT_EQ(u[i].dbw(), want[i].dbw) << i;
    EXPECT_EQ(u[i].rrw(), want[i].rrw) << i;
    EXPECT_EQ(u[i].rrh(), want[i].rrh) << i;
    // Zero offsets place the upload at the very start of the item's block.
    EXPECT_EQ(u[i].trxpos, 0u) << i;
    // The packet refers to the pixels where they lie in the file and does not hold a copy, so the
    // file must stay in memory until the packet has been sent.
    EXPECT_EQ(u[i].addr, (u32)(uintptr_t)it.data) << i;
    EXPECT_EQ(u[i].qwc, want[i].qwc) << i;
  }
}

// Mapper 7 was loaded and then reset, so it adds no upload. The two base pointers are the area
// starts of mappers 3 and 20.
TEST_F(Uploads, TheMapperListUploadsLoadedMappersOnly) {
  const std::string file = zt::effect_file({zt::effect_image("a", 1, 32, 32, 8)});
  map_file(3, file);
  map_file(20, file);
  map_file(7, file);
  svDeleteImageMapper(7);
  svLoadMapperList();
  const std::vector<zt::ImageUpload> u = sent();
  ASSERT_EQ(u.size(), 2u);
  EXPECT_EQ(u[0].dbp(), 0xED500u / 64);
  EXPECT_EQ(u[1].dbp(), 0xE8000u / 64);
}

// The disc image is built once for the whole suite and booted anew for each test. Booting comes
// before the reset, and the names of the disc's effects are filled in after it.
class BattleFile : public ImageMapper {
 protected:
  static void SetUpTestSuite() { image = new std::string(effect_disc_image()); }
  static void TearDownTestSuite() { delete image; }
  void SetUp() override {
    zt_cd::boot_cd(*image);
    ImageMapper::SetUp();
    set_names(zt::effect_disc().names);
  }
  static std::string *image;
};
std::string *BattleFile::image;

TEST_F(BattleFile, IsReadIntoTheBattleSlotAndMappedWhenTheReadIsDone) {
  zt::StderrCapture cap;
  // The mapper number is returned as soon as the read is queued. Until finish_reads has run,
  // mapper 14 is still unloaded and has no script to offer.
  EXPECT_EQ(svFileLoadScript(0, zt::EffectDisc::BATTLE_EFFECT), 14);
  EXPECT_EQ(_nRead, 1);
  EXPECT_EQ(_imageMapper[14].loaded, 0);
  finish_reads();
  EXPECT_EQ(_nRead, 0);
  const sImageList &l = _imageMapper[14];
  EXPECT_EQ(l.loaded, 1);
  EXPECT_EQ(l.dataKey, 3400);
  EXPECT_EQ(l.ownerId, 0);
  EXPECT_EQ(used_items(l), 3);
  EXPECT_EQ(svGetScript(zt::EffectDisc::BATTLE_EFFECT), &l.item[0]);
  EXPECT_NE(cap.take().find("effect: reading data/tavrosi/esd/b_fire.esd ("), std::string::npos);
}

TEST_F(BattleFile, TheHeldEffectIsNotReadAgain) {
  ASSERT_EQ(svFileLoadScript(0, zt::EffectDisc::BATTLE_EFFECT), 14);
  finish_reads();
  // The capture starts after the first load, so a message naming b_fire.esd could come from a
  // second read alone.
  zt::StderrCapture cap;
  EXPECT_EQ(svFileLoadScript(0, zt::EffectDisc::BATTLE_EFFECT), 14);
  EXPECT_EQ(_nRead, 0);
  EXPECT_EQ(cap.take().find("b_fire.esd"), std::string::npos);
  EXPECT_EQ(_imageMapper[14].loaded, 1);
}

// The file of a running effect must stay mapped, as its script is in use, so a request for another
// number is kept in _sefLoadEftQue and answered with -1.
TEST_F(BattleFile, ARunningEffectQueuesTheNextFile) {
  ASSERT_EQ(svFileLoadScript(0, zt::EffectDisc::BATTLE_EFFECT), 14);
  finish_reads();
  // A non-null table is what marks a scheduler slot as live; the fixture's own address merely
  // serves as such a value.
  _scheduler[4].table = this;  // live, running the held effect
  _scheduler[4].request.eftNo = zt::EffectDisc::BATTLE_EFFECT;
  EXPECT_EQ(svFileLoadScript(0, 2002), -1);
  EXPECT_EQ(_sefLoadEftQue, 2002);
  // A queued number counts as loading even though no read has started.
  EXPECT_TRUE(sefCheckLoad());
  _scheduler[4].table = nullptr;
  // Its end lets the queued number load: without a name nothing starts, and the queue is cleared.
  EXPECT_EQ(svFileLoadScript(0, 2002), -1);
  EXPECT_EQ(_sefLoadEftQue, 0);
  EXPECT_EQ(_imageMapper[14].loaded, 0) << "the held file's mapper was reset";
  // -1 marks the slot as holding no effect, so a later request for the old number would not be
  // mistaken for one already held.
  EXPECT_EQ(_srsMemRes.loaded[14], -1);
  EXPECT_EQ(_srsMemRes.pending[14], 0);
  EXPECT_FALSE(sefCheckLoad());
}

TEST_F(BattleFile, OtherCategoriesGoElsewhere) {
  EXPECT_EQ(svFileLoadScript(0, 2600), -1) << "the common pack";
  EXPECT_EQ(svFileLoadScript(0, 28), -1) << "a party pack";
  // Unlike the battle file, this one needs no finish_reads: its slot and mapper 16 are filled by
  // the time the call returns.
  EXPECT_GT(svFileLoadScript(0, zt::EffectDisc::FIELD_EFFECT), 0) << "a field file, read at once";
  EXPECT_EQ(_srsMemRes.loaded[16], zt::EffectDisc::FIELD_EFFECT);
  EXPECT_EQ(_imageMapper[16].loaded, 1);
}

}  // namespace
