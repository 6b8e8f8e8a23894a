/*
 * Draws one of five text pages a frame and applies pad 0's input to the party data.
 * PauseMenuPagePartyDebug prints the shared title, steps TopMode and calls the page it selects.
 * Four of the pages differ only in their FlagPage row and share flag_page, which reads, toggles
 * and prints flags through that row's function pointers; the fifth edits the three slots from
 * PartyDataGet directly. Each page keeps its own cursor in s_party, so it is unchanged on return.
 * A page handles its input before printing its rows, so a frame shows the values it has just
 * changed.
 */
#include "game1/devtools/party_debug.h"

#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/menu/menu_data.h"
#include "game1/world/party.h"

namespace {

// Texts in EUC-JP.
const char kTitle[] = "\xa1\xe1\xa1\xe1\xa1\xa1\xa5\xd1\xa1\xbc\xa5\xc6\xa5\xa3\xa1\xbc\xa5\xc7\xa5\xd0\xa5\xc3\xa5\xaf\xa5\xe1\xa5\xcb\xa5\xe5\xa1\xbc\xa1\xa1\xa1\xe1\xa1\xe1";  // ＝＝　パーティーデバックメニュー　＝＝
const char kSwitch[] = "\xa2\xa2\xa1\xa7\xc0\xdf\xc4\xea\xc0\xda\xa4\xea\xc2\xd8\xa4\xa8";  // □：設定切り替え
const char kCursor[] = "\xa1\xe4";  // ＞
const char kFriendHead[] = "\xa1\xbc\xa1\xa1\xa5\xd5\xa5\xec\xa5\xf3\xa5\xc9\xc0\xdf\xc4\xea\xa1\xa1\xa1\xbc";  // ー　フレンド設定　ー
const char kOutHead[] = "\xa1\xbc\xa1\xa1\xa5\xa2\xa5\xa6\xa5\xc8\xa5\xd5\xa5\xec\xa5\xf3\xa5\xc9\xc0\xdf\xc4\xea\xa1\xa1\xa1\xbc";  // ー　アウトフレンド設定　ー
const char kLockHead[] = "\xa1\xbc\xa1\xa1\xa5\xed\xa5\xc3\xa5\xaf\xa5\xd1\xa1\xbc\xa5\xc6\xa5\xa3\xa1\xbc\xc0\xdf\xc4\xea\xa1\xa1\xa1\xbc";  // ー　ロックパーティー設定　ー
const char kVaveHead[] = "\xa1\xbc\xa1\xa1\xa3\xd6\xa3\xc1\xa3\xd6\xa3\xc5\xc0\xdf\xc4\xea\xa1\xa1\xa1\xbc";  // ー　ＶＡＶＥ設定　ー
const char kFriendOff[] = "\xa4\xa4\xa4\xca\xa4\xa4";  // いない
const char kFriendOn[] = "\xa4\xa4\xa4\xeb";  // いる
const char kOff[] = "\xa5\xaa\xa5\xd5";  // オフ
const char kOn[] = "\xa5\xaa\xa5\xf3";  // オン
const char kVaveOff[] = "\xa4\xca\xa4\xb7";  // なし
const char kVaveOn[] = "\xa4\xa2\xa4\xea";  // あり
const char kFriendFoot[] = "\xbd\xbd\xbb\xfa\xa5\xad\xa1\xbc\xa1\xa7\xa5\xab\xa1\xbc\xa5\xbd\xa5\xeb\xb0\xdc\xc6\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xfb\xa1\xa7\xa4\xa4\xa4\xeb\xa1\xbf\xa4\xa4\xa4\xca\xa4\xa4";  // 十字キー：カーソル移動　　　○：いる／いない
const char kOnOffFoot[] = "\xbd\xbd\xbb\xfa\xa5\xad\xa1\xbc\xa1\xa7\xa5\xab\xa1\xbc\xa5\xbd\xa5\xeb\xb0\xdc\xc6\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xfb\xa1\xa7\xa5\xaa\xa5\xf3\xa1\xbf\xa5\xaa\xa5\xd5";  // 十字キー：カーソル移動　　　○：オン／オフ
const char kVaveFoot[] = "\xbd\xbd\xbb\xfa\xa5\xad\xa1\xbc\xa1\xa7\xa5\xab\xa1\xbc\xa5\xbd\xa5\xeb\xb0\xdc\xc6\xb0\xa1\xa1\xa1\xa1\xa1\xa1\xa1\xfb\xa1\xa7\xa4\xa2\xa4\xea\xa1\xbf\xa4\xca\xa4\xb7";  // 十字キー：カーソル移動　　　○：あり／なし
const char kAttackHead[] = "\xa1\xbc\xa1\xa1\xa5\xd0\xa5\xc8\xa5\xeb\xa5\xe1\xa5\xf3\xa5\xd0\xa1\xbc\xc0\xdf\xc4\xea\xa1\xa1\xa1\xbc";  // ー　バトルメンバー設定　ー
const char kLabel1[] = "\xa3\xb1\xa1\xa5";  // １．
const char kLabel2[] = "\xa3\xb2\xa1\xa5";  // ２．
const char kLabel3[] = "\xa3\xb3\xa1\xa5";  // ３．
const char kChara[] = "\xa5\xad\xa5\xe3\xa5\xe9";  // キャラ
const char kPosition[] = "\xa5\xdd\xa5\xb8\xa5\xb7\xa5\xe7\xa5\xf3";  // ポジション
const char kAttackFoot[] = "\xa2\xac\xa2\xad\xa1\xa7\xa5\xab\xa1\xbc\xa5\xbd\xa5\xeb\xb0\xdc\xc6\xb0\xa1\xa1\xa2\xab\xa2\xaa\xa1\xa7\xa5\xad\xa5\xe3\xa5\xe9\xa1\xbf\xa5\xdd\xa5\xb8\xa5\xb7\xa5\xe7\xa5\xf3\xca\xd1\xb9\xb9";  // ↑↓：カーソル移動　←→：キャラ／ポジション変更
const char kPos0[] = "\xa3\xce\xa3\xd5\xa3\xcc\xa3\xcc";  // ＮＵＬＬ
const char kPos1[] = "\xa3\xd0\xa3\xb1";  // Ｐ１
const char kPos2[] = "\xa3\xd0\xa3\xb2";  // Ｐ２
const char kPos3[] = "\xa3\xd0\xa3\xb3";  // Ｐ３
const char kPos4[] = "\xa3\xd0\xa3\xb4";  // Ｐ４
const char kPos5[] = "\xa3\xd0\xa3\xb5";  // Ｐ５
const char kPos6[] = "\xa3\xd0\xa3\xb6";  // Ｐ６
const char kPos7[] = "\xa3\xc1\xa3\xb1";  // Ａ１
const char kPos8[] = "\xa3\xc1\xa3\xb2";  // Ａ２
const char kPos9[] = "\xa3\xc1\xa3\xb3";  // Ａ３
const char *const kPositionNames[10] = {kPos0, kPos1, kPos2, kPos3, kPos4, kPos5, kPos6, kPos7, kPos8, kPos9};
const char *const kMemberLabels[3] = {kLabel1, kLabel2, kLabel3};

// These values are both TopMode's pages and the indexes into s_party.cursor. They are not indexes
// into kFlagPages, which has no row for the battle-member page: PAGE_OUT_FRIEND is 2 but its row
// is 1.
enum : s32 { PAGE_FRIEND, PAGE_ATTACKER, PAGE_OUT_FRIEND, PAGE_LOCK, PAGE_VAVE };
constexpr u16 kDirections = ZGL_PAD_UP | ZGL_PAD_DOWN | ZGL_PAD_LEFT | ZGL_PAD_RIGHT;
constexpr s32 kAttackerRows = 6, kCharacterIds = 30, kPositions = 10;

// A flag page: its cells' ids, functions and texts.
struct FlagPage {
  // A cell's id is first_id plus its index, so 12 cells from 17 cover ids 17 to 28. The same id
  // goes to the three functions and to MenuCharNameGet.
  s32 cells, first_id;
  s32 (*check)(s32), (*on)(s32), (*off)(s32);
  const char *heading, *off_text, *on_text, *footer;
  s32 state_x;
};
const FlagPage kFlagPages[] = {
    {7, 1, PartyFriendCheck, PartyFriendOn, PartyFriendOff, kFriendHead, kFriendOff, kFriendOn, kFriendFoot, 88},
    {12, 1, PartyOutFriendCheck, PartyOutFriendOn, PartyOutFriendOff, kOutHead, kOff, kOn, kOnOffFoot, 88},
    {12, 1, PartyLockPartyCheck, PartyLockPartyOn, PartyLockPartyOff, kLockHead, kOff, kOn, kOnOffFoot, 88},
    {12, 17, PartyTakeVaveCheck, PartyTakeVaveOn, PartyTakeVaveOff, kVaveHead, kVaveOff, kVaveOn, kVaveFoot, 104},
};

struct PartyDebugState {
  s32 cursor[PARTY_DEBUG_PAGES];
};
PartyDebugState s_party;

const sPadButtons &pad() { return PadData[0].word1; }

// The second addition and modulo bring a negative remainder back into 0 to n-1: with n 30, -1
// gives 29 and 30 gives 0. n must be positive.
s32 wrap(s32 v, s32 n) { return ((v % n) + n) % n; }

void flag_page(const FlagPage &p, s32 &cur) {
  const u16 rep = pad().repeat;
  s32 step = 0;
  switch (rep) {  // exactly one direction and nothing else
    case ZGL_PAD_UP: step = -2; break;
    case ZGL_PAD_DOWN: step = 2; break;
    case ZGL_PAD_LEFT: step = -1; break;
    case ZGL_PAD_RIGHT: step = 1; break;
    default: break;
  }
  if (step) {
    cur += step;
    // One addition is enough because a step is at most 2 and the smallest page has 7 cells. On
    // that page Up from cell 0 goes to 5, and Down from cell 6 goes to 8, then 1, so a wrap can
    // change column.
    if (cur < 0) cur += p.cells;
    cur %= p.cells;
  }
  if (pad().pressed & ZGL_PAD_CIRCLE) {
    // The cursor has already moved, so a direction and Circle in one frame toggle the new cell.
    const s32 id = p.first_id + cur;
    if (p.check(id))
      p.off(id);
    else
      p.on(id);
  }
  zglFontDebugPrintf(8, 32, "%s", p.heading);
  zglFontDebugPrintf(8 + 128 * (cur % 2), 16 * (cur / 2 + 3), "%s", kCursor);
  for (s32 i = 0; i < p.cells; ++i) {
    // Cell 5 stands in the right column of the third row: x 144, y 80. The cursor mark uses the
    // same grid 8 pixels further left.
    const s32 x = 16 + 128 * (i % 2), y = 16 * (i / 2 + 3), id = p.first_id + i;
    const char *name = MenuCharNameGet(id);
    zglFontDebugPrintf(x, y, "%s", name ? name : "");
    zglFontDebugPrintf(x + p.state_x, y, "%s", p.check(id) ? p.on_text : p.off_text);
  }
  zglFontDebugPrintf(8, 192, "%s", p.footer);
}

}  // namespace

extern "C" {

s32 TopMode;

void PauseMenuPagePartyDebug(void) {
  zglFontDebugPrintf(8, 16, "%s", kTitle);
  zglFontDebugPrintf(8, 176, "%s", kSwitch);
  // Stepped before the dispatch, so the new page runs in this same frame, on the same pad input.
  // Page 4, or a value above it, goes to 0.
  if (pad().repeat & ZGL_PAD_SQUARE) TopMode = TopMode >= PARTY_DEBUG_PAGES - 1 ? 0 : TopMode + 1;
  switch (TopMode) {
    case PAGE_FRIEND: PauseMenuPagePartyDebugFriend(); break;
    case PAGE_ATTACKER: PauseMenuPagePartyDebugAttacker(); break;
    case PAGE_OUT_FRIEND: PauseMenuPagePartyDebugOutFriend(); break;
    case PAGE_LOCK: PauseMenuPagePartyDebugLockParty(); break;
    case PAGE_VAVE: PauseMenuPagePartyDebugTakeVave(); break;
    // Any other value is put back to 0; no page is drawn until the next call.
    default: TopMode = 0; break;
  }
}

void PauseMenuPagePartyDebugFriend(void) { flag_page(kFlagPages[0], s_party.cursor[PAGE_FRIEND]); }
void PauseMenuPagePartyDebugOutFriend(void) { flag_page(kFlagPages[1], s_party.cursor[PAGE_OUT_FRIEND]); }
void PauseMenuPagePartyDebugLockParty(void) { flag_page(kFlagPages[2], s_party.cursor[PAGE_LOCK]); }
void PauseMenuPagePartyDebugTakeVave(void) { flag_page(kFlagPages[3], s_party.cursor[PAGE_VAVE]); }

void PauseMenuPagePartyDebugAttacker(void) {
  // Rows 0-2 are the character ids of slots 0-2 and rows 3-5 are the positions of the same slots.
  s32 &row = s_party.cursor[PAGE_ATTACKER];
  const u16 rep = pad().repeat;
  if (rep & ZGL_PAD_UP) row = row == 0 ? kAttackerRows - 1 : row - 1;
  if (rep & ZGL_PAD_DOWN) row = row == kAttackerRows - 1 ? 0 : row + 1;
  sPartyData *party = PartyDataGet();
  const s32 step = ((rep & ZGL_PAD_RIGHT) ? 1 : 0) - ((rep & ZGL_PAD_LEFT) ? 1 : 0);
  if (party && step) {
    if (row < 3) {
      sPartySlot &s = party->slot[row];
      // Ids run from 0 to 29: Left at 0 gives 29 and Right at 29 gives 0.
      s.id = (u16)wrap((s32)s.id + step, kCharacterIds);
    } else {
      sPartySlot &s = party->slot[row - 3];
      s.position = (s8)wrap((s32)s.position + step, kPositions);
    }
  }
  zglFontDebugPrintf(8, 32, "%s", kAttackHead);
  // Row 3 lands at y 96, where the block of positions printed below begins.
  zglFontDebugPrintf(8, 16 * (row + 3), "%s", kCursor);
  for (s32 i = 0; i < 3; ++i) {
    const sPartySlot *s = party ? &party->slot[i] : nullptr;
    const char *name = s ? MenuCharNameGet(s->id) : nullptr;
    zglFontDebugPrintf(16, 48 + 16 * i, "%s", kMemberLabels[i]);
    zglFontDebugPrintf(48, 48 + 16 * i, "%s", kChara);
    zglFontDebugPrintf(112, 48 + 16 * i, "%s", name ? name : "");
    zglFontDebugPrintf(16, 96 + 16 * i, "%s", kMemberLabels[i]);
    zglFontDebugPrintf(48, 96 + 16 * i, "%s", kPosition);
    // The stored position is wrapped for the lookup, so a value outside 0-9 cannot index past the
    // names; -1 shows the last one.
    zglFontDebugPrintf(112, 96 + 16 * i, "%s", s ? kPositionNames[wrap(s->position, kPositions)] : "");
  }
  zglFontDebugPrintf(8, 192, "%s", kAttackFoot);
}

}  // extern "C"

s32 party_debug_cursor(int page) { return page >= 0 && page < PARTY_DEBUG_PAGES ? s_party.cursor[page] : -1; }

void party_debug_reset_for_tests(void) {
  s_party = {};
  TopMode = 0;
}
