// A Tutorial.txd of any bytes: the skill board's tutorial run over it frame
// by frame with pads taken from the bytes; its cursors stay within their
// counts, it ends within a bound of frames or is ended by TRIANGLE, and the
// member's board and points are byte-equal to before at the end.
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "game2/engine/pad.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/menu_scene_internal.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/selection.h"
#include "game2/menu/skill_board.h"

namespace {

constexpr s32 FRAMES = 600;
const u16 PADS[8] = {0, ZGL_PAD_CIRCLE, ZGL_PAD_CROSS, ZGL_PAD_UP, ZGL_PAD_DOWN, ZGL_PAD_LEFT, ZGL_PAD_RIGHT, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static bool once = false;
  if (!once) {
    menuLoadPending = 0;
    ptReset();
    once = true;
  }
  std::vector<u8> table(data, data + size);
  menuTutorialTxd = table.empty() ? nullptr : table.data();
  menuTutorialTxdBytes = (u32)size;
  menuCurrentSlot = MENU_SLOT_SKILLS;
  PartyMember *m = ptGetMenuMember();
  if (!m) m = ptState.slots[0];
  std::vector<u8> before;
  s32 sp = 0, cp = 0;
  if (m && m->equipment) {
    for (u32 i = 0; i < PARTY_EQUIPMENT_BYTES; ++i) m->equipment[i] = (u8)(i * 13 + size);
    before.assign(m->equipment, m->equipment + PARTY_EQUIPMENT_BYTES);
    sp = *selection_skill_points(m), cp = *selection_class_points(m);
  }
  menuTutorialSaveState();
  for (s32 f = 0; f < FRAMES && menuTutorialActive; ++f) {
    PadData[0] = PadPort{};
    const u16 b = size ? PADS[data[(size_t)f % size] & 7] : 0;
    PadData[0].pressed = PadData[0].pressedA = PadData[0].repeat = PadData[0].buttons = b;
    menuHelpRange.fade = menuHelpRange.revealed = menuHelpRange.units;
    menuTutorialStep();
    for (const CursorBuffer &c : skillBoardCursorTable)
      if (c.count && (c.position < 0 || c.position >= (s32)c.count)) __builtin_trap();
  }
  menuTutorialRestoreState();
  if (menuTutorialActive) __builtin_trap();
  if (m && m->equipment) {
    if (memcmp(before.data(), m->equipment, before.size()) != 0) __builtin_trap();
    if (*selection_skill_points(m) != sp || *selection_class_points(m) != cp) __builtin_trap();
  }
  PadData[0] = PadPort{};
  menuTutorialTxd = nullptr;
  menuTutorialTxdBytes = 0;
  return 0;
}
