// The party debug pages of the field debug menu: friends, battle members,
// out-friends, party lock and V.A.V.E., edited at once in the save record.
#pragma once
#include "platform/console/types.h"

constexpr int PARTY_DEBUG_PAGES = 5;

extern "C" {
// 0 friends, 1 battle members, 2 out-friends, 3 party lock, 4 V.A.V.E.
extern s32 TopMode;

// One frame, all input from pad 0: Square (with repeat) steps the sub-page.
void PauseMenuPagePartyDebug(void);
void PauseMenuPagePartyDebugFriend(void);
void PauseMenuPagePartyDebugOutFriend(void);
void PauseMenuPagePartyDebugLockParty(void);
void PauseMenuPagePartyDebugTakeVave(void);
void PauseMenuPagePartyDebugAttacker(void);
}

// The sub-pages' cursors (cell, or the battle-member page's row), for tests.
s32 party_debug_cursor(int page);
void party_debug_reset_for_tests(void);
