// Battle sound: the units' and techniques' sound banks (a sequence block and
// a wave block each, read into fixed areas and handed to the driver's banks
// just before they play), the battle-start and victory voices, system sounds
// and the battle music with its jingle.
#pragma once
#include <cstddef>

#include "game1/battle/battle_obj.h"
#include "platform/console/types.h"

constexpr s32 SND_REG_ENTRIES = 6;  // 0-2 unit ids 1-32, 3-5 ids 33-186
constexpr s32 SND_REG_BANKS = 5;
constexpr s32 SND_DMG_BANKS = 3;
constexpr u32 SND_SEQ_MAX = 65536;   // largest sequence block the driver takes
constexpr s32 SND_WAIT_FRAMES = 300;  // a transfer not over by then is given up
constexpr u32 SND_NAME_BYTES = 64;

// Sound kinds with a meaning of their own.
enum : s32 {
  SND_KIND_MOVE = 1,
  SND_KIND_DAMAGE = 2,
  SND_KIND_VOICE = 23,
  SND_KIND_START = 24,
  SND_KIND_END = 25,
  SND_KIND_EFFECT = 26,  // and up: effect number k - 26
};

// One loaded file or one bank of a container.
struct sSndBank {
  s32 kind;  // 0 empty
  u8 *adr;   // where the file is read
  s32 size;  // rounded up to 2,048
  u8 *sed;   // the "seds" sequence block
  u8 *swd;   // the "swdm" wave block
};
static_assert(sizeof(sSndBank) == 20);

struct sSndSeReg {
  s32 id;  // 0 free
  sSndBank bank[SND_REG_BANKS];
};
static_assert(sizeof(sSndSeReg) == 104);

struct sSndSeDat {
  s32 id;
  sSndBank bank;
};

struct sSndMuDat {
  s32 no;
  u8 *seq, *jingle, *wave;
  s32 seqSize, jingleSize, waveSize;
};
static_assert(offsetof(sSndMuDat, seqSize) == 16);

extern "C" {
extern sSndSeReg sndSeRegDat[SND_REG_ENTRIES];
extern sSndSeDat sndSeDat;
extern sSndMuDat sndMuDat;

// Battle start; the start of every action.
void sndInit(void);
void sndInit2(void);

// Names: a unit kind's base ("" for none); kind k's file name, lower-cased
// ("" for none); the start (24) or end (25) voice.
const char *sndUnitSeBaseNamePc(s32 id);
void dataSndSeNameGet(char *buffer, sObjWork *unit, s32 k);
void dataSndStEdNameGet(char *buffer, sObjWork *unit, s32 k);

// Loading: kind k queued into a bank (1, or 0 without a name); the unit
// kind's own banks registered and queued (1), or none free (0); once read,
// made the unit's own; kind k into the current bank and, once read, set up.
s32 dataSndSeLoadSub(sObjWork *unit, s32 k, sSndBank *bank);
s32 dataSndSeRegLoad(sObjWork *unit);
void dataSndSeRegLoad2(sObjWork *unit);
s32 dataSndSeLoad(sObjWork *unit, s32 k);
void dataSndSeLoad2(sObjWork *unit);
sSndBank *sndSeAdrGet(void);
sSndSeReg *sndSeRegAdrChk(s32 id);
sSndSeReg *sndSeRegAdrGet(s32 id);
void sndSeRegRemove(s32 id);

// Transfer and play.
s32 sndSeRegChk(sObjWork *unit, s32 k);
s32 sndConvRegNo(s32 k);
s32 sndBankGet(sObjWork *unit, s32 k);
s32 sndSeTrans(sObjWork *unit, s32 k);
void sndSePlay(sObjWork *unit, s32 k, s32 n);
// Transferred, then sound n of kind k played once the driver has the waves.
void sndSeTransPlay(sObjWork *unit, s32 k, s32 n);
void sndSeStop(sObjWork *unit, s32 k);
// System sound n (0-37) of bank 0.
void sndSysSePlay(s32 n);

// The sound kind of an action (kind 1 attack, 2 ether, 3 item, 9) and the
// numbers of its move and hit sounds.
s32 sndConvSpid(sObjWork *unit, s32 kind, s32 tech, s32 arg);
s32 sndConvSe(sObjWork *unit, s32 kind, s32 tech);
s32 sndConvHitSe(sObjWork *unit, s32 kind, s32 tech);

// Music n (0-2) and its jingle queued (0 for a larger n); jingle 0 the
// music, 1 the jingle: sent, then started once transferred.
s32 dataSndMuLoad(s32 n);
void sndMuTrans(s32 jingle);
void sndMuPlay(void);
void sndMuTransPlay(s32 jingle);
void sndMuStop(void);
void sndMuFadeIn(void);
}

// The digit (1-8) the start or end voice of the unit would take, 0 when its
// kind has no voice rules: the voice name is the kind's voice base and it.
s32 snd_voice_digit(sObjWork *unit, s32 k);
// The damage banks' owners (unit ids) and busy flags.
s32 snd_damage_owner(s32 slot);
s32 snd_damage_busy(s32 slot);
