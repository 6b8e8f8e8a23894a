// The model system's draw state, its setters and their lifetimes, the list
// tables' reset, direct sends and part visibility.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game1/engine/studio.h"
#include "game1/nml/nml.h"
#include "game1/nml/nml_internal.h"
#include "game1/world/game_loop_state.h"
#include "support/capture.h"
#include "support/lex_model.h"
#include "support/nml_rig.h"

namespace {

using namespace nml;

// Fixed places in console memory for the test data, far enough apart that a model, a texture and a
// direct-send block do not overlap.
constexpr u32 MODEL_AT = 0x00400000;
constexpr u32 ZTX_AT = 0x00480000;
constexpr u32 DATA_AT = 0x00500000;

// The single global draw state that the setters write and that an entry reads. The alias refers to
// the live object, so each check sees the current values.
NmlLayout &L = s_inLayout;

u32 bits(f32 f) { return pc_f32_bits(f); }

class NmlModel : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(zt::nml_rig_reset()); }
};

TEST_F(NmlModel, ClearResetsTheDrawStateRowByRow) {
  // Studio 0's lights give rows 0-7.
  sLightSet &ls = asStudioSource[0].light;
  // The 9 in the last component must not turn up anywhere: the light rows get their own fourth
  // value, 0 for a light's colour and 1 for the ambient row.
  const ZglVector ambient = {0.5f, 0.25f, 0.125f, 9.0f}, colour0 = {0.75f, 0.5f, 0.25f, 9.0f};
  const ZglVector dir0 = {0, 0, 2, 0};
  zglLightIntensityAmbient(&ls, &ambient);
  zglLightIntensityParallel(&ls, 0, &colour0);
  zglLightDirection(&ls, 0, &dir0);
  // Another studio is selected so that the check for studio 0 can only pass if the clear switches
  // back.
  zglStudioChange(2);

  // Every byte set, a flag in the top byte and one below it.
  memset(&L, 0xAB, sizeof L);
  // The clear keeps the top byte and drops the rest, so 0x01000021 must become 0x01000000. Global
  // fog and global point lights have their flags in that byte, which is how they outlive an entry.
  L.flags = 0x01000021;
  NmlLayout before = L;
  nmlModelClear();

  EXPECT_EQ(pCurrentStudio, &asStudioSource[0]) << "studio 0 selected";
  const f32 colour_rows[4][4] = {{0.75f, 0.5f, 0.25f, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 0.25f, 0.125f, 1}};
  EXPECT_EQ(memcmp(L.light_colour.m, colour_rows, 64), 0) << "rows 0-3: the colour matrix";
  // Lights 1 and 2 point along normalise(1, 1, 1) after zglLightInit.
  const f32 k = ls.parallel[1].direction.x;
  // The lights are the columns: column 0 is light 0's direction (0, 0, 2) brought to length 1, so
  // only row 2 holds a 1 there, and columns 1 and 2 hold k in each of the three rows.
  const f32 dir_rows[4][4] = {{0, k, k, 0}, {0, k, k, 0}, {1, k, k, 0}, {0, 0, 0, 1}};
  EXPECT_EQ(memcmp(L.light_direction.m, dir_rows, 64), 0) << "rows 4-7: the direction matrix";
  EXPECT_EQ(memcmp(&s_inGblPlace, &before.place, 64), 0) << "the place saved before it is reset";
  EXPECT_EQ(memcmp(&s_inGblPos, &before.position, 16), 0) << "the position saved too";

  // The rows as they must read: a word the defaults leave alone keeps 0xABABABAB.
  const u32 AB = 0xABABABABu, ONE = bits(1.0f);
  struct Row {
    int row;
    u32 w[4];
  };
  const Row rows[] = {
      {8, {ONE, 0, 0, 0}},        {9, {0, ONE, 0, 0}},        {10, {0, 0, ONE, 0}},
      {11, {0, 0, 0, ONE}},       {12, {ONE, 0, 0, 0}},       {13, {0, ONE, 0, 0}},
      {14, {0, 0, ONE, 0}},       {15, {0, 0, 0, ONE}},       {16, {AB, AB, AB, AB}},
      {19, {AB, AB, AB, AB}},     {20, {0, 0, 0, 0}},         {23, {0, 0, 0, 0}},
      {24, {AB, AB, AB, AB}},     {27, {AB, AB, AB, AB}},     {28, {AB, AB, AB, AB}},
      {29, {AB, AB, AB, AB}},     {30, {AB, AB, AB, AB}},     {31, {0, 0, 0, 0}},
      {32, {ONE, ONE, ONE, ONE}}, {33, {0, 0, 0, 0}},         {34, {ONE, bits(2.0f), ONE, ONE}},
      {35, {0, 0, 117, 0}},       {36, {0, AB, 0x44, 0}},     {37, {0x01000000, AB, AB, AB}},
      {38, {AB, AB, 0, AB}},      {39, {AB, ONE, AB, 0}},     {40, {0, AB, AB, AB}},
      {41, {AB, AB, AB, AB}},     {42, {AB, AB, 0, AB}},      {43, {0, 0, 0, ONE}},
      {44, {ONE, 0, 0, AB}},      {45, {AB, AB, AB, AB}},     {46, {AB, AB, AB, AB}},
      {47, {ONE, ONE, ONE, ONE}}, {48, {ONE, ONE, ONE, ONE}}, {49, {0, 0, 0, 0}},
  };
  // Looks at the draw state as rows of four 32-bit words, so the comparison is by bits and a float
  // is checked without rounding.
  const u32(*w)[4] = (const u32(*)[4]) & L;
  for (const Row &r : rows)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(w[r.row][i], r.w[i]) << "row " << r.row << " word " << i;
  // The value is the index of the last used slot, so -1 is an empty list and 0 would mean one
  // hidden part.
  EXPECT_EQ(s_nDispVisible, -1);
  EXPECT_EQ(s_aMatName[0], 0);
  EXPECT_EQ(s_inProReal.texture, nullptr);
}

// A setter, whether it outlives the entry (nmlModelClear), and the test of
// its effect.
struct Lifetime {
  const char *what;
  std::function<void()> set;
  std::function<bool()> in_effect;
  bool lasts;
};

// A diagonal matrix is enough to recognise: its inverse is easy to know, so a place scaled by 2
// must give 0.5 in the inverse that the setter works out.
ZglMatrix scaled(f32 k) {
  ZglMatrix m{};
  for (int i = 0; i < 3; ++i) m.m[i][i] = k;
  m.m[3][3] = 1.0f;
  return m;
}

const ZglVector red = {1.0f, 0.0f, 0.0f, 1.0f};

// Local fog has separate lines for its values and its flag because they end differently: the
// values stay in the draw state while the clear drops the flag. The global settings keep both. The
// filter line also shows a limit, since a strength of 200 is stored as 128.
const Lifetime lifetimes[] = {
    {"light",
     [] {
       const ZglMatrix colour = scaled(2), direction = scaled(3);
       nmlModelSetLight(&colour, &direction);
     },
     [] { return L.light_colour.m[0][0] == 2 && L.light_direction.m[1][1] == 3 && (L.flags & 0x10); }, false},
    {"place",
     [] {
       const ZglMatrix place = scaled(2);
       nmlModelSetPlace(&place);
     },
     [] { return L.place.m[0][0] == 2 && L.place_inverse.m[0][0] == 0.5f && (L.flags & 0x1); }, false},
    {"texture function", [] { nmlModelSetTexfunc((void *)0x1234); }, [] { return L.texfunc == (void *)0x1234; }, true},
    {"multiply colour", [] { nmlModelSetMulColor(&red); }, [] { return L.mul_colour.y == 0; }, false},
    {"local fog colour: the row", [] { nmlModelSetFogCol(&red); }, [] { return L.fog_colour[0] == 1; }, true},
    {"local fog colour: the flag", [] { nmlModelSetFogCol(&red); }, [] { return (L.flags & 0x2) != 0; }, false},
    {"local fog distance: the row", [] { nmlModelSetFogDist(100, 1100, 0, 1); }, [] { return L.fog.w == 28050; }, true},
    {"global fog", [] { nmlModelSetGlobalFogCol(&red); }, [] { return s_inGblFogCol.x == 1 && (L.flags & 0x1000000); },
     true},
    {"global point light", [] { nmlModelSetGlobalPointLight(2, &red, &red); },
     [] { return s_inGblPointC[2].x == 128 && (L.flags & 0x2000000); }, true},
    {"point light", [] { nmlModelSetPointLight(1, &red, &red); },
     [] { return L.point_colour[1].x == 128 && (L.flags & 0x1000); }, false},
    {"sub-window switch", [] { nmlModelUseSubWindow(3, 1); }, [] { return g_aSubWindow[3] == 1; }, true},
    {"effect write", [] { nmlModelSetEffectWrite(2); }, [] { return s_nEffectWrite == 2; }, true},
    {"last map parts", [] { nmlModelSetMapLastEntry((const LexModel *)0x400000, 7); },
     [] { return s_nMapLast == 1 && s_aMapLast[0] == 7 && s_pMapLast == (const LexModel *)0x400000; }, true},
    {"window", [] { nmlModelSetWindow(3); }, [] { return L.window == 3; }, false},
    {"shape list", [] { nmlModelSetShapeId(4, 0.5f); }, [] { return s_nShapeId == 1 && s_aShapeId[0] == 4; }, false},
    {"transparent parts", [] { nmlModelSetToumeiParts(4, 0.5f); }, [] { return s_nToumei == 1; }, false},
    {"map shadow parts", [] { nmlModelSetMapShadowParts(9); },
     [] { return s_nMapShadowParts == 1 && L.map_shadow_parts[0] == 9; }, false},
    {"parts pixel alpha", [] { nmlModelSetPartsPixelAlpha(3, 50); },
     [] { return L.parts_alpha_count == 1 && L.parts_alpha[0].alpha == 50 && L.parts_alpha[0].id == 3; }, false},
    {"parent", [] { nmlModelSetParent((const LexModel *)0x400000); }, [] { return s_nParent != nullptr; }, false},
    {"clip mode", [] { nmlModelSetClip(1); }, [] { return s_nClip == 1; }, false},
    {"map clip", [] { nmlModelSetMapClip(1); }, [] { return s_nMapClip == 1; }, false},
    {"sort offset", [] { nmlModelSetSortOffset(3.5f); }, [] { return s_fSortOffsetEntry == 3.5f; }, false},
    {"shadow direction", [] { nmlModelSetShadowVec(&red); }, [] { return s_nShadowVec == 1 && s_inShadowVec.x == 1; },
     false},
    {"shadow height", [] { nmlModelSetShadowHeight(2.5f); },
     [] { return L.shadow_height_on == 1 && L.shadow_height == 2.5f; }, false},
    {"material override", [] { nmlModelSetMatOffset("cloth", &red); },
     [] { return strcmp(s_aMatName, "cloth") == 0 && s_inMulColor.x == 1; }, false},
    {"map entry", [] { nmlModelSetMapEntry(); }, [] { return s_inMapHandle.flag == 1 && (L.flags & 0x10000); }, false},
    {"render level", [] { nmlModelSetRenderLevel(0x200); }, [] { return L.render_level == 0x200; }, false},
    {"specular off", [] { nmlModelSetSpecularOff(5); }, [] { return L.render_level == 0x2; }, false},
    {"filter", [] { nmlModelSetFilter(1, 200.0f, 0.25f); },
     [] { return L.filter_kind == 1 && L.filter_strength == 128.0f && L.filter_param == 0.25f; }, false},
    {"alpha", [] { nmlModelSetAlpha(0x68); }, [] { return L.alpha == 0x68; }, false},
    {"fog cancel", [] { nmlModelSetFogCancel(); }, [] { return (L.flags & 0x2000) != 0; }, false},
    {"texture projection", [] { nmlModelSetTexProreal(); }, [] { return (L.flags & 0x800) != 0; }, false},
};

TEST_F(NmlModel, EachSetterLastsOneEntryOrUntilChanged) {
  for (const Lifetime &c : lifetimes) {
    ASSERT_TRUE(zt::nml_rig_reset());
    // Without this check a test of the effect that is true from the start would pass even if the
    // setter did nothing.
    EXPECT_FALSE(c.in_effect()) << c.what << ": already set after construction";
    c.set();
    EXPECT_TRUE(c.in_effect()) << c.what;
    nmlModelClear();
    // nmlModelClear stands in for the end of an entry, so no model has to be built for each
    // setter.
    EXPECT_EQ(c.in_effect(), c.lasts) << c.what << (c.lasts ? " should last" : " should end with the entry");
  }
}

TEST_F(NmlModel, SettersClampAsTheGameExpects) {
  nmlModelSetTransparency(1.5f);
  EXPECT_EQ(L.transparency, 1.0f);
  EXPECT_EQ(L.transparency_copy, 1.0f);
  nmlModelSetTransparency(-0.5f);
  EXPECT_EQ(L.transparency, 0.0f);
  nmlModelSetReflTransparency(3.0f);
  EXPECT_EQ(L.refl_transparency, 1.0f);

  struct PixelAlpha {
    s32 in, out;
  };
  // The range is 1 to 127, so neither 0 nor 128 can be stored: 0 and -5 become 1, and 128 and 200
  // become 127.
  for (PixelAlpha c : {PixelAlpha{200, 127}, {128, 127}, {127, 127}, {0, 1}, {-5, 1}, {64, 64}}) {
    nmlModelSetPixelAlpha(c.in);
    EXPECT_EQ(L.pixel_alpha, c.out) << c.in;
  }

  // Ids 10 to 14 are offered for four places. Id 14 is dropped rather than replacing an older
  // pair, so the last place keeps id 13. The values take the same limits as above: 300 becomes 127
  // and -3 becomes 1.
  for (int i = 0; i < 5; ++i) nmlModelSetPartsPixelAlpha(10 + i, i == 1 ? 300 : -3);
  EXPECT_EQ(L.parts_alpha_count, 4) << "a fifth pair is ignored";
  EXPECT_EQ(L.parts_alpha[0].alpha, 1);
  EXPECT_EQ(L.parts_alpha[1].alpha, 127);
  EXPECT_EQ(L.parts_alpha[3].id, 13);

  // The scale is one number, the largest of x, y and z, so the first vector gives 2.0. The 9 in w
  // does not count. The second one's largest is 0.3, which is raised to 1.
  const ZglVector big = {0.5f, 2.0f, 1.5f, 9.0f}, small = {0.2f, 0.3f, 0.1f, 9.0f};
  nmlModelSetScale(&big);
  EXPECT_EQ(L.scale, 2.0f);
  nmlModelSetScale(&small);
  EXPECT_EQ(L.scale, 1.0f) << "at least 1";

  // Each of the lists below has a fixed size and ignores what comes after it is full: 32 shapes,
  // 16 transparent parts, 8 map shadow parts and 12 last map parts. A caller gets no sign that an
  // entry was dropped.
  for (int i = 0; i < 40; ++i) nmlModelSetShapeId(i, 0.5f);
  EXPECT_EQ(s_nShapeId, 32);
  for (int i = 0; i < 20; ++i) nmlModelSetToumeiParts(i, 0.5f);
  EXPECT_EQ(s_nToumei, 16);
  for (int i = 0; i < 10; ++i) nmlModelSetMapShadowParts(i);
  EXPECT_EQ(s_nMapShadowParts, 8);
  EXPECT_EQ(L.map_shadow_parts[7], 7);
  for (int i = 0; i < 15; ++i) nmlModelSetMapLastEntry(nullptr, i);
  EXPECT_EQ(s_nMapLast, 12);
  nmlModelSetMapLastInit();
  EXPECT_EQ(s_nMapLast, 0);

  nmlModelSetMatOffset("a_material_name_longer_than_31_characters", &red);
  // 31 characters are kept and then the terminator, so a longer material name is cut. It can
  // therefore match only a material whose name is the cut form.
  EXPECT_STREQ(s_aMatName, "a_material_name_longer_than_31_");

  nmlModelSetRenderStatus(256);
  nmlModelSetRenderStatus(300);
  EXPECT_EQ(L.flags & 0x300, 0x100u);
  // The bits add up instead of replacing each other: 256 has set 0x100, and 512 puts 0x200 beside
  // it, which makes 0x300.
  nmlModelSetRenderStatus(512);
  EXPECT_EQ(L.flags & 0x300, 0x300u);

  // Windows run from 0 to 3. The calls with 4 and -1 leave the earlier choice in place and do not
  // fall back to window 0.
  nmlModelSetWindow(2);
  nmlModelSetWindow(4);
  nmlModelSetWindow(-1);
  EXPECT_EQ(L.window, 2);
  nmlModelUseSubWindow(4, 1);
  nmlModelUseSubWindow(-1, 1);
  // Neither bad index may write beside the table; window 0's own switch still has the 2 it was
  // constructed with.
  EXPECT_EQ(g_aSubWindow[0], 2);

  const ZglVector pos = {1, 2, 3, 1}, col = {0.5f, 0.25f, 1.0f, 0.75f};
  nmlModelSetPointLight(3, &pos, &col);
  EXPECT_EQ(L.flags & 0x1000, 0u) << "index 3: no effect";
  nmlModelSetPointLight(2, &pos, &col);
  // Colours are stored times 128: 0.5 becomes 64, 0.25 becomes 32 and 1.0 becomes 128. Positions
  // are stored as they are given.
  EXPECT_EQ(L.point_colour[2].x, 64.0f);
  EXPECT_EQ(L.point_colour[2].z, 128.0f);
  EXPECT_EQ(L.point_position[2].y, 2.0f);
  nmlModelSetGlobalPointLightPos(0, &pos);
  nmlModelSetGlobalPointLightCol(1, &col);
  EXPECT_EQ(s_inGblPointC[1].y, 32.0f);
  nmlModelSetGlobalPointLightReset();
  EXPECT_EQ(L.flags & 0x2000000, 0u);
  EXPECT_EQ(s_inGblPointC[1].y, 0.0f) << "the colours are zeroed";
  EXPECT_EQ(s_inGblPointP[0].x, 1.0f) << "the positions stay";
  nmlModelSetGlobalFogDist(100, 1100, 0, 1);
  nmlModelSetGlobalFogReset();
  EXPECT_EQ(L.flags & 0x1000000, 0u);
  EXPECT_EQ(s_inGblFogPara.w, 28050.0f) << "the values stay";
}

TEST_F(NmlModel, TexMapSetsExactlyOneFlagFirstFullMatchWins) {
  struct Case {
    s32 mode;
    u32 flag;
  };
  // The patterns are tried in the order 0x10001, 0x20001, 0x30000, and one fits only if all its
  // bits are set in the mode. So 0x30001 already fits the first, 0x30000 lacks the low bit and
  // reaches the third, and 0x10000 or 1 alone fits none and gets 0x4000.
  const Case cases[] = {{0x10001, 0x40000}, {0x20001, 0x200000}, {0x30000, 0x400000},
                        {0x30001, 0x40000}, {0x70003, 0x40000},  {0x20003, 0x200000},
                        {0, 0x4000},        {0x10000, 0x4000},   {1, 0x4000}};
  for (const Case &c : cases) {
    nmlModelSetTexMap(0x10001, 0, 0);  // another flag first: only one may remain
    nmlModelSetTexMap(c.mode, 300, 0.5f);
    // 0x644000 is the four possible flags together, so a flag left over from the call before would
    // show.
    EXPECT_EQ(L.flags & 0x644000, c.flag) << std::hex << c.mode;
    EXPECT_EQ(L.texmap_mode, c.mode);
    EXPECT_EQ(L.reflection_level, 128) << "level 300 stops at 128";
    EXPECT_EQ(L.texmap_value, 0.5f);
    nmlModelClear();
  }
  // The lower limit of the level; the upper one, 128, was checked in the loop.
  nmlModelSetTexMap(0, -4, 0);
  EXPECT_EQ(L.reflection_level, 0);
}

TEST_F(NmlModel, AxisSymmetryOnlySwitchesMirroringOn) {
  EXPECT_EQ(bits(L.axis_symmetry) & 1, 0u) << "off by default";
  for (f32 v : {5.0f, 0.0f, -2.5f}) {
    nmlModelSetAxisSymmetry(v);
    // The lowest bit of the float's pattern is the switch, and the setter turns it on for any
    // value, even 0.0, which becomes the pattern 1. Passing 0 therefore does not turn mirroring
    // off; only the clear does. The other 31 bits keep the value.
    EXPECT_EQ(bits(L.axis_symmetry) & 1, 1u) << v;
    EXPECT_EQ(bits(L.axis_symmetry) & ~1u, bits(v) & ~1u) << v;
    nmlModelClear();
    EXPECT_EQ(bits(L.axis_symmetry), 0u);
  }
}

TEST_F(NmlModel, StealthFilterWaitsForTheSceneScriptInFieldMode) {
  // Bit 0x2 of the kind asks for the stealth filter, so kind 1 alone leaves the request at 0,
  // while 2 and 3 both contain the bit.
  nmlModelSetFilter(0x1, 10, 0);
  EXPECT_EQ(s_nUseStealth, 0) << "no stealth bit";
  nmlModelSetFilter(0x2, 10, 0);
  EXPECT_EQ(s_nUseStealth, 1);
  nmlModelClear();
  // The request belongs to the frame and not to one model, so the clear after an entry must not
  // drop it; nmlModelFlushClear does.
  EXPECT_EQ(s_nUseStealth, 1) << "until the frame is flushed";
  GameLoopState.mode = 2;  // the scene script has run fewer than 2 frames
  nmlModelSetFilter(0x2, 10, 0);
  EXPECT_EQ(s_nUseStealth, 0);
  GameLoopState.mode = 3;
  nmlModelSetFilter(0x3, 10, 0);
  EXPECT_EQ(s_nUseStealth, 1);
  nmlModelFlushClear();
  EXPECT_EQ(s_nUseStealth, 0);
  // The mode is a global shared with the other tests, so it is put back by hand.
  GameLoopState.mode = 0;
}

TEST_F(NmlModel, TextureOnlyWhenItPassesTheZtxTest) {
  zt::write_ztx(ZTX_AT, {zt::ZtxImageDesc{}});
  // 8 bytes past the texture is not a multiple of 16, so the address is turned down before it can
  // be taken for a texture.
  nmlModelSetTexture((const ZtxTexture *)(uintptr_t)(ZTX_AT + 8));
  EXPECT_EQ(L.texture, nullptr) << "off a quadword";
  nmlModelSetTexture((const ZtxTexture *)(uintptr_t)ZTX_AT);
  EXPECT_EQ(L.texture, (const ZtxTexture *)(uintptr_t)ZTX_AT);
  nmlModelSetTexture(nullptr);
  // Passing null is not a way to remove a texture that was set; it goes with the next clear.
  EXPECT_EQ(L.texture, (const ZtxTexture *)(uintptr_t)ZTX_AT) << "a null texture changes nothing";
  nmlModelClear();
  EXPECT_EQ(L.texture, nullptr);
}

TEST_F(NmlModel, ConstructAndFlushClearResetTheFrame) {
  // Each counter and flag gets a value that the reset does not give it, so one that is forgotten
  // shows up below.
  s_nModel = 5;
  s_nBlocks = 40;
  s_nBlocksAlpha = 3;
  s_nDirect = 9;
  s_nNonAlphaGroup = s_nAlphaGroup = 2;
  s_nParentBuf = 4;
  s_nBlocksAlphaLast = 1;
  s_nUseStealth = s_nUseZovuru = s_nMapAlphaEntry = s_nAnotherStudio = s_nFrameLockOff = 1;
  s_nMainCameraWarp = 2;
  s_inMapHandle.layout = &L;
  nmlModelSetGlobalFogCol(&red);
  nmlModelSetTransparency(0.5f);
  sCamera *cam = zt::nml_rig_camera(0, {1, 2, 3, 1}, {0.1f, 0.2f, 0.3f, 1});

  nmlModelFlushClear();
  EXPECT_EQ(s_nPacketSignal, 1);
  // Starting at 1 leaves block index 0 free, so an emptied list has a count of 1 and not 0.
  EXPECT_EQ(s_nBlocks, 1) << "index 0 is never used";
  for (s32 n : {s_nModel, s_nBlocksAlpha, s_nDirect, s_nNonAlphaGroup, s_nAlphaGroup, s_nParentBuf, s_nBlocksAlphaLast,
                s_nUseStealth, s_nUseZovuru, s_nMapAlphaEntry, s_nAnotherStudio, s_nFrameLockOff, s_nMainCameraWarp})
    EXPECT_EQ(n, 0);
  EXPECT_EQ(s_inMapHandle.layout, nullptr);
  EXPECT_EQ(s_inMainCameraPos.y, 2.0f) << "window 0's camera snapshot";
  EXPECT_EQ(s_inMainCameraAng.z, 0.3f);
  EXPECT_EQ(L.transparency, 1.0f) << "and the draw state reset";
  // Global fog set bit 0x1000000 above. It is the only flag left, which shows both that the top
  // byte is kept and that the lower bits are cleared.
  EXPECT_EQ(L.flags, 0x1000000u) << "the top byte kept";

  cam->active = 0;
  // The position changes along with the switch-off, so a snapshot taken from the inactive camera
  // would read 7 instead of 2.
  cam->position.y = 7;
  nmlModelFlushClear();
  EXPECT_EQ(s_inMainCameraPos.y, 2.0f) << "no camera: the snapshot stays";

  nmlModelUseSubWindow(0, 0);
  nmlModelUseSubWindow(1, 1);
  nmlModelSetEffectWrite(0);
  nmlModelSetTexfunc((void *)4);
  nmlModelSetMapLastEntry(nullptr, 3);
  nmlModelSetGlobalPointLight(0, &red, &red);
  // Construction goes further than the per-frame and per-entry resets: the window switches, effect
  // writing, texture function, last map parts and global lights and fog return to their starting
  // values as well.
  nmlModelConstruct();
  EXPECT_EQ(L.flags, 0u) << "construction clears the top byte too";
  EXPECT_EQ(g_aSubWindow[0], 2);
  EXPECT_EQ(g_aSubWindow[1], 0);
  EXPECT_EQ(s_nEffectWrite, 1);
  EXPECT_EQ(L.texfunc, nullptr);
  EXPECT_EQ(s_nMapLast, 0);
  EXPECT_EQ(s_inGblFogCol.x, 0.0f);
  EXPECT_EQ(s_inGblPointC[0].x, 0.0f);
  // nmlModelFlushClear leaves this at 1. After construction it is 0, so direct sends can be queued
  // from the start.
  EXPECT_EQ(s_nPacketSignal, 0);
}

// Direct sends.

class NmlDirectSend : public NmlModel {
 protected:
  u32 *source() { return (u32 *)(uintptr_t)DATA_AT; }
  // Eight words are two quadwords. Each word gets its own value, so a copy that is cut short or
  // shifted shows.
  void fill(u32 v) {
    for (int i = 0; i < 8; ++i) source()[i] = v + i;
  }
};

TEST_F(NmlDirectSend, OddKindsAreCopiedEvenKindsReferenced) {
  fill(100);
  nmlModelDirectSend(5, source(), 2);
  nmlModelDirectSend(6, source(), 2);
  // The source changes after both sends: the copied block must still hold 100 onwards, while the
  // referenced one shows 200. A caller using an even kind must therefore keep the data in place
  // and unchanged until it has been used.
  fill(200);
  ASSERT_EQ(s_nDirect, 2);
  const NmlDirect &copied = s_aDirect[0], &referenced = s_aDirect[1];
  EXPECT_EQ(copied.pass, 3);
  EXPECT_EQ(copied.qwc, 2);
  EXPECT_NE(copied.data, (const void *)source());
  EXPECT_EQ(((const u32 *)copied.data)[0], 100u) << "frozen at the call";
  EXPECT_EQ(((const u32 *)copied.data)[7], 107u);
  // The attribute area is handed out downwards, so attr points at the newest block in it. That is
  // still the copy of kind 5, because kind 6 takes no room there.
  EXPECT_EQ(copied.data, (const void *)zglPacketGetCurrent()->attr) << "in the packet's attribute area";
  EXPECT_EQ(referenced.pass, 3);
  EXPECT_EQ(referenced.data, (const void *)source());
  EXPECT_EQ(((const u32 *)referenced.data)[0], 200u) << "read at the flush";

  struct KindPass {
    s32 kind, pass;
  };
  // Two kinds share a pass, which is (kind + 1) / 2 rounded down: 7 and 8 give 4, and 11 and 12
  // give 6. The odd one copies and the even one refers.
  for (KindPass c : {KindPass{1, 1}, {2, 1}, {3, 2}, {4, 2}, {7, 4}, {8, 4}, {9, 5}, {10, 5}, {11, 6}, {12, 6}}) {
    nmlModelDirectSend(c.kind, source(), 1);
    EXPECT_EQ(s_aDirect[s_nDirect - 1].pass, c.pass) << c.kind;
  }
}

TEST_F(NmlDirectSend, RefusedFromTheFlushClearToThePacketChange) {
  // From here until the packet change signal nothing can be queued. The even kind is refused as
  // well, although it needs no packet space, and so is a texture, which would take two slots per
  // image.
  nmlModelFlushClear();
  nmlModelDirectSend(5, source(), 1);
  nmlModelDirectSend(6, source(), 1);
  zt::write_ztx(ZTX_AT, {zt::ZtxImageDesc{16, 16, 0, std::vector<u32>(8, 1)}});
  nmlModelDirectSendZtx(1, (const ZtxTexture *)(uintptr_t)ZTX_AT);
  EXPECT_EQ(s_nDirect, 0);
  nmlModelSendPacketChangeSignal();
  nmlModelDirectSend(5, source(), 1);
  nmlModelDirectSend(6, source(), 1);
  EXPECT_EQ(s_nDirect, 2);
}

TEST_F(NmlDirectSend, BadKindsLengthsAndPlacesTakeNoSlot) {
  zt::StderrCapture cap;
  // Three bad kinds give only one message, for the first of them, so a wrong call repeated each
  // frame does not fill the log.
  nmlModelDirectSend(0, source(), 1);
  nmlModelDirectSend(13, source(), 1);
  nmlModelDirectSend(-2, source(), 1);
  EXPECT_EQ(cap.take(), "[pc] nml: direct send of kind 0 (kinds are 1-12): nothing queued\n");
  zt::StderrCapture cap2;
  // A length of 0 and a null pointer are dropped without a message; the first one logged below
  // belongs to the call after them.
  nmlModelDirectSend(5, source(), 0);
  nmlModelDirectSend(5, nullptr, 1);
  nmlModelDirectSend(6, (const void *)(uintptr_t)(DATA_AT + 4), 1);
  // Static data lies outside console memory but is accepted as long as it starts on a quadword,
  // which the alignment ensures. Heap memory is refused even with a valid length.
  alignas(16) static u32 program_data[4];
  nmlModelDirectSend(6, program_data, 1);  // the program's static data: fine
  std::vector<u32> heap(8);
  nmlModelDirectSend(6, heap.data(), 1);
  // Of the five calls since the second capture began, only the one with static data took a slot.
  EXPECT_EQ(s_nDirect, 1);
  EXPECT_EQ(s_aDirect[0].data, (const void *)program_data);
  EXPECT_EQ(cap2.take(),
            "[pc] nml: direct send of 1 quadwords at 0x00500004 lies outside console memory or off a quadword: not "
            "queued\n")
      << "told once";
}

TEST_F(NmlDirectSend, TheListHolds5500) {
  // Kind 2 is used because it only refers to its data: thousands of copies would use up the packet
  // instead of testing the list's own limit. The 100 sends too many are dropped.
  for (int i = 0; i < 5600; ++i) nmlModelDirectSend(2, source(), 1);
  EXPECT_EQ(s_nDirect, 5500);
}

TEST_F(NmlDirectSend, ZtxImagesGoAsACopiedHeadAndReferencedData) {
  // A width word with the buffer width in its high half, and one without.
  const u32 ztx_end = zt::write_ztx(ZTX_AT, {zt::ZtxImageDesc{0x00040100, 32, 0x800, std::vector<u32>(12, 7)},
                                             zt::ZtxImageDesc{0x100, 64, 0x40, std::vector<u32>(4, 9)}});
  (void)ztx_end;
  // Each image takes two slots, a head that sets up the transfer and then the pixel data, so two
  // images make four. The order matters, since the data must follow its own head.
  nmlModelDirectSendZtx(3, (const ZtxTexture *)(uintptr_t)ZTX_AT);
  ASSERT_EQ(s_nDirect, 4);
  // The image table starts one quadword after the start of the texture, and its data offsets count
  // from the texture's start, not from the table.
  const ZtxImage *table = (const ZtxImage *)(uintptr_t)(ZTX_AT + 16);
  struct Want {
    u32 block, height;
  };
  // The target block is the offset / 64 on top of 0x3800: 0x800 / 64 = 32 gives 0x3820, and 0x40 /
  // 64 = 1 gives 0x3801.
  const Want want[2] = {{0x800 / 64 + 0x3800, 32}, {0x40 / 64 + 0x3800, 64}};
  for (int i = 0; i < 2; ++i) {
    const NmlDirect &head = s_aDirect[2 * i], &data = s_aDirect[2 * i + 1];
    EXPECT_EQ(head.pass, 2);
    EXPECT_EQ(data.pass, 2);
    // One quadword with the VIF codes, one with the GIF tag and four register writes make six.
    // DIRECT counts only what comes after its own quadword, hence five.
    EXPECT_EQ(head.qwc, 6);
    const u32 *h = (const u32 *)head.data;
    EXPECT_EQ(h[2], 0x11000000u) << "FLUSH";
    EXPECT_EQ(h[3], 0x50000005u) << "DIRECT of five quadwords";
    EXPECT_EQ(h[4], 0x00008004u) << "GIF tag NLOOP 4, EOP";
    EXPECT_EQ(h[5], 0x10000000u) << "NREG 1";
    EXPECT_EQ(h[6], 0x0Eu) << "A+D";
    const u64 bitblt = (u64)h[9] << 32 | h[8];
    // The buffer width is counted in units of 64 pixels. The first image names it, 4 in the high
    // half of the width word; the second leaves it 0 and gets 256 / 64 = 4 from its width.
    EXPECT_EQ(bitblt, (u64)want[i].block << 32 | (u64)4 << 48) << "block and buffer width 4, 32-bit pixels";
    EXPECT_EQ(h[10], 0x50u);
    EXPECT_EQ(h[12] | h[13], 0u) << "TRXPOS 0";
    EXPECT_EQ(h[14], 0x51u);
    EXPECT_EQ(h[16], 256u) << "width 256";
    EXPECT_EQ(h[17], want[i].height);
    EXPECT_EQ(h[18], 0x52u);
    EXPECT_EQ(h[20] | h[21], 0u) << "host to local";
    EXPECT_EQ(h[22], 0x53u);
    EXPECT_EQ(data.data, (const void *)(uintptr_t)(ZTX_AT + table[i].data_offset));
    EXPECT_EQ(data.qwc, table[i].qwc);
  }

  zt::write_ztx(ZTX_AT, {});
  nmlModelDirectSendZtx(1, (const ZtxTexture *)(uintptr_t)ZTX_AT);
  EXPECT_EQ(s_nDirect, 4) << "no image: nothing";
}

// Part visibility.

class NmlVisibility : public NmlModel {
 protected:
  // The model comes in two kinds that differ only in material flag 0x10, which makes it a map
  // model. The visibility calls treat the two differently, so the names and ids stay the same for
  // comparison.
  LexModel *model(bool map) {
    zt::LexModelDesc s = zt::rigid_model(4);
    s.nodes = 400;
    const char *names[4] = {"wall_a", "wall_b", "door", "big_wall"};
    for (int i = 0; i < 4; ++i) {
      s.parts[i].name = names[i];
      s.parts[i].id = i == 3 ? 1 : i;  // two parts of node 1
      if (map) s.parts[i].material_flags = 0x10;
    }
    s.parts[2].flags = 0x8;  // hidden by the data
    return (LexModel *)(uintptr_t)zt::write_lex(MODEL_AT, s).model;
  }
  // Two separate bits hide a part: 0x8 comes with the model's data, and 0x40 is the one the
  // visibility calls switch. Showing a part clears 0x40 only.
  static u32 hidden(LexModel *m, int i) { return lex_part(m, i)->flags & 0x48; }
};

TEST_F(NmlVisibility, InitShowsOrHidesEveryPart) {
  LexModel *m = model(false);
  nmlModelInitPartsVisible(m, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hidden(m, i) & 0x40, 0x40u) << i;
  nmlModelInitPartsVisible(m, 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(hidden(m, i) & 0x40, 0u) << i;
  EXPECT_EQ(hidden(m, 2), 0x8u) << "the data's own hidden bit stays";
}

TEST_F(NmlVisibility, PartsOfAMapModelByIdOthersByTheEntryList) {
  LexModel *map = model(true);
  // On a map model the bit is changed in the model itself, so it stays until another call changes
  // it, and the entry's list is not used.
  nmlModelSetPartsVisible(map, 1, 0);
  EXPECT_EQ(hidden(map, 1), 0x40u);
  EXPECT_EQ(hidden(map, 3), 0x40u) << "every part of that id";
  EXPECT_EQ(hidden(map, 0), 0u);
  nmlModelSetPartsVisible(map, 1, 1);
  EXPECT_EQ(hidden(map, 3), 0u);
  EXPECT_EQ(s_nDispVisible, -1);

  LexModel *m = model(false);
  nmlModelSetPartsVisible(m, 300, 0);
  nmlModelSetPartsVisible(m, 2, 1);
  nmlModelSetPartsVisible(m, 400, 0);
  nmlModelSetPartsVisible(m, -1, 0);
  // Only the hide of 300 was taken, so the index of the last slot is 0. The model has 400 nodes,
  // which makes 399 the highest valid id.
  ASSERT_EQ(s_nDispVisible, 0) << "show, ids at the node count or negative: nothing";
  EXPECT_EQ(s_aDispVisible[0], 300) << "all 16 bits kept";
  EXPECT_EQ(hidden(m, 0) | hidden(m, 1), 0u) << "the model itself unchanged";
  // Repeats are not merged: each call takes a slot until 1024 are in use, which puts the last
  // index at 1023. The remaining calls are ignored.
  for (int i = 0; i < 1100; ++i) nmlModelSetPartsVisible(m, 5, 0);
  EXPECT_EQ(s_nDispVisible, 1023);
  nmlModelClear();
  EXPECT_EQ(s_nDispVisible, -1);
}

TEST_F(NmlVisibility, NamesOnMapModels) {
  LexModel *map = model(true);
  struct Case {
    const char *name;
    s32 match;
    u32 hidden_parts;  // bit per part
  };
  // Match kind 1 compares the start of the name, 2 the whole name and 3 any place in it; kind 4
  // matches nothing. So "wall" gives parts 0 and 1 (0x3) for kind 1, no part for kind 2, and
  // big_wall as well (0xB) for kind 3.
  const Case cases[] = {{"wall", 1, 0x3}, {"wall", 2, 0x0}, {"wall", 3, 0xB}, {"door", 2, 0x4},
                        {"wall", 4, 0x0}, {"", 1, 0xF},     {"oo", 3, 0x4}};
  for (const Case &c : cases) {
    // Changes to a map model stay in it, so the parts are shown again before each case.
    nmlModelInitPartsVisible(map, 1);
    nmlModelSetNameVisible(map, c.name, 0, c.match);
    u32 got = 0;
    // Only bit 0x40 is counted, because part 2 is also hidden by its data and would otherwise
    // appear in each result.
    for (int i = 0; i < 4; ++i) got |= (hidden(map, i) & 0x40) ? 1u << i : 0;
    EXPECT_EQ(got, c.hidden_parts) << c.name << " " << c.match;
  }
  nmlModelSetNameVisible(map, "wall", 1, 3);
  EXPECT_EQ(hidden(map, 0), 0u) << "shown again";
  LexModel *m = model(false);
  nmlModelSetNameVisible(m, "wall", 0, 1);
  EXPECT_EQ(hidden(m, 0), 0u) << "not a map model";
}

}  // namespace

namespace {

TEST_F(NmlModel, AProjectionRecordIsCompletedAndInstalled) {
  struct Case {
    s16 psm;
    u64 tex0;  // built, or kept for other formats
    f32 size;  // the texture size the coordinates divide by
  };
  // tex_base 448 times 32 is block 0x3800. Formats 19 and 20 have a palette, so 0x3800 + 128 goes
  // in as its block too, and format 0 has none. Format 5 is not built: the record's own 0x1234
  // stays.
  const Case cases[] = {
      {19, (u64)(((0x3800u + 128u) << 5) + 0x20000006u) << 32 | (0x3800u + 0x69340000u), 1024},
      {20, (u64)(((0x3800u + 128u) << 5) + 0x20000006u) << 32 | (0x3800u + 0x69440000u), 1024},
      {0, (u64)0x20000006u << 32 | (0x3800u + 0x64020000u), 512},
      {5, 0x1234, 1024},
  };
  for (const Case &c : cases) {
    NmlProReal q{};
    for (int i = 0; i < 4; ++i) q.projector.m[i][i] = 1.0f;
    q.projector.m[3][0] = 5.0f;  // the projector sits at x = 5
    q.region[0] = 64, q.region[1] = 32, q.region[2] = 64, q.region[3] = 128;
    q.u_flip = 1;
    q.psm = c.psm;
    q.tex_base = 448;
    q.palette_offset = 128;
    q.u_scale = q.v_scale = 1.0f;
    q.tex0 = 0x1234;
    q.unlit_colour = {0, 0, 0, 1};
    q.colour_white = {1, 1, 1, 1};
    // A value other than 0, so that the check after the call shows it being reset.
    q.in_use = 7;
    nmlModelSetProreal(&q);
    EXPECT_EQ(q.tex0, c.tex0) << c.psm;
    // Scaled by (64 / 64, 128 / 64, 1): the far point 1000 along z from the projector.
    EXPECT_EQ(q.far_point.x, 5.0f);
    EXPECT_EQ(q.far_point.z, 1000.0f);
    EXPECT_EQ(q.direction.z, 1.0f);
    // The region is 64 wide and 128 high, so the scale is (1, 2, 1). The inverse therefore has 1 /
    // 2 in y, and the move to x = 5 comes back as -5.
    EXPECT_EQ(q.inverse_scaled.m[1][1], 0.5f);
    EXPECT_EQ(q.inverse_scaled.m[3][0], -5.0f);
    // u flipped: region repeat from x + width - 1 down to x; v clamped to the region.
    EXPECT_EQ(q.clamp, 3ull | 2ull << 2 | 127ull << 4 | 64ull << 14 | 32ull << 24 | 159ull << 34);
    EXPECT_EQ(q.uv[1], 64.0f / c.size);
    // The middle of the region across, (64 + 64 / 2) / size: 96 / 1024 = 0.09375 for the wide
    // formats and 96 / 512 = 0.1875 for format 0.
    EXPECT_EQ(q.uv[0], 64.0f / c.size + 32.0f / c.size);
    // Down, the texture is 512 high in all four cases: -128 / 512 = -0.25, and the middle is (32 +
    // 128 / 2) / 512 = 0.1875.
    EXPECT_EQ(q.uv[3], -0.25f);
    EXPECT_EQ(q.uv[2], 32.0f / 512.0f + 0.125f);
    EXPECT_EQ(memcmp(q.colour.m[0], &q.unlit_colour, 16), 0);
    EXPECT_EQ(q.colour.m[1][0] + q.colour.m[2][3], 0.0f);
    EXPECT_EQ(memcmp(q.colour.m[3], &q.colour_white, 16), 0);
    EXPECT_EQ(memcmp(q.light.m[0], &q.direction, 16), 0);
    EXPECT_EQ(q.in_use, 0);
    EXPECT_EQ(L.flags & 0x800, 0x800u);
    // The copy equals the finished record, so it is taken after the fields above are filled in.
    // The caller's record is changed too, not just the copy.
    EXPECT_EQ(memcmp(&s_inProReal, &q, sizeof q), 0) << "the draw state's copy";
    nmlModelClear();
  }
}

}  // namespace

namespace {

TEST_F(NmlDirectSend, AnOutOfRangeZtxImageIsSkipped) {
  // Three bad images come before a good one, which shows that a bad image is left out by itself
  // and does not end the walk through the texture.
  zt::write_ztx(ZTX_AT, {zt::ZtxImageDesc{0, 16, 0, std::vector<u32>(4, 1)},
                         zt::ZtxImageDesc{4096, 16, 0, std::vector<u32>(4, 1)},
                         zt::ZtxImageDesc{16, 16, 0x100000 * 64, std::vector<u32>(4, 1)},
                         zt::ZtxImageDesc{16, 16, 0, std::vector<u32>(4, 1)}});
  zt::StderrCapture cap;
  nmlModelDirectSendZtx(11, (const ZtxTexture *)(uintptr_t)ZTX_AT);
  // Only the first of the three skipped images is reported.
  EXPECT_EQ(cap.take(), "[pc] nml: ZTX texture at 0x00480000 image 0 (0 x 16, 1 quadwords) is out of range: skipped\n");
  // Two slots are the head and the data of the fourth image. A skipped image takes neither, so no
  // head is left waiting for data that does not come.
  ASSERT_EQ(s_nDirect, 2) << "width 0, width 4096 and a block beyond GS memory skipped";
  EXPECT_EQ(s_aDirect[0].pass, 6);
  EXPECT_EQ(s_aDirect[1].qwc, 1);
}

}  // namespace
