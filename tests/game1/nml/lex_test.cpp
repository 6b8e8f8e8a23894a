// The validity tests of lex models and ZTX textures on fixture data in
// console memory.
#include "game1/nml/lex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "game1/nml/nml_internal.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

using zt::LexLayout;
using zt::LexModelDesc;

// Low enough in main memory to leave plenty of room after the model, unlike the address near the
// top.
constexpr u32 MODEL_AT = 0x00400000;
// Near the top of main memory, so that far offsets leave it.
constexpr u32 HIGH_AT = 0x01FF0000;
constexpr u32 ZTX_AT = 0x00480000;

// Fills the whole name field and leaves no room for a terminating NUL, which brings the extra
// rules for full-length names into play.
const std::string FULL_NAME(48, 'n');

// Console addresses can be used directly as pointers, so a test can overwrite one word of a
// written model.
s32 *word(u32 a) { return (s32 *)(uintptr_t)a; }

class LexCheck : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::nml_rig_reset()); }
  s32 check(u32 a) { return nmlModelLexDataCheck((const LexModel *)(uintptr_t)a); }
};

TEST_F(LexCheck, RecordsReadTheFixtureAtItsOffsets) {
  // Each field set below gets its own value, so that a record member read at the wrong offset
  // gives a mismatch.
  LexModelDesc desc = zt::skinned_model(3, 2);
  desc.name = "body";
  desc.radius = 2.5f;
  desc.parts[0].material_flags = 0x1001;
  desc.parts[0].kind = 3;
  desc.parts[0].material_name = "skin_mat";
  desc.parts[0].shape_base = 700;
  desc.parts[0].gif_tag[0] = 0x1122334455667788ull;
  desc.parts[0].tex[1] = 0x60;
  desc.parts[0].refl[0] = 0xABCDull;
  const LexLayout l = zt::write_lex(MODEL_AT, desc);
  const LexModel *m = (const LexModel *)(uintptr_t)l.model;
  EXPECT_STREQ(m->name, "body");
  EXPECT_EQ(m->nodes, 3);
  EXPECT_EQ(m->parts, 1);
  EXPECT_EQ(m->joints, 2);
  EXPECT_EQ(m->radius, 2.5f);
  EXPECT_EQ((u32)(uintptr_t)lex_matrices(m), l.matrices);
  // There are N = 3 nodes and J = 2 joints. The first 2N = 6 matrices belong to the nodes, the
  // joints' skin matrices start at index 6 and their reference matrices at 6 + 2 = 8, at 64 bytes
  // each.
  EXPECT_EQ(l.model + (u32)m->centre_skin_offset, l.matrices + 64 * 6) << "joint 0's skin matrix at 2N";
  EXPECT_EQ(l.model + (u32)m->centre_ref_offset, l.matrices + 64 * 8) << "its reference matrix at 2N + J";
  const LexPart *p = lex_part(m, 0);
  EXPECT_EQ((u32)(uintptr_t)p, l.parts[0]);
  EXPECT_EQ(p->flags, 0x1u);
  EXPECT_EQ(p->matrix_list[0], 1);
  // The list counts from one so that 0 can end it. Index 6 is thus written as 7, and the second
  // joint as 8.
  EXPECT_EQ(p->matrix_list[1], 7) << "joints from 2N + 1, 1-based";
  EXPECT_EQ(p->matrix_list[2], 8);
  EXPECT_EQ(p->matrix_list[3], 0);
  EXPECT_EQ((u32)(uintptr_t)p + (u32)p->vertex_offset, l.vertex[0]);
  EXPECT_EQ(p->vertex_bytes, 16);
  EXPECT_EQ(p->material_flags, 0x1001u);
  EXPECT_EQ(p->kind, 3);
  EXPECT_EQ(p->shape_base, 700);
  EXPECT_EQ(p->gif_tag[0], 0x1122334455667788ull);
  EXPECT_EQ(p->tex1, 0x60ull);
  EXPECT_EQ(p->refl_tex0, 0xABCDull);
  EXPECT_STREQ(p->material_name, "skin_mat");
  EXPECT_EQ(check(l.model), 0);
}

// Each case starts from a valid two-part model with a shape part and an
// embedded texture, then spoils one thing.
struct Spoil {
  const char *what;
  // Runs on the description before the model is written, for faults that the writer can lay out
  // itself.
  std::function<void(LexModelDesc &)> desc;
  // Runs on the finished bytes, for offsets and counts that the writer would otherwise fill in
  // correctly.
  std::function<void(const LexLayout &)> after;
  const char *reason;  // null: accepted
};

LexModelDesc base_model() {
  LexModelDesc s = zt::rigid_model(2);
  s.parts[1].flags = 0x10;
  s.parts[1].shape_index = 0;
  // The list names the shapes 0, 2 and 1, so three shape blocks of 32 bytes have to exist for the
  // base model to be valid.
  s.parts[1].shape_list = {0, 2, 1};
  s.shapes = {std::vector<u8>(3 * 32, 0x11)};
  s.texture = {zt::LexImageDesc{8, 8, 0, 1, 0, std::vector<u8>(256, 0x22)}};
  return s;
}

// Limits are tried on both sides: 1,024 joints pass and 1,025 do not. The matrix block takes
// (nodes + joints) x 2 matrices of 64 bytes, so 2 nodes and 1,024 joints need 131,328 bytes. Only
// 65,536 remain above HIGH_AT, so that case points the block lower in memory; otherwise it would
// be refused for its size and not test the joint count.
const Spoil spoils[] = {
    {"valid", nullptr, nullptr, nullptr},
    {"magic with high byte 1", [](LexModelDesc &s) { s.magic = 0x0178656C; }, nullptr, nullptr},
    {"wrong magic", [](LexModelDesc &s) { s.magic = 0x0078656D; }, nullptr, "no \"lex\" magic"},
    {"no parts", nullptr, [](const LexLayout &l) { *word(l.model + 68) = 0; }, "2 nodes, 0 parts"},
    {"4,095 parts", nullptr, [](const LexLayout &l) { *word(l.model + 68) = 4095; }, "4095 parts"},
    {"1,025 joints", nullptr, [](const LexLayout &l) { *word(l.model + 72) = 1025; }, "1025 joints"},
    {"1,024 joints", nullptr,
     [](const LexLayout &l) {
       *word(l.model + 72) = 1024;
       *word(l.model + 80) = (s32)(0x00400000 - l.model);  // room for the block
     },
     nullptr},
    {"part record outside memory", nullptr, [](const LexLayout &l) { *word(l.model + 180) = 0x7FFFF000; },
     "part 1 record"},
    {"part record off a quadword", nullptr, [](const LexLayout &l) { *word(l.model + 180) += 4; }, "part 1 record"},
    {"vertex data outside memory", nullptr, [](const LexLayout &l) { *word(l.parts[0] + 36) = -0x1F00000; },
     "part 0 vertex data"},
    {"vertex length not whole quadwords", nullptr, [](const LexLayout &l) { *word(l.parts[0] + 40) = 24; },
     "part 0 vertex data (24 bytes"},
    {"vertex length negative", nullptr, [](const LexLayout &l) { *word(l.parts[0] + 40) = -16; },
     "part 0 vertex data (-16"},
    {"matrix block outside memory", nullptr, [](const LexLayout &l) { *word(l.model + 80) = 0x1F000000; },
     "its matrix block"},
    {"shape table outside memory", nullptr, [](const LexLayout &l) { *word(l.model + 96) = -0x1F00000; },
     "part 1 shape data"},
    {"shape index beyond its block", nullptr,
     [](const LexLayout &l) { *(u16 *)(uintptr_t)(l.parts[1] + *word(l.parts[1] + 164)) = 0xFFFF; },
     "part 1 shape data"},
    {"shape index list outside memory", nullptr, [](const LexLayout &l) { *word(l.parts[1] + 168) = 0x7FFFFFFF; },
     "part 1 shape data"},
    {"texture block outside memory", nullptr, [](const LexLayout &l) { *word(l.model + 108) = 0x7FFFF0; },
     "its texture block"},
    {"texture image count negative", nullptr, [](const LexLayout &l) { *word(l.texture) = -1; }, "its texture block"},
    {"texture image table beyond memory", nullptr, [](const LexLayout &l) { *word(l.texture) = 0x7FFFFFFF; },
     "its texture block"},
    {"texture image outside memory", nullptr, [](const LexLayout &l) { *word(l.texture + 48) = 0x40000000; },
     "its texture block"},
    {"texture image size beyond memory", nullptr,
     [](const LexLayout &l) { *word(l.texture + *word(l.texture + 48) + 20) = 0x7FFFFFF0; }, "its texture block"},
    {"texture offset above 0x7FFFFF is not a texture", nullptr,
     [](const LexLayout &l) { *word(l.model + 108) = 0x800000; }, nullptr},
    {"full name with an embedded texture", [](LexModelDesc &s) { s.name = FULL_NAME; }, nullptr, nullptr},
    {"full name, no texture, no marker",
     [](LexModelDesc &s) {
       s.name = FULL_NAME;
       s.texture.clear();
       // The text lacks the last four letters of the marker, so a partial match must not be
       // enough.
       s.tail = "DaradUrudez";
     },
     nullptr, "full-length name"},
    {"full name, no texture, marker inside the text",
     [](LexModelDesc &s) {
       s.name = FULL_NAME;
       s.texture.clear();
       // The marker may stand anywhere in the text, with other words before and after it.
       s.tail = "v1.2 DaradUrudezAdir build";
     },
     nullptr, nullptr},
    {"full name, marker past a NUL",
     [](LexModelDesc &s) {
       s.name = FULL_NAME;
       s.texture.clear();
       // The text ends at the NUL, so a marker stored behind it does not count. The string is
       // built in pieces because a plain literal would be cut at that point.
       s.tail = std::string("v1") + '\0' + "DaradUrudezAdir";
     },
     nullptr, "full-length name"},
    {"full name, marker P x 16 further",
     [](LexModelDesc &s) {
       s.name = FULL_NAME;
       s.texture.clear();
       // A skip of 1 puts the text 1 x 16 bytes further on, and the test must look for it there.
       s.name_skip = 1;
       s.tail = "DaradUrudezAdir";
     },
     nullptr, nullptr},
    {"full name, skip word set but the marker unskipped",
     [](LexModelDesc &s) {
       s.name = FULL_NAME;
       s.texture.clear();
       // The text is written without a skip and the skip word is set afterwards, so the search
       // starts 16 bytes too late to find the whole marker.
       s.tail = "DaradUrudezAdir";
     },
     [](const LexLayout &l) { *word(l.model + 160) = 1; }, "full-length name"},
};

TEST_F(LexCheck, SpoiledModelsAreRefused) {
  for (const Spoil &c : spoils) {
    // Every case uses the same address, and a refused model is told only once. Without this reset
    // the second refused case would print nothing and fail its message check.
    nml_lex_reset_for_tests();
    LexModelDesc desc = base_model();
    if (c.desc) c.desc(desc);
    // Clears up to the end of main memory, so that bytes of the previous model cannot make a
    // shorter one pass or fail.
    memset((void *)(uintptr_t)HIGH_AT, 0, 0x10000);
    const LexLayout l = zt::write_lex(HIGH_AT, desc);
    if (c.after) c.after(l);
    zt::StderrCapture cap;
    EXPECT_EQ(check(l.model), c.reason ? 1 : 0) << c.what;
    const std::string err = cap.take();
    if (c.reason) {
      EXPECT_NE(err.find(std::string("[pc] nml: model at 0x01ff0000 is refused: ")), std::string::npos) << c.what;
    }
    // For an accepted case this searches for an empty string and always succeeds; the check that
    // nothing at all was printed follows separately.
    EXPECT_NE(err.find(c.reason ? c.reason : ""), std::string::npos) << c.what << ": " << err;
    if (!c.reason) {
      EXPECT_EQ(err, "") << c.what;
    }
  }
}

TEST_F(LexCheck, PlacementAndAlignment) {
  EXPECT_EQ(check(0), 1) << "a null handle";
  // The bytes are those of a valid model, so the misplaced address is the sole cause of the
  // refusal.
  zt::LexLayout l = zt::write_lex(MODEL_AT + 8, zt::rigid_model(1));
  EXPECT_EQ(check(l.model), 1) << "8 bytes past a quadword, with a correct magic";
  l = zt::write_lex(0x00180000, zt::rigid_model(1));
  EXPECT_EQ(check(l.model), 1) << "below 0x200000";
  l = zt::write_lex(MODEL_AT, zt::rigid_model(1));
  // The 0xA0 bytes copied end exactly at 0x02000000. The magic and the counts are there to be
  // read, but the rest of the head would lie past the end.
  memcpy((void *)(uintptr_t)0x01FFFF60, (const void *)(uintptr_t)l.model, 0xA0);
  EXPECT_EQ(check(0x01FFFF60), 1) << "its head running past the end of main memory";

  // A model in the program's own static data, its offsets relative as on disc.
  alignas(16) static u8 image[4096];
  l = zt::write_lex(MODEL_AT, zt::rigid_model(2));
  // Asserted before the copy, which would otherwise write past the static buffer.
  ASSERT_LE(l.end - l.model, sizeof image);
  memcpy(image, (const void *)(uintptr_t)l.model, l.end - l.model);
  // Offsets are relative to the model, so the copied bytes work at their new address without any
  // change.
  EXPECT_EQ(nmlModelLexDataCheck((const LexModel *)image), 0);

  // A model in main memory whose matrix block lies in the program's memory.
  l = zt::write_lex(MODEL_AT, zt::rigid_model(1));
  const u32 at = (u32)(uintptr_t)image;
  *word(l.model + 80) = (s32)(at - l.model);
  // The program's memory is accepted for a whole model, as just above, but an offset may not lead
  // there from a model in main memory.
  EXPECT_EQ(check(l.model), 1) << "an offset from main memory into the program";
}

TEST_F(LexCheck, EachRefusedModelIsToldOnce) {
  const LexLayout l = zt::write_lex(MODEL_AT, zt::rigid_model(1));
  *word(l.model + 80) = 0x1F000000;
  zt::StderrCapture cap;
  // All three checks refuse the model, so being told only once affects the message and not the
  // result.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(check(l.model), 1);
  EXPECT_EQ(cap.take(),
            "[pc] nml: model at 0x00400000 is refused: its matrix block of (1 + 0) x 2 at +0x1f000000 lies outside "
            "console memory or off a quadword\n");
}

// A screen of bad models checked every frame (more of them than a short
// list of the told would hold): each is told on its first check only.
TEST_F(LexCheck, ManyRefusedModelsAreEachToldOnce) {
  constexpr u32 MODELS = 40;
  // Zeroed heads have no magic, which is the cheapest way to get 40 different addresses refused.
  for (u32 k = 0; k < MODELS; ++k) memset((void *)(uintptr_t)(MODEL_AT + k * 0x100), 0, 0x100);
  zt::StderrCapture cap;
  for (int frame = 0; frame < 3; ++frame)
    for (u32 k = 0; k < MODELS; ++k) EXPECT_EQ(check(MODEL_AT + k * 0x100), 1);
  const std::string err = cap.take();
  for (u32 k = 0; k < MODELS; ++k) {
    char line[64];
    snprintf(line, sizeof line, "[pc] nml: model at 0x%08x is refused: ", (unsigned)(MODEL_AT + k * 0x100));
    const size_t at = err.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    // Searches again from just past the first hit, so a repeated line is found wherever later
    // frames may have put it.
    EXPECT_EQ(err.find(line, at + 1), std::string::npos) << line << " told again";
  }
}

// Past the table's room one line says the rest go untold; the log stays
// bounded however many bad addresses come.
TEST_F(LexCheck, RefusalsPastTheTablesRoomAreSummedUpOnce) {
  zt::StderrCapture cap;
  // The addresses end at 0x00107CF0, well under 0x200000, so all 2,000 are refused for their place
  // alone.
  for (u32 k = 0; k < 2000; ++k) EXPECT_EQ(check(0x00100000 + k * 16), 1) << "below main memory";
  const std::string err = cap.take();
  size_t lines = 0;
  for (char c : err) lines += c == '\n';
  // 768 models get a line each and one more line covers the other 1,232.
  EXPECT_EQ(lines, 768u + 1u);
  EXPECT_NE(err.find("[pc] nml: more than 768 models and textures refused: the others are not told\n"), std::string::npos);
  EXPECT_EQ(check(0x00100000), 1) << "a told one is still refused";
}

// Adds nothing to the lex fixture; it takes over the rig reset and gives the texture tests a suite
// name of their own.
class ZtxCheck : public LexCheck {};

TEST_F(ZtxCheck, TheTestAndTheImagesTable) {
  const zt::ZtxImageDesc image{16, 16, 0, std::vector<u32>(16 * 16, 0xFF)};
  zt::write_ztx(ZTX_AT, {image});
  const ZtxTexture *t = (const ZtxTexture *)(uintptr_t)ZTX_AT;
  // The second argument asks for at least one image, as sending does; with false an empty texture
  // passes as well.
  EXPECT_TRUE(nml_ztx_usable(t, true));
  EXPECT_FALSE(nml_ztx_usable(nullptr, false));
  EXPECT_FALSE(nml_ztx_usable((const ZtxTexture *)(uintptr_t)(ZTX_AT + 4), false)) << "off a quadword";
  zt::write_ztx(ZTX_AT, {});
  EXPECT_TRUE(nml_ztx_usable(t, false)) << "no images is a texture";
  EXPECT_FALSE(nml_ztx_usable(t, true)) << "but nothing to send";
  // The texture is written afresh before each spoiled field, so every refusal has a single cause.
  zt::write_ztx(ZTX_AT, {image});
  *word(ZTX_AT + 16 + 16) = 0x7FFFFFF0;
  EXPECT_FALSE(nml_ztx_usable(t, false)) << "image data outside memory";
  zt::write_ztx(ZTX_AT, {image});
  *word(ZTX_AT + 12) = 0x7FFFFFF0;
  EXPECT_FALSE(nml_ztx_usable(t, false)) << "table outside memory";
  zt::write_ztx(ZTX_AT, {image});
  *(char *)(uintptr_t)(ZTX_AT + 2) = 'Y';
  EXPECT_FALSE(nml_ztx_usable(t, false)) << "no magic";
  // Offsets from main memory stay in it: a table or an image in the
  // program's own memory is not read.
  alignas(16) static u32 program_data[64];
  // The subtraction wraps in 32 bits on purpose, so that adding the offset to ZTX_AT gives the
  // array's address again.
  zt::write_ztx(ZTX_AT, {image});
  *word(ZTX_AT + 12) = (s32)((u32)(uintptr_t)program_data - ZTX_AT);
  EXPECT_FALSE(nml_ztx_usable(t, false)) << "a table in the program";
  zt::write_ztx(ZTX_AT, {image});
  *word(ZTX_AT + 16 + 16) = (s32)((u32)(uintptr_t)program_data - ZTX_AT);
  // Here the table itself is in place and only the image's data offset leads into the program, so
  // each image has to be checked as well as the table.
  EXPECT_FALSE(nml_ztx_usable(t, false)) << "an image in the program";
}

}  // namespace
