// Battle sound: the units' and techniques' sound banks, the battle-start and
// victory voices, system sounds and the battle music with its jingle.
#pragma once
#include "game1/battle/battle_obj.h"
#include "platform/core/types.h"

extern "C" {
// System sound n (0-37) of bank 0.
void sndSysSePlay(s32 n);
// Queues music n (0-2) and its jingle; 0 for a larger n.
s32 dataSndMuLoad(s32 n);
// Jingle 0 the music, 1 the jingle: sent, then started once transferred.
void sndMuTransPlay(s32 jingle);
void sndMuStop(void);
// Queues the unit's sound kind k into the current bank; 0 without a name.
s32 dataSndSeLoad(sObjWork *unit, s32 k);
void dataSndSeLoad2(sObjWork *unit);
// The unit kind's own banks registered and queued (1), or none free (0);
// once read, made the unit's own; an id's registration given up.
s32 dataSndSeRegLoad(sObjWork *unit);
void dataSndSeRegLoad2(sObjWork *unit);
void sndSeRegRemove(s32 id);
void sndSeTransPlay(sObjWork *unit, s32 k, s32 n);
// Sound n of the unit's sound kind k.
void sndSePlay(sObjWork *unit, s32 k, s32 n);
// Battle start; the start of every action.
void sndInit(void);
void sndInit2(void);
// 1 when sound kind k comes from the unit kind's own registration.
s32 sndSeRegChk(sObjWork *unit, s32 k);
// The sound kind of an action (kind 1 attack, 2 ether, 3 item) and the
// variant of its sounds.
s32 sndConvSpid(sObjWork *unit, s32 kind, s32 tech, s32 arg);
s32 sndConvSe(sObjWork *unit, s32 kind, s32 tech);
}
