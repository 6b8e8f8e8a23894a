// The save record: its image built from the live game and the live game
// restored from it, its seal, the one image check every reader uses, its
// settings and the thumbnail.
#include "game2/menu/save_data.h"

#include <cstring>

#include "common/engine/clock.h"
#include "common/formats/jpeg.h"
#include "common/engine/dma.h"
#include "common/menu/save_check.h"
#include "common/screen/gs_reg.h"
#include "game2/battle/batdat.h"
#include "game2/battle/entry.h"
#include "game2/engine/pad.h"
#include "game2/engine/services.h"
#include "game2/engine/sound.h"
#include "game2/field/camera.h"
#include "game2/menu/display_setting.h"
#include "game2/menu/menu_scene.h"
#include "game2/menu/party.h"
#include "game2/menu/party_natives.h"
#include "game2/menu/treasure_list.h"
#include "game2/ui/msg_window.h"
#include "game2/engine/render.h"
#include "platform/console/gs_lib.h"
#include "platform/console/kernel.h"
#include "platform/console/log.h"

extern "C" {
// The one record shared by this code: saveWriteImage fills it from the live game, saveReadImage
// and saveReadGameWork restore the live game from it, and the settings live in it directly. The
// three pointers after it are views into the same storage, not copies, so a write through them
// changes the record and makes its stored checksum stale until the next saveWriteImage.
SaveDataRecord SaveData;
u8 *const saveDataBody = (u8 *)&SaveData + SAVE_MARKER_OFFSET;
u8 *const saveEventFlags = SaveData.saveEventFlags;
u8 *const saveGameThumbnail = SaveData.saveGameThumbnail;
}

namespace {

// The save and load copies are plain memcpy calls that take their length now from the record's
// field, now from the live table, so the sizes must match in both directions. A table that grows
// stops the build here instead of shifting the save layout unnoticed.
static_assert(sizeof battleSlotTable == SAVE_BATTLE_SLOT_BYTES);
static_assert(sizeof slotRecordTable == SAVE_SLOT_RECORD_BYTES);
static_assert(sizeof ptMemberTakenTable == SAVE_MEMBER_EQUIPMENT_BYTES);
static_assert(sizeof questFlags == SAVE_QUEST_FLAG_BYTES && sizeof citizenFlags == SAVE_CITIZEN_FLAG_BYTES);
static_assert(sizeof segAddrOnFlags == SAVE_TREASURE_FLAG_BYTES);
static_assert(sizeof ptProgressRecord.keyItemBits == 2 * SAVE_KEY_ITEM_HALF);
// Only an upper bound is needed: the copies move SAVE_ITEM_BOX_BYTES from the start of a quantity
// table, so a table may be longer than its saved part.
static_assert(SAVE_ITEM_BOX_BYTES <= sizeof dataBoxQuantityTable1);

// How many bytes of the record count as read, the whole record until save_data_set_read_bytes says
// otherwise. saveReadGameWork refuses to restore when the count ends before the GameWork part
// does.
u32 read_bytes = SAVE_DATA_BYTES;
// The size keeps the screen's shape: 88 * 448 / 512 is exactly 77. The buffer width is in units of
// 64 pixels, so 8 means 512 pixels per row.
constexpr u16 THUMB_BLOCK = 0x3800, THUMB_BUFFER_WIDTH = 8, THUMB_W = 88, THUMB_H = 77;
// The two words patched before each use.
constexpr u32 THUMB_FRAME_QW = 3, THUMB_TEX0_QW = 4;
constexpr u32 SCRATCHPAD = 0x70000000;
// The draw origin's offset: the screen's top left corner at (0, 0).
constexpr u32 THUMB_X0 = (2048 - 256) * 16, THUMB_Y0 = (2048 - 224) * 16;
// Both users sum the record with the checksum field in place: saveWriteImage while it still holds
// the previous value, saveImageValid while it holds the stored one. The rule therefore carries
// that field's offset and size along.
constexpr SaveSumRule SUM_RULE{1, 1939, SAVE_CHECKSUM_OFFSET, SAVE_CHECKSUM_BYTES};
// Scenes are named by four digits on the disc.
constexpr s32 SAVE_SCENE_IDS = 10000;
constexpr u8 SETTING_SOUND = 1, SETTING_LANGUAGE = 2;
constexpr u32 ITEM_COUNT_MAX = 99;

// The order is part of the save format: box b of the record always belongs to the table at index
// b, for writing and reading alike.
u16 *const item_boxes[SAVE_ITEM_BOXES] = {dataBoxQuantityTable1, dataBoxQuantityTable2, dataBoxQuantityTable3,
                                          dataBoxQuantityTable4};

// An empty place is stored as id 0, which known_member and the pilot range accept.
u8 id_of(const PartyMember *m) { return m ? (u8)m->id : 0; }

// The member shown for the party in the save list, and its level.
void leader_and_faces(SaveDataRecord &r) {
  // The party mode decides both results. In mech mode the leader is the mech at the current
  // position, counted from PARTY_FIRST_MECH, and the faces come from the mech slots; otherwise
  // both come from the character slots. An empty or out-of-range leader slot gives id 0 and level
  // 0.
  const PartyState &s = ptState;
  const bool mechs = s.mode == PARTY_MODE_MECHS;
  const s32 leader_slot = mechs ? PARTY_FIRST_MECH + s.currentMechPosition : s.currentCharacterSlot;
  const PartyMember *leader = leader_slot < PARTY_SLOTS ? s.slots[leader_slot] : nullptr;
  r.leaderId = id_of(leader);
  r.leaderLevel = leader ? calcTotalParaMenu((s32)leader->id)->record.level : 0;
  const s32 first = mechs ? PARTY_FIRST_MECH : 0, shown = mechs ? PARTY_MECHS : PARTY_CHARACTERS;
  for (s32 i = 0; i < (s32)SAVE_FACES; ++i) {
    const PartyMember *m = i < shown ? s.slots[first + i] : nullptr;
    // Stored one higher so that 0 can mean no face: portrait 0 becomes 1, portrait 4 becomes 5.
    r.faces[i] = m && m->status ? (u16)(m->status->portrait + 1) : 0;
  }
}

// Each row gives a name, a byte offset, a type, how many values, the bytes from one to the next,
// and the lowest and highest value allowed. The display offset row, for example, covers two s16
// values 2 bytes apart, each from -20 to 20. saveImageValid runs the table after the checksum, so
// a record with a matching sum is still refused when a value is out of range.
const SaveRangeRow kRanges[] = {
    {"sound mode", SAVE_SOUND_OUTPUT_OFFSET, SAVE_U8, 1, 0, 0, 2, 0, 0},
    {"movie mode", offsetof(SaveDataRecord, movieSound), SAVE_U8, 1, 0, 0, 1, 0, 0},
    {"display offset", SAVE_DISPLAY_X_OFFSET, SAVE_S16, 2, 2, -20, 20, 0, 0},
    {"language", offsetof(SaveDataRecord, language), SAVE_U8, 1, 0, 0, 8, 0, 0},
    {"pad option", offsetof(SaveDataRecord, padOption), SAVE_U8, 1, 0, 0, 1, 0, 0},
    {"menu cursor memory", offsetof(SaveDataRecord, menuCursorMemory), SAVE_U8, 2, 1, 0, 1, 0, 0},
    {"item count", offsetof(SaveDataRecord, itemBoxes), SAVE_U16, SAVE_ITEM_BOXES * SAVE_ITEM_BOX_BYTES / 2, 2, 0,
     ITEM_COUNT_MAX, 0, 0},
    {"saved scene", SAVE_GAME_WORK_OFFSET + offsetof(GameWork, currentSceneId), SAVE_S32, 1, 0, 0,
     SAVE_SCENE_IDS - 1, 0, 0},
    {"return scene", offsetof(SaveDataRecord, returnScene), SAVE_S32, 1, 0, -1, SAVE_SCENE_IDS - 1, 0, 0},
    {"return mode", offsetof(SaveDataRecord, returnMode), SAVE_U8, 1, 0, PARTY_MODE_CHARACTERS, PARTY_MODE_MECHS, 0, 0},
    {"party mode", offsetof(SaveDataRecord, partyCounters) + 0, SAVE_U8, 1, 0, PARTY_MODE_CHARACTERS,
     PARTY_MODE_MECHS, 0, 0},
    {"current character slot", offsetof(SaveDataRecord, partyCounters) + 1, SAVE_U8, 1, 0, 0, PARTY_CHARACTERS - 1, 0,
     0},
    {"current mech position", offsetof(SaveDataRecord, partyCounters) + 2, SAVE_U8, 1, 0, 0, PARTY_MECHS - 1, 0, 0},
    {"member count", offsetof(SaveDataRecord, partyCounters) + 3, SAVE_U8, 1, 0, 0, PARTY_SLOTS, 0, 0},
    {"character count", offsetof(SaveDataRecord, partyCounters) + 4, SAVE_U8, 1, 0, 0, PARTY_CHARACTERS, 0, 0},
    {"mech count", offsetof(SaveDataRecord, partyCounters) + 5, SAVE_U8, 1, 0, 0, PARTY_MECHS, 0, 0},
    // The pilot array holds characters only.
    {"pilot id", offsetof(SaveDataRecord, pilotRoster), SAVE_U8, SAVE_ROSTER, 1, 0, PARTY_CHARACTERS, 0, 0},
};

// Roster ids form two separate bands, characters from 1 and mechs from PARTY_FIRST_MECH_ID, plus 0
// for an empty place. One low and high pair cannot express that, so the roster is checked here and
// not in kRanges.
bool known_member(u8 id) {
  return id == 0 || id <= PARTY_CHARACTERS || (id >= PARTY_FIRST_MECH_ID && id < PARTY_FIRST_MECH_ID + PARTY_MECHS);
}

}  // namespace

void save_data_set_read_bytes(u32 bytes) { read_bytes = bytes; }

// The picture on screen drawn shrunk into block 0x3800, where the encoder
// reads it: 512 x 448 texels onto 88 x 77 pixels, filtered.
alignas(16) u128 saveThumbnailDma[SAVE_THUMB_DMA_QWC] = {
    zgs::ad_tag(SAVE_THUMB_DMA_QWC - 1),
    zgs::ad(zgs::TEST_1, zgs::TEST_ZTE | zgs::TEST_ZTST_ALWAYS),
    zgs::ad(zgs::TEX1_1, 0x60),
    zgs::ad(zgs::FRAME_1, 0),
    zgs::ad(zgs::TEX0_1, 0),
    zgs::ad(zgs::PRIM, zgs::PRIM_SPRITE | zgs::PRIM_TME | zgs::PRIM_FST),
    zgs::ad(zgs::RGBAQ, 0x80808080u),
    zgs::ad(zgs::UV, zgs::uv(0, 0)),
    zgs::ad(zgs::XYZ2, zgs::xyz2(THUMB_X0, THUMB_Y0, 0)),
    zgs::ad(zgs::UV, zgs::uv(512 * 16, 448 * 16)),
    zgs::ad(zgs::XYZ2, zgs::xyz2(THUMB_X0 + THUMB_W * 16, THUMB_Y0 + THUMB_H * 16, 0)),
    zgs::ad(zgs::TEXFLUSH, 0),
};

extern "C" {

void saveChecksum(const void *record, u64 *out) { *out = save_check_sum((const u8 *)record, SAVE_DATA_BYTES, SUM_RULE); }

// Refreshes the party state, copies each live table into SaveData, then stamps and seals it. The
// checksum must come last: any field changed after it would make saveImageValid refuse the image.
void saveWriteImage(void) {
  SaveDataRecord &r = SaveData;
  PartyProgress &pr = ptProgressRecord;
  PartyState &s = ptState;
  ptRefresh();
  sZglDate played{};
  // Play time is stored as elapsed time, not as a start time, because the clock goes on while the
  // game is off. With a clock of 5000 and a start of 2000, 3000 is saved; loading at 9000 sets the
  // start to 6000, so counting resumes at 3000.
  zglClockUInt2DayTime(&played, zgl_clock_now() - pr.playStart);
  memcpy(r.playTime, &played, sizeof played);

  memcpy(r.battleSlots, battleSlotTable, sizeof r.battleSlots);
  memcpy(r.slotRecords, slotRecordTable, sizeof r.slotRecords);
  for (u32 b = 0; b < SAVE_ITEM_BOXES; ++b) memcpy(r.itemBoxes[b], item_boxes[b], SAVE_ITEM_BOX_BYTES);
  r.boostStock = startStockCount;
  memcpy(r.brokenEnemy, brokenEnemyBuf, sizeof r.brokenEnemy);

  // Saving in this scene marks the game as cleared. The mark is set in the live record first so
  // that the next line copies it. The scene id itself is saved unchanged and is redirected only on
  // loading.
  if (gameWork.currentSceneId == SAVE_RESUME_REDIRECT_FROM) pr.clearMark = 1;
  r.clearMark = pr.clearMark;
  r.joinedMask = pr.joinedMask;
  // One copy takes a run of PartyState bytes starting at mode: mode, character slot, mech
  // position, then the member, character and mech counts. These fields must stay adjacent and in
  // this order, since kRanges checks them by position.
  memcpy(r.partyCounters, &s.mode, sizeof r.partyCounters);
  r.returnScene = pr.returnScene;
  memcpy(r.returnPosition, pr.returnPosition, sizeof r.returnPosition);
  r.returnMode = pr.returnMode;
  memcpy(r.keyItems1, pr.keyItemBits, SAVE_KEY_ITEM_HALF);
  memcpy(r.keyItems2, pr.keyItemBits + SAVE_KEY_ITEM_HALF, SAVE_KEY_ITEM_HALF);

  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    r.roster[i] = id_of(s.slots[i]);
    r.pilotRoster[i] = id_of(s.pilots[i]);
  }
  memcpy(r.memberEquipment, ptMemberTakenTable, sizeof r.memberEquipment);
  leader_and_faces(r);

  memcpy(r.gameWork, &gameWork, sizeof r.gameWork);
  memcpy(r.questFlags, questFlags, sizeof r.questFlags);
  memcpy(r.citizenFlags, citizenFlags, sizeof r.citizenFlags);
  memcpy(r.treasureFlags, segAddrOnFlags, sizeof r.treasureFlags);
  r.money = msgBalanceGet();

  // The count lives only in the record, so it goes on from whatever image SaveData held before.
  ++r.saveCount;
  r.formatMarker = SAVE_MARKER;
  r.formatMarker2 = SAVE_MARKER_2;
  sZglDate now{};
  zglClockRead(&now);
  memcpy(r.saveTime, &now, sizeof now);
  u64 sum = 0;
  saveChecksum(&r, &sum);
  r.checksum = sum;
}

// Restores the party, item and battle side of the record; the scene, the quest, citizen and
// treasure flags and the money are left to saveReadGameWork. It does not check the image itself,
// so saveImageValid belongs before it. The result is what pt_roster_check returned.
s32 saveReadImage(void) {
  const SaveDataRecord &r = SaveData;
  PartyProgress &pr = ptProgressRecord;
  PartyState &s = ptState;
  // Called before the copies, so nothing it writes can land on top of the restored values.
  cursorBufferTablesInit();
  sZglDate played;
  memcpy(&played, r.playTime, sizeof played);
  pr.playStart = zgl_clock_now() - zglClockDayTime2UInt(&played);

  memcpy(battleSlotTable, r.battleSlots, sizeof r.battleSlots);
  memcpy(slotRecordTable, r.slotRecords, sizeof r.slotRecords);
  for (u32 b = 0; b < SAVE_ITEM_BOXES; ++b) memcpy(item_boxes[b], r.itemBoxes[b], SAVE_ITEM_BOX_BYTES);
  startStockCount = r.boostStock;
  memcpy(brokenEnemyBuf, r.brokenEnemy, sizeof r.brokenEnemy);

  pr.clearMark = r.clearMark;
  pr.joinedMask = r.joinedMask;
  memcpy(&s.mode, r.partyCounters, sizeof r.partyCounters);
  pr.returnScene = r.returnScene;
  memcpy(pr.returnPosition, r.returnPosition, sizeof r.returnPosition);
  pr.returnMode = r.returnMode;
  memcpy(pr.keyItemBits, r.keyItems1, SAVE_KEY_ITEM_HALF);
  memcpy(pr.keyItemBits + SAVE_KEY_ITEM_HALF, r.keyItems2, SAVE_KEY_ITEM_HALF);

  // An id no member record carries restores as an empty place.
  for (s32 i = 0; i < PARTY_SLOTS; ++i) {
    s.slots[i] = ptMemberRecordFindById(r.roster[i]);
    s.pilots[i] = ptMemberRecordFindById(r.pilotRoster[i]);
  }
  memcpy(ptMemberTakenTable, r.memberEquipment, sizeof r.memberEquipment);
  // Needs the slots, pilots and equipment already in place, and runs before ptRefresh so that the
  // refresh works on the checked roster.
  const s32 held = pt_roster_check();
  ptRefresh();
  return held;
}

// Restores the progress side of SaveData and prepares the next scene. Returns 0, or -1 with the
// live game untouched when too few bytes were read.
s32 saveReadGameWork(void) {
  constexpr u32 END = SAVE_GAME_WORK_OFFSET + GAME_WORK_BYTES;
  if (read_bytes < END) {
    pc_log("save: the save record read holds %u bytes, short of its progress record's end at %u: not loaded",
           (unsigned)read_bytes, (unsigned)END);
    return -1;
  }
  memcpy(&gameWork, SaveData.gameWork, sizeof gameWork);
  // Console addresses of the run that saved: the field start sets them anew.
  gameWork.mapHandle = gameWork.mapDataBuffer = gameWork.scriptImage = 0;
  camera_check_anchors();
  if (gameWork.currentSceneId == SAVE_RESUME_REDIRECT_FROM) {
    gameWork.currentSceneId = SAVE_RESUME_REDIRECT_TO;
    zglFlagsSet(SAVE_RESUME_FLAG, SAVE_RESUME_FLAG_BITS, SAVE_RESUME_FLAG_VALUE);
  }
  // Taken after the redirect, so a save made in the redirected scene starts in its replacement.
  gameWork.nextSceneId = gameWork.currentSceneId;
  memcpy(questFlags, SaveData.questFlags, sizeof questFlags);
  memcpy(segAddrOnFlags, SaveData.treasureFlags, sizeof segAddrOnFlags);
  memcpy(citizenFlags, SaveData.citizenFlags, sizeof citizenFlags);
  // Only the flags in GAME_FLAGS_LOAD_KEEP survive a load; the rest belonged to the moment of
  // saving.
  gameWork.flags &= GAME_FLAGS_LOAD_KEEP;
  msgBalanceSet(SaveData.money);
  pc_log("save: progress record read: scene %d next", (int)gameWork.nextSceneId);
  return 0;
}

// Tells which scene a load would enter without changing the live game. It must apply the same
// redirect as saveReadGameWork, or the two would disagree.
s32 saveResumeScene(void) {
  s32 scene = 0;
  memcpy(&scene, SaveData.gameWork + offsetof(GameWork, currentSceneId), sizeof scene);
  return scene == SAVE_RESUME_REDIRECT_FROM ? SAVE_RESUME_REDIRECT_TO : scene;
}

// Carries the record's settings to the pads, sound and display. A nonzero pad option turns
// vibration off on each port, and sound values 1 and 2 both select stereo.
void padApplySaveSettings(void) {
  for (PadPort &p : PadData) p.vibrationOff = SaveData.padOption;
  soundStereoSet(SaveData.soundOutput != 0);
  gefSetDisplayOffset(SaveData.displayX, SaveData.displayY);
}

// Sound and vibration defaults go into the record only; they take effect when padApplySaveSettings
// runs.
void saveDataSetDefaults(void) {
  SaveData.soundOutput = SETTING_SOUND;
  SaveData.language = SETTING_LANGUAGE;
  SaveData.menuCursorMemory = SaveData.menuCursorMemory2 = 0;
  SaveData.padOption = 0;
  SaveData.movieSound = 0;
  gefDisplaySetting(GEF_DISPLAY_RESET);
}

// Returns 1 only when size, checksum, markers, roster ids and ranges all pass; the first failure
// is logged and gives 0. The size comes first because the copy and the sum read a full record.
s32 saveImageValid(const void *record, u32 bytes) {
  const u8 *r = (const u8 *)record;
  if (!r || bytes != SAVE_DATA_BYTES) {
    pc_log("save: an image of %u bytes, not %u", (unsigned)bytes, (unsigned)SAVE_DATA_BYTES);
    return 0;
  }
  // A local copy lets the fields be read by name even when the caller's bytes are not aligned for
  // the record.
  SaveDataRecord image;
  memcpy(&image, r, sizeof image);
  u64 sum = 0;
  saveChecksum(r, &sum);
  if (image.checksum != sum) {
    pc_log("save: checksum %llu, the bytes sum to %llu", (unsigned long long)image.checksum, (unsigned long long)sum);
    return 0;
  }
  if (image.formatMarker != SAVE_MARKER || image.formatMarker2 != SAVE_MARKER_2) {
    pc_log("save: format markers %u and %u, not %u and %u", (unsigned)image.formatMarker,
           (unsigned)image.formatMarker2, (unsigned)SAVE_MARKER, (unsigned)SAVE_MARKER_2);
    return 0;
  }
  for (u32 i = 0; i < SAVE_ROSTER; ++i)
    if (!known_member(image.roster[i])) {
      pc_log("save: roster id %u at byte %u names no member", (unsigned)image.roster[i],
             (unsigned)(offsetof(SaveDataRecord, roster) + i));
      return 0;
    }
  return save_ranges_ok(r, bytes, kRanges, sizeof kRanges / sizeof kRanges[0]) ? 1 : 0;
}

s32 saveThumbnailEncode(s32 quality, u8 *out) {
  using namespace zgs;
  // FRAME_1 counts its address in pages and TEX0_1 in blocks, so the thumbnail's block number is
  // divided while the flip base, a page number, is multiplied. The source is patched on each call
  // because the flip base can change between frames. The two 9s give a 512 x 512 texture, which
  // holds the 512 x 448 picture.
  saveThumbnailDma[THUMB_FRAME_QW] = ad(FRAME_1, frame(THUMB_BLOCK / PAGE_BLOCKS, THUMB_BUFFER_WIDTH, PSMCT32));
  saveThumbnailDma[THUMB_TEX0_QW] =
      ad(TEX0_1, tex0(u32(sRender.sRenderFlipBase) * PAGE_BLOCKS, THUMB_BUFFER_WIDTH, PSMCT32, 9, 9, 1, 0, 0, 0, 0));
  SyncDCache(saveThumbnailDma, saveThumbnailDma + SAVE_THUMB_DMA_QWC);
  // DMA reads console memory: the packet goes out from the scratchpad.
  u128 *at = (u128 *)(uintptr_t)SCRATCHPAD;
  memcpy(at, saveThumbnailDma, sizeof saveThumbnailDma);
  // The first wait lets earlier drawing finish before the packet is sent; the second makes sure
  // the shrunk picture is complete before the encoder reads it.
  sceGsSyncPath(0, 0);
  zglDmaDirectNormal(2, at, SAVE_THUMB_DMA_QWC);
  sceGsSyncPath(0, 0);
  // Zero or less selects 10 and anything above 100 becomes 100, so the value fits the u8 fields:
  // -5 gives 10, 75 stays 75, 300 gives 100.
  const s32 q = quality <= 0 ? 10 : quality > 100 ? 100 : quality;
  sJpegInfo info{};
  info.dst = out;
  info.gs_base = THUMB_BLOCK;
  info.gs_width = THUMB_BUFFER_WIDTH;
  info.width = THUMB_W;
  info.height = THUMB_H;
  info.lum_quality = info.chr_quality = (u8)q;
  zglJpegEncode(&info);
  return (s32)info.result;
}
}
