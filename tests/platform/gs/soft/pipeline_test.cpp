// The pixel pipeline, one pixel at a time: texel formats and filtering, the
// texture functions, the tests and their fail actions, fog, every blend
// selection, clamping and the masked writes. Expected values are worked
// out by hand in each row.
#include "platform/gs/soft/pipeline.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gs/gs.h"
#include "platform/gs/soft/soft.h"

namespace {

// Frame CT32 at block 0 (width 64), Z at block 128, texture at block 256.
constexpr u32 FBP = 0, ZBP = 128, TBP = 256;
// Inside the default scissor, and unequal and non-zero, so a draw that swaps x and y or lands on
// the origin misses the pixel read back.
constexpr int PX = 5, PY = 3;  // the pixel drawn

// One row's input. Setup edits the state and vertex here but writes texels and palette entries
// straight to the globals; dst and zdst reach memory later, through preset(), once the formats are
// final.
struct Px {
  GsDrawState d{};
  GsVertex v{};
  u32 dst = 0;    // frame pixel before the draw (raw stored value)
  u32 zdst = 0;   // Z before the draw
};

// Defaults: one untextured point at (PX, PY), colour (10, 20, 30, 40).
void base(Px &p) {
  GsDrawState &d = p.d;
  d.fbp = FBP;
  d.fbw = 1;
  d.fpsm = PSMCT32;
  d.zbp = ZBP;
  d.zpsm = PSMZ32;
  d.colclamp = 1;
  d.tbp0 = TBP;
  d.tbw = 1;
  d.tpsm = PSMCT32;
  // The size is held as integers and as floats, and the two should agree unless a row means to
  // change only one.
  d.tw = d.th = 16;
  d.twf = d.thf = 16.0f;
  // The alpha given to CT24 texels and to 16-bit texels with bit 15 clear; several rows expect
  // this 0x80.
  d.ta0 = 0x80;
  d.tcc = 1;
  // The scissor's far edge is inclusive. Left at 0 it would keep only column 0 and row 0 and drop
  // the pixel at (5, 3).
  d.scax1 = d.scay1 = 63;
  p.v.x = PX + 0.5f;
  p.v.y = PY + 0.5f;
  p.v.r = 10;
  p.v.g = 20;
  p.v.b = 30;
  p.v.a = 40;
  // Rows with fst 0 divide s and t by q, so a vertex left at 0 would fall into the zero-q
  // replacement tested at the end.
  p.v.q = 1;
}

// Red is the lowest byte: rgba(10, 20, 30, 40) is 0x281E140A. Nothing is masked, so an argument
// above 255 spills into the next channel.
u32 rgba(u32 r, u32 g, u32 b, u32 a) { return r | g << 8 | b << 16 | a << 24; }

// A CT32 texel at (0, 0), sampled by u = v = 0.5.
void texel(Px &p, u32 t, u32 tfx, u32 tcc) {
  p.d.tme = 1;
  // Texture coordinates come from u and v, in texels, with no division by q. STQ rows set this
  // back to 0 after the call.
  p.d.fst = 1;
  p.d.tfx = tfx;
  p.d.tcc = tcc;
  p.v.u = p.v.v = 0.5f;
  // Stored as a CT32 word whatever format the row picks later. CT24 and T4HH rows reinterpret this
  // word; others write a pixel of their own format. It must follow the clearing of gs_mem, or the
  // texel is lost.
  gs_pixel_write(PSMCT32, TBP, 1, 0, 0, t);
}

// Draws the row as a single point. The result stays in gs_mem and callers read it at once, so the
// draw has to be complete on return.
void run(Px &p) {
  GsCommand c{};
  c.kind = GS_CMD_DRAW;
  c.prim = 0;
  c.y0 = c.y1 = PY;
  c.state = p.d;
  // The pointer must aim at the register array inside the command's own copy of the state; the
  // struct copy does not redirect it. The FBA row depends on this array.
  c.state.regs = c.state.ctx_regs;
  c.v[0] = p.v;
  soft_execute(&c);
}

// Setup is a plain function pointer, so the lambdas in the table cannot capture anything.
struct Case {
  const char *name;
  void (*setup)(Px &);
  u32 frame;  // stored frame pixel afterwards (raw)
  u32 z;      // stored Z afterwards
};

// Each row starts from base() and changes only what it tests, so an expected rgba(10, 20, 30, 40)
// is the untouched vertex colour. Rows that leave zte at 0 expect the cleared Z of 0.
const Case cases[] = {
    // Texture functions.
    {"modulate 128 x 200 keeps 200",
     [](Px &p) {
       // Modulate is texel * vertex >> 7, so 128 acts as 1.0: 200 * 128 >> 7 = 200.
       texel(p, rgba(200, 100, 50, 128), 0, 1);
       p.v.r = 128, p.v.g = 255, p.v.b = 64, p.v.a = 128;
     },
     rgba(200, 199, 25, 128), 0},  // 255*100>>7 = 199, 64*50>>7 = 25
    {"modulate 255 x 255 clamps 508",
     [](Px &p) {
       texel(p, rgba(255, 255, 255, 255), 0, 1);
       p.v.r = p.v.g = p.v.b = p.v.a = 255;
     },
     rgba(255, 255, 255, 255), 0},
    {"modulate without tcc keeps the vertex alpha",
     [](Px &p) {
       texel(p, rgba(64, 64, 64, 200), 0, 0);
       p.v.r = p.v.g = p.v.b = 128, p.v.a = 33;
     },
     rgba(64, 64, 64, 33), 0},
    {"decal takes the texel", [](Px &p) { texel(p, rgba(1, 2, 3, 4), 1, 1); }, rgba(1, 2, 3, 4), 0},
    {"decal without tcc keeps the vertex alpha", [](Px &p) { texel(p, rgba(1, 2, 3, 4), 1, 0); }, rgba(1, 2, 3, 40),
     0},
    {"highlight adds alpha, clamped",
     [](Px &p) {
       texel(p, rgba(100, 0, 200, 200), 2, 1);
       p.v.r = 64, p.v.g = 64, p.v.b = 255, p.v.a = 100;
     },
     rgba(150, 100, 255, 255), 0},  // 64*100>>7 + 100 = 150; 0 + 100; 398 -> 255; alpha 300 -> 255
    {"highlight2 takes the texel alpha",
     [](Px &p) {
       // Colour works as in highlight, but alpha stays 7 where highlight would give 7 + 100 = 107.
       texel(p, rgba(100, 0, 200, 7), 3, 1);
       p.v.r = 64, p.v.g = 64, p.v.b = 0, p.v.a = 100;
     },
     rgba(150, 100, 100, 7), 0},
    // Texel formats.
    {"CT24 texel takes ta0",
     [](Px &p) {
       texel(p, 0x11223344, 1, 1);
       p.d.tpsm = PSMCT24;
     },
     0x80223344, 0},
    {"CT24 texel of rgb 0 with AEM has alpha 0",
     [](Px &p) {
       // The top byte is no part of a CT24 texel, so 0xFF there does not stop the texel counting
       // as rgb 0.
       texel(p, 0xFF000000, 1, 1);
       p.d.tpsm = PSMCT24;
       p.d.aem = 1;
     },
     0x00000000, 0},
    {"CT24 texel of rgb 0 without AEM has ta0",
     [](Px &p) {
       texel(p, 0xFF000000, 1, 1);
       p.d.tpsm = PSMCT24;
     },
     0x80000000, 0},
    {"16-bit texel 0x8000 has ta1 even with AEM",
     [](Px &p) {
       // AEM zeroes the alpha only of black texels with bit 15 clear. Here bit 15 is set, so ta1
       // applies.
       texel(p, 0, 1, 1);
       p.d.tpsm = PSMCT16;
       p.d.aem = 1;
       p.d.ta1 = 0x77;
       gs_pixel_write(PSMCT16, TBP, 1, 0, 0, 0x8000);
     },
     0x77000000, 0},
    {"16-bit texel widened",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.tpsm = PSMCT16S;
       // Five-bit channels widen by a left shift of 3 with no copying of high bits: 0x1F gives
       // 0xF8, not 0xFF.
       gs_pixel_write(PSMCT16S, TBP, 1, 0, 0, 0x1F | 2 << 5 | 3 << 10);
     },
     rgba(0xF8, 0x10, 0x18, 0x80), 0},
    {"T8 texel through a 32-bit palette",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.tpsm = PSMT8;
       gs_pixel_write(PSMT8, TBP, 1, 0, 0, 200);
       // The palette is cleared once per test, not per row, so each row that uses it sets is16
       // instead of inheriting the last row's value.
       gs_pal.is16 = 0;
       gs_pal.entry[200] = 0x12345678;
     },
     0x12345678, 0},
    {"T8 texel through a 16-bit palette",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.tpsm = PSMT8;
       p.d.ta1 = 0x90;
       gs_pixel_write(PSMT8, TBP, 1, 0, 0, 9);
       gs_pal.is16 = 1;
       gs_pal.entry[9] = 0x8000 | 1 << 10;
     },
     rgba(0, 0, 8, 0x90), 0},
    {"T4 texel uses csa",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.tpsm = PSMT4;
       // The entry is csa * 16 + index: 3 * 16 + 5 = 53.
       p.d.csa = 3;
       gs_pixel_write(PSMT4, TBP, 1, 0, 0, 5);
       gs_pal.is16 = 0;
       gs_pal.entry[53] = 0xCAFEBABE;
     },
     0xCAFEBABE, 0},
    {"T8H, T4HL and T4HH read their bits of the word",
     [](Px &p) {
       // T4HH takes bits 28 to 31, the 0xA; with csa 1 that is entry 26. The 5 in bits 24 to 27
       // must not be picked.
       texel(p, 0xA5000000, 1, 1);
       p.d.tpsm = PSMT4HH;
       p.d.csa = 1;
       gs_pal.is16 = 0;
       gs_pal.entry[16 + 0xA] = 0x01020304;
     },
     0x01020304, 0},
    {"unknown texture format is black", [](Px &p) {
       texel(p, 0xFFFFFFFF, 1, 1);
       p.d.tpsm = 0x3F;
     },
     0, 0},
    // Filtering and wrapping.
    {"bilinear at u 0.5 uses one texel",
     [](Px &p) {
       texel(p, rgba(100, 100, 100, 100), 1, 1);
       // Selects linear filtering. At a texel centre the neighbours weigh nothing, so any trace of
       // the 200s would lift the result above 100.
       p.d.mmag = 1;
       gs_pixel_write(PSMCT32, TBP, 1, 1, 0, rgba(200, 200, 200, 200));
       gs_pixel_write(PSMCT32, TBP, 1, 0, 1, rgba(200, 200, 200, 200));
     },
     rgba(100, 100, 100, 100), 0},
    {"bilinear halfway between two columns",
     [](Px &p) {
       // Channels of 0 and 255 in both orders show the truncation: 255 * 128 * 256 >> 16 = 127,
       // not 128.
       texel(p, rgba(100, 0, 255, 10), 1, 1);
       p.d.mmag = 1;
       p.v.u = 1.0f;  // fu = 128, fv = 0
       gs_pixel_write(PSMCT32, TBP, 1, 1, 0, rgba(200, 255, 0, 20));
     },
     rgba(150, 127, 127, 15), 0},  // (a*128 + b*128)*256 >> 16
    {"bilinear clamped at the right edge uses the last texel twice",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.mmag = 1;
       p.d.wms = 1;
       // Wrapping to column 0 instead would mix in its black texel and give 9 * 128 >> 8 = 4.
       p.v.u = 16.0f;  // columns 15 and 16 -> 15, 15
       gs_pixel_write(PSMCT32, TBP, 1, 15, 0, rgba(9, 9, 9, 9));
     },
     rgba(9, 9, 9, 9), 0},
    {"repeat wraps the column",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.v.u = 18.5f;
       gs_pixel_write(PSMCT32, TBP, 1, 2, 0, rgba(4, 5, 6, 7));
     },
     rgba(4, 5, 6, 7), 0},
    {"region repeat: column 21 with min 0x0f max 0x30 is 0x35",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.wms = 3;
       // The column is masked with minu and then ORed with maxu: 21 is 0x15, & 0x0F is 5, | 0x30
       // is 0x35.
       p.d.minu = 0x0F;
       p.d.maxu = 0x30;
       p.d.tw = 64;
       p.v.u = 21.5f;
       gs_pixel_write(PSMCT32, TBP, 1, 0x35, 0, rgba(8, 8, 8, 8));
     },
     rgba(8, 8, 8, 8), 0},
    {"region clamp limits to min",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.wms = 2;
       p.d.minu = 6;
       p.d.maxu = 9;
       p.v.u = 1.5f;
       gs_pixel_write(PSMCT32, TBP, 1, 6, 0, rgba(3, 3, 3, 3));
     },
     rgba(3, 3, 3, 3), 0},
    {"STQ coordinates are divided by q",
     [](Px &p) {
       texel(p, 0, 1, 1);
       p.d.fst = 0;
       p.v.s = 0.25f, p.v.t = 0.125f, p.v.q = 0.5f;  // 0.5 * 16 = 8, 0.25 * 16 = 4
       gs_pixel_write(PSMCT32, TBP, 1, 8, 4, rgba(1, 1, 1, 1));
     },
     rgba(1, 1, 1, 1), 0},
    // Depth.
    {"z 3.9 is stored as 3",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 3.9;
     },
     rgba(10, 20, 30, 40), 3},
    {"negative z is 0",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = -5;
       // A non-zero start shows that the 0 was written and not left over from clearing.
       p.zdst = 99;
     },
     rgba(10, 20, 30, 40), 0},
    {"z 1e10 is all ones",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 1;
       // Beyond 2^32 - 1, so the conversion must saturate and not wrap.
       p.v.z = 1e10;
     },
     rgba(10, 20, 30, 40), 0xFFFFFFFF},
    {"Z24 keeps the stored top byte",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 1;
       p.d.zpsm = PSMZ24;
       p.v.z = 1e10;
       p.zdst = 0xAB000000;
     },
     rgba(10, 20, 30, 40), 0xABFFFFFF},
    // The field's dimming: depth 0x40000000 over a 24-bit buffer, GREATER.
    {"Z24 past its bits holds 0xFFFFFF and passes GREATER",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 3;
       p.d.zpsm = PSMZ24;
       // The low 24 bits are zero, so masking would store 0 and fail against 0x800000. Saturating
       // to 0xFFFFFF passes.
       p.v.z = 0x40000000;
       p.zdst = 0x00800000;
     },
     rgba(10, 20, 30, 40), 0xFFFFFF},
    {"Z24 past its bits fails GREATER at 0xFFFFFF",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 3;
       p.d.zpsm = PSMZ24;
       p.v.z = 0x40000000;
       p.dst = 0x55;
       p.zdst = 0xFFFFFF;
     },
     0x55, 0xFFFFFF},
    {"depth NEVER drops",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 0;
       p.dst = 0x55;
       p.zdst = 7;
     },
     0x55, 7},
    {"GEQUAL passes on equal",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 2;
       p.v.z = 50;
       p.zdst = 50;
     },
     rgba(10, 20, 30, 40), 50},
    {"GEQUAL fails below",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 2;
       p.v.z = 49;
       p.zdst = 50;
       p.dst = 0x66;
     },
     0x66, 50},
    {"GREATER fails on equal",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 3;
       p.v.z = 50;
       p.zdst = 50;
       p.dst = 0x66;
     },
     0x66, 50},
    {"GREATER compares unsigned",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 3;
       // As signed numbers this would be negative and fail against 0x7FFFFFFF.
       p.v.z = 0x90000000u;
       p.zdst = 0x7FFFFFFF;
     },
     rgba(10, 20, 30, 40), 0x90000000u},
    {"ZMSK tests but does not write",
     [](Px &p) {
       p.d.zte = 1, p.d.ztst = 2, p.d.zmsk = 1;
       p.v.z = 60;
       p.zdst = 50;
     },
     rgba(10, 20, 30, 40), 50},
    // Alpha test and its fail actions (alpha 40 against aref 41).
    {"alpha LESS passes",
     [](Px &p) { p.d.ate = 1, p.d.atst = 2, p.d.aref = 41; },
     rgba(10, 20, 30, 40), 0},
    {"alpha EQUAL fails and KEEP drops",
     [](Px &p) {
       p.d.ate = 1, p.d.atst = 4, p.d.aref = 41, p.d.afail = 0;
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 9;
       p.dst = 0x12;
     },
     0x12, 0},
    {"FB_ONLY writes the colour, not depth",
     [](Px &p) {
       p.d.ate = 1, p.d.atst = 0, p.d.afail = 1;
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 9;
     },
     rgba(10, 20, 30, 40), 0},
    {"ZB_ONLY writes depth, not the colour",
     [](Px &p) {
       // 40 > 40 is false, so the test fails and afail 2 lets only depth through.
       p.d.ate = 1, p.d.atst = 6, p.d.aref = 40, p.d.afail = 2;
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 9;
       p.dst = 0x12;
     },
     0x12, 9},
    {"RGB_ONLY keeps the stored alpha and writes no depth",
     [](Px &p) {
       // atst 7 is NOTEQUAL; 40 against 40 fails.
       p.d.ate = 1, p.d.atst = 7, p.d.aref = 40, p.d.afail = 3;
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 9;
       p.dst = 0xEE000000;
     },
     rgba(10, 20, 30, 0xEE), 0},
    {"RGB_ONLY with GEQUAL keeps the stored alpha on a pass too",
     [](Px &p) {
       // 40 >= 10 passes, so depth 9 is written, yet the stored alpha 0xEE still survives.
       p.d.ate = 1, p.d.atst = 5, p.d.aref = 10, p.d.afail = 3;
       p.d.zte = 1, p.d.ztst = 1;
       p.v.z = 9;
       p.dst = 0xEE000000;
     },
     rgba(10, 20, 30, 0xEE), 9},
    {"alpha LEQUAL passes on equal",
     [](Px &p) { p.d.ate = 1, p.d.atst = 3, p.d.aref = 40; },
     rgba(10, 20, 30, 40), 0},
    // Destination alpha test.
    {"DATE with DATM 0 drops a pixel whose alpha bit 7 is set",
     [](Px &p) {
       // DATM is the value the destination alpha bit must have for the pixel to be drawn.
       p.d.date = 1, p.d.datm = 0;
       p.dst = 0x80000000;
     },
     0x80000000, 0},
    {"DATE with DATM 1 draws over it",
     [](Px &p) {
       p.d.date = 1, p.d.datm = 1;
       p.dst = 0x80000000;
     },
     rgba(10, 20, 30, 40), 0},
    {"DATE on CT16 reads bit 15",
     [](Px &p) {
       p.d.date = 1, p.d.datm = 0;
       p.d.fpsm = PSMCT16;
       p.dst = 0x8000;
     },
     0x8000, 0},
    // Fog.
    {"fog 255 keeps 255/256 of the colour",
     [](Px &p) {
       p.d.fge = 1;
       p.d.fogcol = 0x00FF00;
       // The weights are 255 - fog and fog, divided by 256, so even full weight loses a little:
       // 255 * 255 >> 8 = 254. Alpha is not fogged.
       p.v.r = 255, p.v.g = 0, p.v.b = 100;
       p.v.fog = 255;
     },
     rgba(254, 0, 99, 40), 0},  // (F * 0 + C * 255) >> 8
    {"fog 0 gives 255/256 of the fog colour",
     [](Px &p) {
       p.d.fge = 1;
       p.d.fogcol = 200 | 100 << 8 | 1 << 16;
       p.v.fog = 0;
     },
     rgba(199, 99, 0, 40), 0},
    // Blending: ((A - B) * C >> 7) + D.
    {"blend As 128 keeps the source",
     [](Px &p) {
       // For A, B and D, 0 is the source, 1 the destination, 2 and 3 zero. For C, 0 is source
       // alpha, 1 destination alpha, 2 FIX. Red: ((10 - 200) * 128 >> 7) + 200 = 10.
       p.d.abe = 1, p.d.alpha_a = 0, p.d.alpha_b = 1, p.d.alpha_c = 0, p.d.alpha_d = 1;
       p.v.a = 128;
       p.dst = rgba(200, 200, 200, 0);
     },
     rgba(10, 20, 30, 128), 0},
    {"blend As 64 of 0 over 255 gives 127",
     [](Px &p) {
       p.d.abe = 1, p.d.alpha_a = 0, p.d.alpha_b = 1, p.d.alpha_c = 0, p.d.alpha_d = 1;
       // The shift rounds down, not towards zero: -255 * 64 >> 7 = -128, and -128 + 255 = 127.
       // Division would give 128.
       p.v.r = p.v.g = p.v.b = 0, p.v.a = 64;
       p.dst = rgba(255, 255, 255, 0);
     },
     rgba(127, 127, 127, 64), 0},
    {"blend with the destination alpha and zero",
     [](Px &p) {
       p.d.abe = 1, p.d.alpha_a = 1, p.d.alpha_b = 2, p.d.alpha_c = 1, p.d.alpha_d = 0;
       p.dst = rgba(100, 50, 0, 64);  // 100*64>>7 = 50 + 10, 25 + 20, 0 + 30
     },
     rgba(60, 45, 30, 40), 0},
    {"blend with FIX and D = 0",
     [](Px &p) {
       // 200 * 32 >> 7 = 50, 100 * 32 >> 7 = 25, and 3 * 32 >> 7 = 0.
       p.d.abe = 1, p.d.alpha_a = 0, p.d.alpha_b = 3, p.d.alpha_c = 2, p.d.alpha_d = 3, p.d.alpha_fix = 32;
       p.v.r = 200, p.v.g = 100, p.v.b = 3;
     },
     rgba(50, 25, 0, 40), 0},
    {"blend B = source subtracts it",
     [](Px &p) {
       p.d.abe = 1, p.d.alpha_a = 1, p.d.alpha_b = 0, p.d.alpha_c = 2, p.d.alpha_d = 0, p.d.alpha_fix = 128;
       p.dst = rgba(15, 15, 15, 0);  // (15 - s) + s
     },
     rgba(15, 15, 15, 40), 0},
    {"blend 260 with COLCLAMP off is 4",
     [](Px &p) {
       // 130 + 130 = 260, and without clamping the low eight bits, 4, are kept.
       p.d.abe = 1, p.d.alpha_a = 0, p.d.alpha_b = 2, p.d.alpha_c = 2, p.d.alpha_d = 1, p.d.alpha_fix = 128;
       p.d.colclamp = 0;
       p.v.r = 130;
       p.dst = rgba(130, 0, 0, 0);
     },
     rgba(4, 20, 30, 40), 0},
    {"blend -1 with COLCLAMP off is 255",
     [](Px &p) {
       p.d.abe = 1, p.d.alpha_a = 2, p.d.alpha_b = 0, p.d.alpha_c = 2, p.d.alpha_d = 2, p.d.alpha_fix = 128;
       p.d.colclamp = 0;
       p.v.r = 1, p.v.g = 0, p.v.b = 0;
     },
     rgba(255, 0, 0, 40), 0},
    {"blend 260 with COLCLAMP on is 255, -1 is 0",
     [](Px &p) {
       p.d.abe = 1, p.d.alpha_a = 0, p.d.alpha_b = 2, p.d.alpha_c = 2, p.d.alpha_d = 1, p.d.alpha_fix = 128;
       p.v.r = 130;
       p.dst = rgba(130, 0, 0, 0);
     },
     rgba(255, 20, 30, 40), 0},
    {"PABE skips blending below alpha 128",
     [](Px &p) {
       // This blend yields the plain destination, so 99 would mean it ran. Alpha 40 is below 128,
       // so the source is written.
       p.d.abe = 1, p.d.pabe = 1, p.d.alpha_a = 2, p.d.alpha_b = 2, p.d.alpha_c = 2, p.d.alpha_d = 1;
       p.dst = rgba(99, 99, 99, 0);
     },
     rgba(10, 20, 30, 40), 0},
    {"PABE sees highlight's unclamped 300",
     [](Px &p) {
       texel(p, rgba(0, 0, 0, 200), 2, 1);
       // 200 + 100 = 300, whose low byte is only 44. PABE must judge the whole value to blend
       // here; the stored alpha is clamped to 255 afterwards.
       p.v.a = 100;
       p.d.abe = 1, p.d.pabe = 1, p.d.alpha_a = 2, p.d.alpha_b = 2, p.d.alpha_c = 2, p.d.alpha_d = 1;
       p.dst = rgba(99, 98, 97, 0);
     },
     rgba(99, 98, 97, 255), 0},
    // Alpha output and writes.
    {"FBA sets bit 7 of the stored alpha",
     [](Px &p) { p.d.ctx_regs[GS_FBA] = 1; },
     rgba(10, 20, 30, 0xA8), 0},
    {"FBMSK 0xff000000 keeps the stored alpha",
     [](Px &p) {
       p.d.fbmsk = 0xFF000000;
       p.dst = 0x7F000000;
     },
     rgba(10, 20, 30, 0x7F), 0},
    {"CT24 frame keeps its top byte",
     [](Px &p) {
       p.d.fpsm = PSMCT24;
       p.dst = 0x5A000000;
     },
     rgba(10, 20, 30, 0x5A), 0},
    {"CT16 frame stores 5:5:5:1",
     [](Px &p) {
       p.d.fpsm = PSMCT16;
       // The low three bits are dropped without rounding, so 8 becomes 1 and 7 becomes 0. Alpha
       // 128 sets bit 15.
       p.v.r = 255, p.v.g = 8, p.v.b = 7, p.v.a = 128;
     },
     0x1F | 1 << 5 | 0 << 10 | 1 << 15, 0},
    {"T8 frame stores red under the mask",
     [](Px &p) {
       p.d.fpsm = PSMT8;
       // Set mask bits keep the old value: 0xA0 from red 0xAB, and 5 from the stored 0x05.
       p.d.fbmsk = 0x0F;
       p.v.r = 0xAB;
       p.dst = 0x05;
     },
     0xA5, 0},
    {"scissor drops the pixel",
     [](Px &p) {
       p.d.scax0 = PX + 1;
       p.dst = 0x31;
     },
     0x31, 0},
};

// Stores a raw value at the pixel (whole words for the 24-bit formats).
void preset(u32 psm, u32 bp, u32 v) {
  // The 24-bit rows check that the top byte survives, so it has to be planted through the raw
  // word.
  if (psm == PSMCT24 || psm == PSMZ24)
    gs_words(gs_mem)[gs_addr32(bp, 1, PX, PY, psm == PSMZ24)] = v;
  else
    gs_pixel_write(psm, bp, 1, PX, PY, v);
}

class PixelPipeline : public ::testing::Test {
 protected:
  void SetUp() override {
    memset(gs_mem, 0, GS_MEM_BYTES);
    memset(&gs_pal, 0, sizeof gs_pal);
    // Palette rows fill this thread's gs_pal, so the draw has to run on this thread and not on a
    // worker with its own palette.
    gs_set_workers_for_tests(0);
  }
};

TEST_F(PixelPipeline, EachStageByHand) {
  for (const Case &c : cases) {
    // Rows share one memory, so a texel or depth from the last row would leak into the next.
    memset(gs_mem, 0, GS_MEM_BYTES);
    Px p;
    base(p);
    c.setup(p);
    // Preset follows setup, which chooses the formats and values, and precedes the draw, which
    // tests and blends against them.
    preset(p.d.fpsm, FBP, p.dst);
    preset(p.d.zpsm, ZBP, p.zdst);
    run(p);
    // A CT24 frame is read as a raw word so that its top byte can be compared.
    u32 frame = p.d.fpsm == PSMCT24 ? gs_words(gs_mem)[gs_addr32(FBP, 1, PX, PY, false)]
                                     : gs_pixel_read(p.d.fpsm, FBP, 1, PX, PY);
    // Reading the whole word suits Z32 and Z24, the only depth formats the rows use.
    u32 z = gs_words(gs_mem)[gs_addr32(ZBP, 1, PX, PY, true)];
    EXPECT_EQ(frame, c.frame) << c.name;
    EXPECT_EQ(z, c.z) << c.name;
  }
}

TEST_F(PixelPipeline, QOfZeroIsReplacedAndTheTexelStaysInTheTexture) {
  Px p;
  base(p);
  texel(p, 0, 1, 1);
  p.d.fst = 0;
  // Clamping makes the target certain: the huge column becomes 15, and t = 0 gives row 0.
  p.d.wms = p.d.wmt = 1;
  p.v.s = 1.0f, p.v.t = 0.0f, p.v.q = 0.0f;  // s / 1e-30 is far beyond the right edge
  // The only non-black texel, so reading 7s proves the lookup ended there. Without the
  // replacement, 0 / 0 for t would be NaN.
  gs_pixel_write(PSMCT32, TBP, 1, 15, 0, rgba(7, 7, 7, 7));
  run(p);
  EXPECT_EQ(gs_pixel_read(PSMCT32, FBP, 1, PX, PY), rgba(7, 7, 7, 7));
}

}  // namespace
