#include "game2/battle/hud_kit.h"

#include "common/battle/hud_sprite.h"
#include "game2/battle/load.h"
#include "game2/engine/packet.h"
#include "platform/console/gif_tag.h"
#include "platform/console/log.h"

namespace {

constexpr u16 STATUS_TEXTURE = 0x3800;
constexpr u64 OVER = 0x44;  // source over destination by source alpha

// TEX0_1: buffer width 16, 8-bit indexed, 2^10 x 2^8, RGBA, modulate, a
// 32-bit palette loaded at every use.
u64 tex0(u16 texture, u16 palette) {
  return (u64)texture | 16ull << 14 | 0x13ull << 20 | 10ull << 26 | 8ull << 30 | 1ull << 34 | (u64)palette << 37 |
         1ull << 61;
}

}  // namespace

extern "C" {

const MenuTexRecord menuNumTexRecord = {STATUS_TEXTURE, 0x3B08, {}, OVER};
const MenuTexRecord menuNumStyle1TexRecord = {STATUS_TEXTURE, 0x3B0C, {}, OVER};
const MenuTexRecord menuSmallCellTexRecord = {STATUS_TEXTURE, 0x3B18, {}, 0};
const MenuTexRecord menuGaugeTexRecord = {STATUS_TEXTURE, 0x3B1C, {}, OVER};
const MenuTexRecord menuIconTexRecord = {STATUS_TEXTURE, 0x3B28, {}, 0};
const MenuTexRecord dataObjSpriteTexRecord = {STATUS_TEXTURE, 0x3B2C, {}, OVER};
const MenuTexRecord menuHighlightTexRecord = {STATUS_TEXTURE, 0x3B38, {}, OVER};
const MenuTexRecord menuUnitSlotTexRecord = {STATUS_TEXTURE, 0x3B3C, {}, OVER};
const MenuTexRecord menuPanelTexRecord = {STATUS_TEXTURE, 0x3B48, {}, OVER};
const MenuTexRecord menuStepIconTexRecord = {STATUS_TEXTURE, 0x3B4C, {}, 0};
const MenuTexRecord menuRowCursorTexRecord = {STATUS_TEXTURE, 0x3B58, {}, OVER};
const MenuTexRecord menuStatusIconsTexRecord = {STATUS_TEXTURE, 0x3BAC, {}, OVER};

void grPacketTexState(sGrGp *gp, const MenuTexRecord *r) {
  if (!gp || !r) return;
  const sGrGsReg regs[] = {{GS_REG_TEX0_1, tex0(r->texture, r->palette)},
                           {GS_REG_ALPHA_1, r->blend},
                           {GS_REG_TEST_1, 0x3000D},  // alpha above 0, depth always
                           {GS_REG_CLAMP_1, 0},
                           {GS_REG_TEX1_1, 0},
                           {(u64)-1, 0}};
  grGsRegListSet(gp, regs);
}

void menuIconTexState(sGrGp *gp) { grPacketTexState(gp, &menuIconTexRecord); }
void menuStepIconTexState(sGrGp *gp) { grPacketTexState(gp, &menuStepIconTexRecord); }
void menuStatusIconsTexState(sGrGp *gp) { grPacketTexState(gp, &menuStatusIconsTexRecord); }

void menuTexFlush(void) {
  // Outside a battle no status picture is loaded: the icons draw from what
  // GS memory holds.
  if (const u8 *stat = dataStatBufGet()) zglPacketTextureTrans(stat);
  sGrGp gp;
  grGpInit(&gp);
  grGsRegSet(&gp, GS_REG_TEXFLUSH, 0);
  grPacketSend(&gp);
}

void keyGideDisp(sGrGp *gp, s32 x, s32 y, s32 button, s32 state) {
  menuIconTexState(gp);
  grOpenSpr(gp);
  menuStatSprite(gp, x, y, 18, 18, 72 + 18 * button, 84 + 18 * state);
  grCloseSpr(gp);
}

// Least form until the faces come: the face cell is left out.
void menuKeyDraw(sGrGp *gp, s32 x, s32 y, s32 key, s32 small) {
  (void)gp, (void)x, (void)y, (void)key, (void)small;
  PC_STUB("battle", "menuKeyDraw");
}

}  // extern "C"
