// The battle HUD's drawing kit: texture environments over the battle
// textures, sprites by screen rectangle and texel offset, digit strips, the
// 10 x 18 name font, caption frames and controller-button glyphs (the sprite writers are
// common/battle/hud_sprite.h's). Everything
// writes into a 2D packet; the sprite routines run inside a sprite block the
// caller opened, the others open their own. Positions are pixels of the
// 512 x 448 frame; all sprites lie at depth 0xFFFFFC.
#pragma once
#include "common/battle/hud_sprite.h"
#include "common/engine/task.h"
#include "game1/battle/presentation/gr.h"
#include "platform/console/types.h"

extern "C" {
extern const sMenuRGBA guideFrameCol[3];
extern const sMenuRGBA numPutCol[2];
// Button ids 1-8 (square, triangle, cross, circle; then the same greyed):
// {u, v, width, height}.
extern const s16 uvTbl[8][4];

// Texture environments: TEX0, ALPHA, TEST, CLAMP and TEX1 in one A+D block.
void menuStatEnvMake(sGrGp *gp);
void menuStatIconEnvMake(sGrGp *gp);
void menuFaceEnvMake(sGrGp *gp);
void menuATBEnvMake(sGrGp *gp);
void menuFontEnvMake(sGrGp *gp);
void menuEnvMake(sGrGp *gp);
// The turn-order image's palette: variant 0, 1 or any other.
void menuATBEnvPalSet(sGrGp *gp, s32 variant);

// Upload battle texture file 0 (1) and flush the texture cache.
void menuStatTexTrans(void);
void menuTexTrans(void);
void menuStatPreObjDraw(sTask *task);

void menuFontPutSub(sGrGp *gp, s32 x, s32 y, s32 glyph);
// The glyph of the character (pair) at the text, -1 when the table has none.
s32 menuFontIdxGet(const char *text);
s32 menuDFontIdxGet(const char *text);
// "#XX" gives glyph 0xXX; a byte with its top bit set starts a pair; every
// unit advances 10 pixels, drawn or not.
void menuFontPut(sGrGp *gp, s32 x, s32 y, const char *text);
// Style 0 big white, 1 small white, 2 big red, 3 four small dashes.
void menuNumPut(sGrGp *gp, s32 x, s32 y, s32 value, s32 digits, s32 style);
void menuApBarPut(sGrGp *gp, s32 x, s32 y, s32 points);
void menuBpBarPut(sGrGp *gp, s32 x, s32 y, s32 length);
// Colour 0-2 of guideFrameCol.
void menuGuideFrameDisp(sGrGp *gp, s32 x, s32 y, s32 w, s32 colour);
void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button);
}

// TEX0_1 of an 8-bit indexed 1,024 x 256 image (16 wide) with its palette
// in 32-bit colour, both by battle texture index; the five-write environment
// over it with the given ALPHA_1.
u64 menu_tex0(s32 tex, s32 pal);
void menu_env_make(sGrGp *gp, s32 tex, s32 pal, u64 alpha);
// Whether battle texture file 0 or 1 is loaded (a "ZTX" block at its place):
// without it the HUD draws nothing.
bool menu_tex_loaded(s32 file);
