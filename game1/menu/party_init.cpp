// A new game's party and save record: the party record from the disc's
// tech and skill files, the sound, data-source and vibration settings, the
// terminal's first mails, the inventory and money, and the play clock.
#include "game1/menu/party_init.h"

#include <cstring>
#include <initializer_list>

#include "game1/engine/cd.h"
#include "game1/engine/hdd.h"
#include "game1/engine/pad.h"
#include "game1/engine/sound_client.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/mail.h"
#include "game1/world/items.h"
#include "game1/world/party.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {

// A menu file read whole into the menu scratch area; what the file lacks of
// `want` bytes reads as zero.
const u8 *read_menu_file(const char *path, u32 want) {
  u8 *scratch = (u8 *)MenuWorkEndGet();
  const s32 n = zgl_cd_read_within(path, scratch, MENU_WORK_END_BYTES);
  if (n < 0) {
    memset(scratch, 0, MENU_WORK_END_BYTES);
    pc_log("party: %s %s; its data read as zero", path, n == -2 ? "is larger than the menu scratch area" : "is missing");
  } else if ((u32)n < want) {
    memset(scratch + n, 0, MENU_WORK_END_BYTES - (u32)n);
    pc_log("party: %s holds %d bytes, fewer than %u; the rest read as zero", path, n, want);
  }
  return scratch;
}

}  // namespace

extern "C" {

void PartyDataInit(void) {
  sPartyData &p = *PartyDataGet();
  memset(&p, 0, sizeof p);
  const u8 *tec = read_menu_file("data\\velkard\\tec\\tecinit.bin", sizeof p.tec);
  memcpy(p.tec, tec, sizeof p.tec);
  const u8 *skill = read_menu_file("data\\velkard\\skill\\skilldat.bin", 386);
  u16 first;
  memcpy(&first, skill + 384, 2);
  for (int i = 0; i < 8; ++i) {
    p.skillLevel[i] = 1;
    p.skill[i] = {first, 0};
  }

  TsdSetOutputMode(1);
  SaveData.soundOutput = 1;
  // The disc unless a hard disk holds the game's data.
  SaveData.dataSource = 1;
  if (zglHddMount() == 1) {
    zglHddActivate(1);
    SaveData.dataSource = 0;
  }
  PadData[0].vibration_off = PadData[1].vibration_off = 0;
  p.radar = 1;
  p.leader_id = 1;

  memset(SaveData.itemSort, 0, sizeof SaveData.itemSort);
  memset(SaveData.mailBox, 0, SAVE_TERMINAL_BYTES);
  memset(SaveData.mailBox, 255, sizeof SaveData.mailBox);
  // The records are cleared before the first mails are marked in them.
  memset(SaveData.mail, 0, sizeof SaveData.mail);
  for (s32 m : {78, 79, 80}) {
    OxaMailBoxSet(m);
    OxaMailDataGet(m)[0] |= 1;
  }
  SaveData.terminalFlags |= 1;

  for (s32 kind : {ITEM_KIND_ITEM, ITEM_KIND_WEAPON, ITEM_KIND_BULLET, ITEM_KIND_ACCESSORY, ITEM_KIND_EVENT})
    memset(dataBoxPtrGet(kind), 0, ITEM_BOX_ENTRIES * sizeof(u16));
  moneyBox[0] = 1000;
  moneyBox[1] = 0;
  dataWpnBoxInc(19);

  memset(SaveData.cardGame, 0, sizeof SaveData.cardGame);
  memset(SaveData.casino, 0, sizeof SaveData.casino);
  memset(SaveData.cleared86672, 0, sizeof SaveData.cleared86672);
  OxaSimulationNo = 0;
  PartyTimeInit();
}

}  // extern "C"
