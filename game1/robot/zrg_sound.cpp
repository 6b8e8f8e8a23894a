/*
 * Plays the robot game's music and effects through the engine's sound calls. The music functions
 * share s_sound, which remembers the loaded track and whether it plays, so the files are read only
 * when the track changes. A ZrgSound adds a volume, a movement set and one movement sound, started
 * by ZrgSoundRingMoving and stopped by ZrgSoundPassTime when its time runs out. InitZrgSoundSystem
 * loads the effect bank and needs the data heap set up first.
 */
#include "game1/robot/zrg_sound.h"

#include <cstdio>

#include "game1/engine/cd.h"
#include "game1/engine/sound.h"
#include "game1/engine/sound_client.h"
#include "game1/robot/rg_heap.h"
#include "game1/robot/zrg_system.h"
#include "platform/console/log.h"
#include "platform/console/program.h"

namespace {

const char kFile[] = "../zrg_sound.euc";
// BANK_BITS is GAME_BANK shifted left by 16. The ZrgSound calls take a plain effect number and add
// it, while the kMovingBase entries already contain it.
enum : s32 { GAME_BANK = 2, BANK_BITS = 0x20000, MENU_OK = 1, MENU_CANCEL = 2, MENU_CURSOR = 3, MENU_NG = 5 };
enum : u32 { EFFECT_BORROW = 0x400000, SEQUENCE_BORROW = 0x200000, TRANSFER_FRAMES = 120 };
constexpr f32 kEndless = 100000000.0f;

struct Bgm {
  const char *name, *folder;
};
const Bgm kBgm[ZRG_BGM_COUNT] = {
    {"BATTLE1", "data\\dovrel\\snd\\smd\\"},
    {"BATTLE2", "data\\dovrel\\snd\\smd\\"},
    {"BATTLE3", "data\\dovrel\\snd\\smd\\"},
    {"Oxamode", "data\\sound\\smd\\"},
};
// Movement sound bases by set; the variant adds 1.
const s32 kMovingBase[6] = {0x20001, 0x2000B, 0x20007, 0x20009, 0x20005, 0x20003};

struct ZrgSoundState {
  s32 loaded;  // -1 none
  s32 playing;
  void (*wait)(void);
};
PC_OVL_DATA(12) ZrgSoundState s_sound = {-1, 0, nullptr};

void wait_frame() {
  if (s_sound.wait)
    s_sound.wait();
  else
    ZrgSleep();
}

// The driver's bank transfer, a frame per try and bounded.
void wait_transfer(const char *what) {
  // A nonzero result means keep waiting. After 120 waits it logs and returns, so a stuck transfer
  // cannot hang the load.
  for (u32 i = 0; TsdSpuDmaCompleted(0); ++i) {
    if (i == TRANSFER_FRAMES) {
      pc_log("robot: the wave bank transfer of %s did not end in %u frames: going on", what, TRANSFER_FRAMES);
      return;
    }
    wait_frame();
  }
}

s32 read_file(const char *folder, const char *name, const char *ext, void *buf) {
  char path[96];
  snprintf(path, sizeof path, "%s%s%s", folder, name, ext);
  return zglCdReadFile(path, buf, 0, nullptr);
}

// Borrows one buffer from the data heap for both files in turn. When the heap has no room it
// returns before touching the state, and the current music plays on.
void load_sequence(s32 n) {
  if (n == s_sound.loaded) return;
  RgHeap *heap = InstanceOfRgHeapData();
  void *buf = RgHeapAlloc(heap, SEQUENCE_BORROW, kFile, __LINE__);
  if (!buf) return;
  s_sound.playing = 0;
  zglSoundSequenceStop2(0);
  const Bgm &b = kBgm[n];
  if (read_file(b.folder, b.name, ".SWD", buf) > 0) {
    zglSoundSendSwd(buf, -1);
    // The next read overwrites the same buffer, so the bank has to be out of it first.
    wait_transfer(b.name);
  }
  if (read_file(b.folder, b.name, ".SMD", buf) > 0) zglSoundSendSmd2(buf, 0);
  s_sound.loaded = n;
  RgHeapFree(heap, buf, kFile, __LINE__);
}

bool ok(const ZrgSound *s) { return s != nullptr; }

s32 ring_level(ZrgSound *s, s32 id, s32 level) {
  // Level 128 is full, so the result is the object's own volume: 128 * 64 >> 7 = 64, and level 64
  // at volume 64 gives 32.
  return zglSoundEffectParamID(id | BANK_BITS, (level * s->m_nVolume) >> 7, s->m_nParam, 0);
}

}  // namespace

void InitZrgSoundSystem(void) {
  RgHeap *heap = InstanceOfRgHeapData();
  if (void *buf = RgHeapAlloc(heap, EFFECT_BORROW, kFile, __LINE__)) {
    zglSoundLoadEffect("MINIBAT", buf, GAME_BANK);
    RgHeapFree(heap, buf, kFile, __LINE__);
  }
  s_sound.loaded = -1;
  s_sound.playing = 0;
}

void DisposeZrgSoundSystem(void) {
  zglSoundLoadEffect(nullptr, nullptr, GAME_BANK);
  zglSoundSendSwd(nullptr, -1);
  zglSoundSendSmd2(nullptr, 0);
  s_sound.loaded = -1;
  s_sound.playing = 0;
}

void ZrgSoundSystemPlayBGM(s32 nBGM) {
  if (nBGM < 0 || nBGM >= ZRG_BGM_COUNT) {
    pc_log("robot: no music %d: not played", (int)nBGM);
    return;
  }
  load_sequence(nBGM);
  // loaded is still -1 if the first load found no heap room, and then nothing is started. A track
  // that already plays is not restarted.
  if (s_sound.loaded >= 0 && !s_sound.playing) {
    zglSoundSequenceNormal2(0, 127);
    s_sound.playing = 1;
  }
}

void ZrgSoundSystemStopSequence(void) {
  if (s_sound.loaded < 0) return;
  zglSoundSequenceFadeOut2(0, 100);
  // loaded keeps its number, so playing the same track again needs no file read.
  s_sound.playing = 0;
}

void ZrgSoundSystemDisposeSequence(void) { s_sound.loaded = -1; }
void ZrgSoundSystemPlayJingle(void) {}

void ZrgSoundSystemRing(s32 nID) {
  if (nID > 0) zglSoundEffectNormalID(nID, 0);
}
void ZrgSoundSystemStop(void) { zglSoundEffectStopBank(GAME_BANK); }
// Key 0: the engine varies the menu sounds itself.
void ZrgSoundSystemCursor(void) { zglSoundEffectNormalID(MENU_CURSOR, 0); }
void ZrgSoundSystemOk(void) { zglSoundEffectNormalID(MENU_OK, 0); }
void ZrgSoundSystemCancel(void) { zglSoundEffectNormalID(MENU_CANCEL, 0); }
void ZrgSoundSystemNG(void) { zglSoundEffectNormalID(MENU_NG, 0); }
s32 zrg_sound_loaded_bgm(void) { return s_sound.loaded; }

// A new object has volume 64, about half, and no movement sound until ZrgSoundRingMoving is
// called.
ZrgSound *CreateZrgSound(s32 nIgnored, s32 nSet) {
  (void)nIgnored;
  auto *s = (ZrgSound *)RgHeapAlloc(InstanceOfRgHeap(), sizeof(ZrgSound), kFile, __LINE__);
  if (!s) return nullptr;
  *s = {nSet, 0, 0.0f, 0, 64, 64};
  return s;
}

void DisposeZrgSound(ZrgSound *pSound) {
  if (pSound) RgHeapFree(InstanceOfRgHeap(), pSound, kFile, __LINE__);
}

void ZrgSoundSetVolume(ZrgSound *pSound, f32 fVolume) {
  if (!ok(pSound)) return;
  const f32 v = fVolume < 0 ? 0 : fVolume > 1 ? 1 : fVolume;
  // Truncates, so 0.5 gives 63.
  pSound->m_nVolume = (s32)(127.0f * v);
}

s32 ZrgSoundRing(ZrgSound *pSound, s32 nID) { return ok(pSound) && nID >= 1 ? ring_level(pSound, nID, 128) : 0; }

s32 ZrgSoundRingVol(ZrgSound *pSound, s32 nID, s32 nLevel) {
  if (!ok(pSound) || nID < 1) return 0;
  return ring_level(pSound, nID, nLevel < 0 ? 0 : nLevel > 128 ? 128 : nLevel);
}

void ZrgSoundRingStop(ZrgSound *pSound, s32 nID) {
  if (ok(pSound) && nID > 0) zglSoundEffectStopID(nID | BANK_BITS, 0);
}

// From silence it starts the base or variant sound, and a variant request replaces a playing base:
// in set 2, 0x20007 gives way to 0x20008. A base request during the variant leaves the variant
// playing. In every case with a valid set the timeout is renewed, so repeated calls keep the sound
// alive.
void ZrgSoundRingMoving(ZrgSound *pSound, int bVariant, f32 fTime) {
  if (!ok(pSound) || pSound->m_nSet < 0 || pSound->m_nSet > 5) return;
  const s32 id = kMovingBase[pSound->m_nSet] + (bVariant ? 1 : 0);
  if (id != pSound->m_nMovingID) {
    if (!pSound->m_nMovingID) {
      zglSoundEffectStopID(BANK_BITS, 0);  // a stop for effect 0
      ring_level(pSound, id, 128);
      pSound->m_nMovingID = id;
    } else if (bVariant) {
      zglSoundEffectStopID(pSound->m_nMovingID, 0);
      ring_level(pSound, id, 128);
      pSound->m_nMovingID = id;
    }
  }
  pSound->m_fMovingTime = fTime;
}

void ZrgSoundRingStopMoving(ZrgSound *pSound) {
  if (!ok(pSound) || !pSound->m_nMovingID) return;
  zglSoundEffectStopID(pSound->m_nMovingID, 0);
  pSound->m_nMovingID = 0;
}

void ZrgSoundPassTime(ZrgSound *pSound, f32 fFrameTime) {
  // The exact comparison works because 1e8 is representable as a float and an endless time is
  // never counted down.
  if (!ok(pSound) || pSound->m_fMovingTime == kEndless) return;
  pSound->m_fMovingTime -= fFrameTime;
  // Later calls find m_nMovingID at 0 and stop nothing more.
  if (pSound->m_fMovingTime < 0) ZrgSoundRingStopMoving(pSound);
}

void zrg_sound_set_wait_for_tests(void (*wait)(void)) { s_sound.wait = wait; }
