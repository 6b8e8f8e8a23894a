// The terminal's guide, the procurator: a menu model whose behaviour follows
// the section, and the talks it holds with a partner, read from the talk
// files "data\oxa\eventNN.txt".
#pragma once
#include "game1/menu/message.h"
#include "game1/menu/widget.h"
#include "platform/console/types.h"

constexpr u32 OXA_TALK_BYTES = 8192;

// OxaManzaiFlag bits.
enum : u32 {
  MANZAI_PAGE_TAKEN = 0x001,
  MANZAI_GUIDE_RESIZING = 0x002,
  MANZAI_PARTNER_RESIZING = 0x004,
  MANZAI_NEW_ENTRY = 0x008,
  MANZAI_GUIDE_OPEN = 0x010,
  MANZAI_PARTNER_OPEN = 0x020,
  MANZAI_ENDED = 0x040,
  MANZAI_PARTNER_IN = 0x100,
  MANZAI_BAND_TOOK = 0x200,
};

// One entry of a talk: its speaker (1 the guide, 2 the partner, 0 none),
// its wait-key pages, the partner's motion and its text's offset in the
// talk text buffer (0 none).
struct sOxaTalkEntry {
  u16 speaker;
  u8 pages;
  u8 motion;
  u32 message;
};
static_assert(sizeof(sOxaTalkEntry) == 8);

// A talk's text band: band 1 the guide's at the top, band 2 the partner's
// at the bottom; its edge slides in, then its message types the entry.
enum : u8 { MANZAI_BAND_WAIT, MANZAI_BAND_IDLE, MANZAI_BAND_OPEN, MANZAI_BAND_CLOSE };
struct sOxaManzaiBand {
  u8 band;  // 1 or 2
  u8 state;
  u8 shown;  // the band is out
  u8 ends;   // it closes for the talk's end
  s16 edge;
  eRibbon frame;
  eMessage text;
};

struct sOxaObject;
struct sMenuModel;

// The two model views of a talk: view 1 the guide's from its top-left
// corner, view 2 the partner's from its bottom-right corner.
struct sOxaManzaiView {
  s16 w, h;
  u8 open;  // opened through the menu model's sub-window
};

extern "C" {
extern sOxaManzaiView OxaManzaiView[2];
extern sOxaManzaiBand OxaManzaiWin[2];
extern u8 *uet_text_buf;
extern u32 uet_flag;
// The end of the talk file last read, in the talk-file buffer.
extern const u8 *uet_file_end;
extern u32 OxaManzaiFlag;
extern const sOxaTalkEntry *OxaManzaiText;

// The guide's behaviour for section `type`: the guide (menu model 29) is
// made for the top menu and the Mail section, and leaves for the others.
void OxaProcuratorSet(s32 type);
// The behaviours, each the model's callback once a frame.
void OxaProcuratorTop(sMenuModel *model, void *data);
void OxaProcuratorMail(sMenuModel *model, void *data);
void OxaProcuratorGoodBy(sMenuModel *model, void *data);
void OxaProcuratorManzai(sMenuModel *model, void *data);
void OxaProcuratorManzai2(sMenuModel *model, void *data);
// The model's own lights: a dim ambient and three parallel lights.
void LocalLightSet(sMenuModel *model);
// The talk text buffer: 8,192 bytes at `work` aligned to 16; its end.
u8 *OxaEventTextInit(u8 *work);
// Reads and parses talk file n: 0, or -1 when it is missing, too large,
// has no entry or a line starts with no known tag.
s32 OxaEventTextMake(s32 n);
// The entry `step` on from the read cursor, or null past the last.
const sOxaTalkEntry *OxaEventTextNextGet(s32 step);
// The text of an entry.
const u8 *OxaEventTextMessage(const sOxaTalkEntry *entry);
// The tag at `*p` (1 speech, 2 char, 3 msg, 4 mot, 5 /speech, 6 memo,
// 7 /memo, 0 none), the cursor moved past it (by one for a lone "<").
s32 OxaEventTextSymbolCheck(const u8 **p, const u8 *end);
// Starts talk n; -1 when its file cannot be parsed.
s32 OxaManzaiInit(s32 n);
// One frame of the talk: 0 once it is over, else 1.
s32 OxaManzaiControl(void);
// The window task of a text band over its OxaManzaiWin record.
void tskOxaManzaiWin(sOxaObject *object, void *work);
}
