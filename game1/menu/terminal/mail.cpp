/*
 * Runs the terminal's mail section: it loads mail headers and a tree of follow-up mails into work
 * memory, and drives the folder, viewer, reply and attachment screens. OxaMail() is a state
 * machine called with its step in OxaWork.step; mail state itself lives in SaveData, while
 * sOxaMailWork holds the cursors and the choices under way. The header table and tree must be
 * loaded first, or headers read as empty and histories have no followers. A step raises
 * OxaWork.busy or sets OxaWork.countdown, and later steps wait until these are zero. Opening,
 * answering and downloading write the save data at once.
 */
#include "game1/menu/terminal/mail.h"

#include <cstring>

#include "game1/engine/cd.h"
#include "game1/engine/font.h"
#include "game1/engine/pad.h"
#include "game1/engine/thread.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/message.h"
#include "game1/menu/terminal/guide.h"
#include "game1/menu/terminal/mail_win.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/world/items.h"
#include "game1/world/save_data.h"
#include "platform/console/log.h"

namespace {
constexpr s32 OVERLAY_FIELD = 1, OVERLAY_TERMINAL = 2;
constexpr s32 SOUND_CONFIRM = 1, SOUND_CANCEL = 2, SOUND_MOVE = 3, SOUND_REFUSED = 5;
const char kHeaderList[] = "data\\oxa\\header.lst";
const char kHistoryTree[] = "data\\velkard\\oxa\\histree.bin";

// Header list records, from the record's start.
constexpr u32 REC_NUMBER = 4, REC_REPLY = 16, REC_ATTACH = 19, REC_DEADLINE = 20, REC_DISCOUNT = 22, REC_PRICE = 24,
              REC_TEXT = 104;
// Bytes keep_text() cuts from the front of the subject and the sender.
constexpr u32 SUBJECT_LABEL = 9, SENDER_LABEL = 8;
constexpr u8 FONT_ANCHOR_CODE = 23;
// Any follower byte with this bit set is an empty slot, so a 0xFF fill means no followers at all.
constexpr u8 TREE_NONE = 0x80;
constexpr u32 TREE_ROOTS = 81;  // mails 0-80 can start a history
// Step 65 of OxaMail() refuses to close mail 30 until it is answered; the end of mail 29's talk
// delivers it.
constexpr s32 MAIL_UNANSWERABLE = 30, MAIL_BRINGS_30 = 29;
constexpr u32 ROWS = 4;

// Window offsets in the section work.
constexpr u32 WINDOW_AT[] = {0, 976, 2080, 6496, 7232, 11184, 12000};
constexpr u32 EVENT_TEXT_AT = 12800;

// Mails whose attachment is taken as soon as they are opened, without the menu's download entry.
const u8 compulsion_down_load_tbl[] = {9, 17, 38, 39, 45, 46, 53, 54, 55, 57, 58, 68, 77};
// The order matters: a mail's place plus one is the number of its talk, so an insertion renumbers
// the talks behind it.
const u8 event_tbl[] = {0, 9, 6, 5, 17, 22, 29, 41, 44, 57, 58, 59, 60, 61, 67, 68, 71, 77};
// Each row is a mail, then up to three values for OxaSpecialBox, ended early by a 0.
const u8 OxaSpecialTable[4][4] = {{41, 55, 0, 0}, {66, 56, 0, 0}, {70, 57, 58, 0}, {74, 59, 0, 0}};

sOxaMailWork &mw() { return *(sOxaMailWork *)OxaWork.section; }
static_assert(sizeof(sOxaMailWork) <= sizeof(sOxaWork::section));

}  // namespace

// Assembles the value little-endian byte by byte, so `p` needs no alignment; list records can
// start at any offset.
u32 oxa_rd32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

namespace {

// Keeps the text [p, end) less its first `skip` bytes in a header field.
void keep_text(u8 *field, const u8 *p, const u8 *end, u32 skip) {
  // Copied first to a wider line so that oxa_text_copy() can drop page anchors before
  // eMessageCpy() fits the text to the field. A text no longer than its label gives an empty
  // field.
  u8 line[OXA_MAIL_TEXT * 4];
  p = (u32)(end - p) > skip ? p + skip : end;
  oxa_text_copy(line, sizeof line, p, end);
  eMessageCpy(field, OXA_MAIL_TEXT, line);
}

// Turns one list record into its table entry. The fixed fields are read without a length test
// because oxa_record_walk() passes on no record shorter than REC_TEXT bytes.
void parse_record(const u8 *r, u32 size, void *) {
  const u32 mail = oxa_rd32(r + REC_NUMBER);
  if (mail >= OXA_MAILS) {
    pc_log("terminal: header.lst: mail number %u does not exist; record skipped", mail);
    return;
  }
  sOxaMailHeader &h = OxaMailHeaderBuf[mail];
  // Cleared first, so a second record for the same mail replaces the earlier one whole.
  memset(&h, 0, sizeof h);
  // 0 stands for no reply, and open_mail() skips it; a number outside the table becomes 0 too.
  for (u32 i = 0; i < 3; ++i) h.reply[i] = r[REC_REPLY + i] < OXA_MAILS ? r[REC_REPLY + i] : 0;
  h.attachment = r[REC_ATTACH];
  if (h.attachment > OXA_ATTACHMENTS) {
    pc_log("terminal: header.lst: mail %u has attachment %u, which does not exist", mail, h.attachment);
    h.attachment = 0;
  }
  h.deadline = (u16)(r[REC_DEADLINE] | r[REC_DEADLINE + 1] << 8);
  // The top three bits pick the class and the low two the amount less one: 0x42 is class 2 with
  // amount 3, so discount[1] becomes 3. Classes outside 1-4 give no discount.
  const u8 d = r[REC_DISCOUNT], cls = d >> 5;
  if (cls >= 1 && cls <= 4) h.discount[cls - 1] = (u8)((d & 3) + 1);
  h.price = (s32)oxa_rd32(r + REC_PRICE);
  const u8 *end = r + size;
  const u8 *subject = r + REC_TEXT, *subject_end = oxa_text_end(subject, end);
  keep_text(h.subject, subject, subject_end, SUBJECT_LABEL);
  // The sender follows the subject's NUL. A subject that runs to the record's end leaves no
  // sender, and the field stays empty.
  if (subject_end < end) {
    const u8 *sender = subject_end + 1;
    keep_text(h.sender, sender, oxa_text_end(sender, end), SENDER_LABEL);
  }
}

// Whether mail `m` follows `j`, through up to three followers an entry,
// each mail visited once.
bool SisoSiso(u32 j, u32 m, u8 *visited) {
  // The marks are shared by the whole search, which ends loops in the tree. `j` itself is not
  // compared with `m`, so a mail matches itself only when a loop leads back to it.
  visited[j] = 1;
  const u8 *e = OxaHistoryTreeGet((s32)j);
  if (!e) return false;
  for (u32 i = 0; i < 3; ++i) {
    const u8 f = e[i];
    if (f & TREE_NONE) continue;
    if (f == m) return true;
    if (!visited[f] && SisoSiso(f, m, visited)) return true;
  }
  return false;
}

bool in_box(s32 n) {
  const u8 *d = OxaMailDataGet(n);
  return d && (d[0] & OXA_MAIL_IN_BOX);
}

// Builds the conversation around the current mail: finds the lowest-numbered mail that leads to
// it, or the mail itself when none does, then walks forward from there.
void folder_history() {
  sOxaMailWork &w = mw();
  // The place in the present list is kept before it is overwritten below; folder_box() reads it
  // back.
  w.saved_cursor = w.cursor, w.saved_top = w.top, w.saved_row = w.row;
  const u32 mail = (u8)w.mail < OXA_MAILS ? (u8)w.mail : 0;
  u32 root = mail;
  for (u32 j = 0; j < TREE_ROOTS; ++j) {
    // Fresh marks for each start, since a mail visited from one root must be open to the next
    // search.
    u8 visited[OXA_MAILS] = {};
    if (SisoSiso(j, mail, visited)) {
      root = j;
      break;
    }
  }
  u32 n = 0;
  u32 at = root;
  for (;;) {
    mail_folder[n++] = (u8)at;
    // Bounds the walk when followers form a loop.
    if (n >= OXA_MAILS) break;
    const u8 *e = OxaHistoryTreeGet((s32)at);
    s32 next = -1;
    // Takes the first follower that is in the box, so where a mail has several possible replies
    // the history follows one that was really delivered.
    for (u32 i = 0; e && i < 3 && next < 0; ++i)
      if (!(e[i] & TREE_NONE) && in_box(e[i])) next = e[i];
    if (next < 0) break;
    at = (u32)next;
  }
  s32 place = 0;
  for (u32 k = 0; k < n; ++k)
    if (mail_folder[k] == mail) {
      place = (s32)k;
      break;
    }
  w.length = (s8)(n > 127 ? 127 : n);
  w.cursor = (s8)place;
  // Puts the mail on its own row while it fits, else on the last: place 5 gives row 3 and top 2.
  w.row = (s8)(place < (s32)ROWS ? place : ROWS - 1);
  w.top = (s8)(place - w.row);
}

void folder_box() {
  sOxaMailWork &w = mw();
  u32 n = 0;
  while (n < OXA_MAILS && SaveData.mailBox[n] != 255) ++n;
  // The box is filled from the front, so reading it backwards lists the newest mail first.
  for (u32 k = 0; k < n; ++k) mail_folder[k] = SaveData.mailBox[n - 1 - k];
  w.length = (s8)(n > 127 ? 127 : n);
  w.cursor = w.saved_cursor, w.top = w.saved_top, w.row = w.saved_row;
  // The saved place may not suit the list as it is now, so cursor and row are brought back into
  // range.
  if (w.cursor < 0 || w.cursor >= w.length) w.cursor = 0;
  if (w.row < 0 || w.row > w.cursor || w.row >= (s8)ROWS) w.row = w.cursor < (s8)ROWS ? w.cursor : ROWS - 1;
}

// Refreshes what the windows and the menu need to know of the mail under the cursor. An empty
// folder leaves the previous values.
void current_mail() {
  sOxaMailWork &w = mw();
  if (w.length <= 0) return;
  w.mail = (s8)mail_folder[(u8)w.cursor % (u8)w.length];
  const sOxaMailHeader *h = OxaMailHeaderGet(w.mail);
  const u8 *d = OxaMailDataGet(w.mail);
  w.has_attach = h->attachment != 0;
  w.attach_waiting = w.has_attach && d && !(d[1] & OXA_MAIL_ATTACH_TAKEN);
}

// Up and down over the circular folder.
void folder_move() {
  sOxaMailWork &w = mw();
  const sPadButtons &p = PadData[0].word2;
  const s32 len = w.length;
  if (len <= 0) return;
  // Decides whether a held key moves the cursor this frame. At the list's end a fresh press is
  // needed, so holding stops there before wrapping; at the window's edge holding is enough, paced
  // by the scroll countdown; elsewhere the pad's repeat decides.
  auto taken = [&](u16 key, bool at_end, bool at_edge) {
    if (!(p.held & key)) return false;
    if (at_end) return (p.pressed & key) != 0;
    if (at_edge) return true;
    return (p.repeat & key) != 0;
  };
  const s32 last_row = len - 1 < (s32)ROWS - 1 ? len - 1 : (s32)ROWS - 1;
  bool moved = false;
  if (taken(ZGL_PAD_UP, w.cursor == 0, w.row == 0)) {
    w.cursor = (s8)(w.cursor == 0 ? len - 1 : w.cursor - 1);
    // Inside the window just the row moves. A list that fits wraps the row; a longer one scrolls,
    // with the row fixed and `top` not wrapped here: Up from cursor 0, row 0, top 0 of ten mails
    // gives cursor 9, top -1.
    if (w.row != 0) {
      --w.row;
    } else if (len <= (s32)ROWS) {
      w.row = (s8)(len - 1);
    } else {
      OxaWork.direction = -1;
      --w.top;
    }
    moved = true;
  } else if (taken(ZGL_PAD_DOWN, w.cursor == len - 1, w.row == last_row)) {
    w.cursor = (s8)(w.cursor == len - 1 ? 0 : w.cursor + 1);
    if (w.row < last_row) {
      ++w.row;
    } else if (len <= (s32)ROWS) {
      w.row = 0;
    } else {
      OxaWork.direction = 1;
      ++w.top;
    }
    moved = true;
  }
  if (moved) {
    OxaWork.countdown = 4;
    oxa_sound(SOUND_MOVE);
  }
}

// Prepares the viewer's reply choices and applies the effects of reading. It runs again after a
// talk, so the one-time effects are guarded by flags in the save data.
void open_mail() {
  sOxaMailWork &w = mw();
  const sOxaMailHeader *h = OxaMailHeaderGet(w.mail);
  u8 *d = OxaMailDataGet(w.mail);
  if (!d) return;
  w.reply_count = 0;
  // 255 marks an unused choice, and is what reply_chosen holds when the mail has no replies.
  memset(w.reply, 255, sizeof w.reply);
  for (u8 r : h->reply)
    if (r != 0 && r < OXA_MAILS) w.reply[w.reply_count++] = r;
  w.reply_cursor = 0;
  w.reply_chosen = w.reply[0];
  // While the mail's talk is still to come there is nothing to answer; the reopening after the
  // talk restores the choices.
  if (OxaMailEventCheck(w.mail)) w.reply_count = 0;
  // Discounts and specials count on the first opening alone, so this test must come before the
  // read flag is set below. Sums stop at 255 instead of wrapping.
  if (!(d[0] & OXA_MAIL_READ)) {
    for (u32 k = 0; k < 5; ++k) {
      const u32 sum = SaveData.discount[k] + h->discount[k];
      SaveData.discount[k] = (u8)(sum > 255 ? 255 : sum);
    }
    OxaSpecialGetCheck(w.mail);
  }
  d[0] |= OXA_MAIL_READ;
  // Needs a mail that is neither the player's own nor answered, with replies, and a scenario
  // number strictly below the deadline: at the deadline itself it is too late.
  w.reply_possible = !(d[0] & (OXA_MAIL_SENT | OXA_MAIL_ANSWERED)) && w.reply_count != 0 &&
                     MenuScenarioNoGet() < (s32)h->deadline;
  d[1] |= h->attachment & OXA_MAIL_ATTACH_MASK;
  pc_log("terminal: mail %d opened", w.mail);
  // The check fails once the taken flag is set, so reopening the mail does not give the attachment
  // twice.
  if (OxaMailCompulsionDownLoadCheck(w.mail)) {
    d[1] |= OXA_MAIL_ATTACH_TAKEN;
    OxaMailAttachSet(h->attachment);
    pc_log("terminal: mail %d's attachment %d taken", w.mail, h->attachment);
  }
}

void send_reply() {
  sOxaMailWork &w = mw();
  u8 *d = OxaMailDataGet(w.mail);
  u8 *r = OxaMailDataGet(w.reply_chosen);
  // Both save records are fetched before anything changes, so a failure leaves mails and money as
  // they were.
  if (!d || !r) return;
  // The choice is stored plus one, so that the first reply, cursor 0, still leaves a mark.
  d[0] |= (u8)((w.reply_cursor + 1) << OXA_MAIL_ANSWER_SHIFT);
  r[0] |= OXA_MAIL_IN_BOX | OXA_MAIL_SENT;
  OxaMailBoxSet(w.reply_chosen);
  // Despite its name, money_after holds the price here; step 81 has already refused negative
  // values.
  if (w.money_after > 0) dataMoneyBoxDec(w.money_after);
  pc_log("terminal: mail %d answered with mail %d", w.mail, w.reply_chosen);
}

void download() {
  sOxaMailWork &w = mw();
  u8 *d = OxaMailDataGet(w.mail);
  if (!d) return;
  const u8 a = OxaMailHeaderGet(w.mail)->attachment;
  d[1] |= OXA_MAIL_ATTACH_TAKEN | (a & OXA_MAIL_ATTACH_MASK);
  OxaMailAttachSet(a);
  pc_log("terminal: mail %d's attachment %d taken", w.mail, a);
}

// True only when no other button was pressed in the same frame.
bool pressed_alone(u16 key) { return PadData[0].word2.pressed == key; }

}  // namespace

// The text at [p, end) up to its NUL, control codes stepped over with their
// parameters; the NUL's place, or `end` when the record holds none.
const u8 *oxa_text_end(const u8 *p, const u8 *end) {
  // A control code's parameters may contain a zero byte, which must not be taken for the text's
  // end.
  while (p < end && *p) {
    if (*p < 32) {
      const int n = zglFontGetSPcodeSize(*p, p);
      p += 1 + (n > 0 ? n : 0);
    } else {
      ++p;
    }
  }
  // The last control code may claim parameters beyond the record, so the place is limited to
  // `end`.
  return p < end ? p : end;
}

// Copies whole characters and control codes, never part of a code, and returns the length without
// the NUL. With size 4, "abcd" becomes "abc"; with size 0 nothing is written.
u32 oxa_text_copy(u8 *out, u32 size, const u8 *p, const u8 *end) {
  u32 n = 0;
  while (p < end && *p && size) {
    const u8 c = *p;
    u32 bytes = 1;
    if (c < 32) {
      const int k = zglFontGetSPcodeSize(c, p);
      bytes += k > 0 ? (u32)k : 0;
    }
    if ((u32)(end - p) < bytes) break;
    // Page anchors call back into the viewer: a list's text keeps none.
    if (c != FONT_ANCHOR_CODE) {
      if (n + bytes >= size) break;
      memcpy(out + n, p, bytes);
      n += bytes;
    }
    p += bytes;
  }
  if (size) out[n] = 0;
  return n;
}

// Walks records made of a 4-byte length and that many bytes, up to a zero length or the file's
// end. `least` includes the length field: length 100 makes a 104-byte record. The result counts
// records handed to `take`, even those it rejects.
u32 oxa_record_walk(const u8 *list, u32 size, const char *name, u32 least, OxaRecordFunc take, void *context) {
  u32 at = 0, records = 0;
  while (size - at >= 4) {
    const u32 length = oxa_rd32(list + at);
    if (length == 0) break;
    // Also keeps `at` from passing `size`, on which the unsigned subtraction in the loop's
    // condition depends.
    if (length > size - at - 4) {
      pc_log("terminal: %s: a record at %u runs past the file's %u bytes; the list ends there", name, at, size);
      break;
    }
    if (4 + length < least) {
      pc_log("terminal: %s: the record at %u is too short (%u bytes); skipped", name, at, length);
    } else {
      take(list + at, 4 + length, context);
      ++records;
    }
    at += 4 + length;
  }
  return records;
}

extern "C" {

sOxaMailHeader *OxaMailHeaderBuf;
u8 *OxaHistoryTreeBuf;
u8 mail_folder[OXA_MAILS];

const sOxaAttach oxa_attach_tbl[OXA_ATTACHMENTS] = {
    {1, 1, 1},  {1, 2, 1},  {1, 3, 1}, {2, 2, 5},  {2, 6, 5},  {2, 10, 5}, {4, 4, 1},  {4, 6, 1},
    {2, 23, 2}, {3, 20, 1}, {4, 4, 1}, {4, 8, 1},  {1, 4, 1},  {4, 72, 1}, {4, 48, 1}, {4, 24, 1},
    {4, 60, 1}, {4, 40, 1}, {1, 5, 1}, {3, 22, 1}, {4, 10, 2}, {4, 20, 2}, {3, 21, 1},
};

// Runs a terminal visit with its overlay in place of the field's. The field overlay is loaded
// again before OxaSpecialSet() is called.
void OxaMailMain(s32 entry) {
  OxaSpecialInit();
  zglCdLoadOverlay(OVERLAY_TERMINAL);
  zglSleep();
  OxaMain2(entry);
  zglSleep();
  zglCdLoadOverlay(OVERLAY_FIELD);
  zglSleep();
  OxaSpecialSet();
}

void OxaMailBoxSet(s32 mail) {
  if (mail < 0 || (u32)mail >= SAVE_MAILS) {
    pc_log("terminal: mail %d does not exist; not delivered", mail);
    return;
  }
  // Takes the first free slot, which keeps the box in order of delivery. A full box stays
  // unchanged, and a mail already listed is not looked for.
  for (u8 &e : SaveData.mailBox) {
    if (e != 255) continue;
    e = (u8)mail;
    return;
  }
}

u8 *OxaMailDataGet(s32 mail) {
  if (mail < 0 || (u32)mail >= SAVE_MAILS) {
    pc_log("terminal: mail %d does not exist", mail);
    return nullptr;
  }
  return SaveData.mail[mail];
}

u8 *OxaMailHeaderCreate(u8 *work) {
  u8 *table = (u8 *)(((uintptr_t)work + 15) & ~(uintptr_t)15);
  // Mails without a record keep this all-zero header.
  memset(table, 0, OXA_MAIL_HEADER_TABLE_BYTES);
  OxaMailHeaderBuf = (sOxaMailHeader *)table;
  // The raw list sits behind the table and its start is returned, so the caller may reuse that
  // room: parse_record() has copied all it needs.
  u8 *list = table + OXA_MAIL_HEADER_TABLE_BYTES;
  const s32 size = zgl_cd_read_within(kHeaderList, list, OXA_MAIL_HEADER_LIST_BYTES);
  if (size < 0) {
    pc_log("terminal: %s %s: the mails have no headers", kHeaderList,
           size == -2 ? "is larger than its room" : "cannot be read");
    return list;
  }
  const u32 records = oxa_record_walk(list, (u32)size, "header.lst", REC_TEXT, parse_record, nullptr);
  pc_log("terminal: %u mail headers", records);
  return list;
}

u8 *OxaHistoryTreeLoad(u8 *work) {
  // The mask rounds up to a multiple of the tree's size, which works only while that size is a
  // power of two.
  u8 *tree = (u8 *)(((uintptr_t)work + OXA_HISTORY_TREE_BYTES - 1) & ~(uintptr_t)(OXA_HISTORY_TREE_BYTES - 1));
  OxaHistoryTreeBuf = tree;
  const s32 size = zgl_cd_read_within(kHistoryTree, tree, OXA_HISTORY_TREE_BYTES);
  if (size < 0) {
    pc_log("terminal: %s cannot be read: every mail is its own history", kHistoryTree);
    memset(tree, 0xFF, OXA_HISTORY_TREE_BYTES);
  } else if ((u32)size < OXA_HISTORY_TREE_BYTES) {
    // A short file leaves its remaining mails without followers.
    memset(tree + size, 0xFF, OXA_HISTORY_TREE_BYTES - (u32)size);
  }
  return tree + OXA_HISTORY_TREE_BYTES;
}

// An invalid number or an unloaded table gives an empty header, so callers need no null test,
// unlike with OxaMailDataGet() and OxaHistoryTreeGet().
const sOxaMailHeader *OxaMailHeaderGet(s32 n) {
  static const sOxaMailHeader kEmpty = {};
  if (!OxaMailHeaderBuf || n < 0 || (u32)n >= OXA_MAILS) return &kEmpty;
  return &OxaMailHeaderBuf[n];
}

const u8 *OxaHistoryTreeGet(s32 n) {
  if (!OxaHistoryTreeBuf || n < 0 || (u32)n >= OXA_MAILS) return nullptr;
  return OxaHistoryTreeBuf + 4 * n;
}

// Attachments are numbered from 1, as 0 in a header means none.
const sOxaAttach *OxaMailAttachGet(s32 n) {
  if (n < 1 || (u32)n > OXA_ATTACHMENTS) return nullptr;
  return &oxa_attach_tbl[n - 1];
}

// Hands the attachment's contents to the player. It does not look at the mail's taken flag: a
// second call gives them again, so callers must guard it.
void OxaMailAttachSet(s32 n) {
  if (n <= 0) return;
  const sOxaAttach *a = OxaMailAttachGet(n);
  if (!a) {
    pc_log("terminal: attachment %d does not exist", n);
    return;
  }
  switch (a->kind) {
    // Here the value is a bit number in the terminal's flags, not an amount.
    case 1: SaveData.terminalFlags |= (u16)(1u << a->value); break;
    case 2:
      for (u32 k = 0; k < a->count; ++k) dataBoxInc(ITEM_KIND_ITEM, a->value);
      break;
    case 3:
      for (u32 k = 0; k < a->count; ++k) dataWpnBoxInc(a->value);
      break;
    case 4: {
      s32 amount = a->value;
      // For money, count sets the power of ten: value 4 with count 1 is multiplied by ten three
      // times and gives 4,000.
      for (u32 k = 0; k < a->count + 2u; ++k) amount *= 10;
      dataMoneyBoxInc(amount);
      break;
    }
    default: break;
  }
  pc_log("terminal: attachment %d taken", n);
}

s32 OxaMailCompulsionDownLoadCheck(s32 n) {
  const u8 *d = OxaMailDataGet(n);
  if (!d || (d[1] & OXA_MAIL_ATTACH_TAKEN)) return 0;
  for (u8 m : compulsion_down_load_tbl)
    if (m == n) return 1;
  return 0;
}

// Returns the number of the mail's talk, or 0 when it has none or it was already held: mail 0 has
// talk 1, mail 9 talk 2.
s32 OxaMailEventCheck(s32 n) {
  const u8 *d = OxaMailDataGet(n);
  if (!d || (d[0] & OXA_MAIL_TALK_SEEN)) return 0;
  for (u32 k = 0; k < sizeof event_tbl; ++k)
    if (event_tbl[k] == n) return (s32)k + 1;
  return 0;
}

void OxaSpecialGetCheck(s32 n) {
  for (const u8 *row : OxaSpecialTable) {
    if (row[0] != n) continue;
    for (u32 k = 0; k < 3 && row[1 + k]; ++k) OxaSpecialBox[k] = row[1 + k];
    return;
  }
}

void OxaMailFolderSet(void) {
  if (mw().history)
    folder_history();
  else
    folder_box();
  // The rebuilt folder may have another mail under the cursor.
  current_mail();
}

// Delivers mail 30 after mail 29's talk; the box flag lets this happen once. Returns 1 when the
// folder needs rebuilding.
s32 OxaEventEndMailCheck(s32 n) {
  if (n != MAIL_BRINGS_30) return 0;
  u8 *d = OxaMailDataGet(MAIL_UNANSWERABLE);
  if (d[0] & OXA_MAIL_IN_BOX) return 0;
  d[0] |= OXA_MAIL_IN_BOX;
  OxaMailBoxSet(MAIL_UNANSWERABLE);
  return 1;
}

// Runs one frame of the mail section. With `a` equal to 1 it starts by opening the mail under the
// cursor, otherwise with the list.
void OxaMail(s32 a) {
  sOxaMailWork &w = mw();
  // Kept because the step may change below, while the countdown at the end depends on the step the
  // frame began with.
  const u8 entered = OxaWork.step;
  const u16 repeat = PadData[0].word2.repeat;
  switch (OxaWork.step) {
    case 0: {
      u8 *area = oxa_window_area();
      static const OxaWindowFunc kWindows[] = {tskOxaMailPas,  tskOxaMailInfo,  tskOxaMailFolder, tskOxaMailHensin,
                                               tskOxaMailMenu, tskOxaMailExWin, tskOxaMailDisp};
      // kWindows and WINDOW_AT run in parallel, so a window added or moved in one must be matched
      // in the other.
      for (u32 i = 0; i < 7; ++i) OxaObjectTaskCreate(kWindows[i], area + WINDOW_AT[i]);
      OxaEventTextInit(area + EVENT_TEXT_AT);
      if (a == 1) {
        OxaWork.step = 53;
        OxaWork.countdown = 2;
      } else {
        OxaWork.step = 32;
      }
      OxaMailFolderSet();
      if (w.length <= 0) {
        pc_log("terminal: the mail box is empty");
        OxaChangeTopLevel(OXA_TOP);
        return;
      }
      break;
    }
    case 16:
      OxaWork.busy = 1;
      OxaWork.step = 17;
      break;
    case 17:
      if (OxaWork.busy) break;
      OxaWork.step = 32;
      // Flipped once the windows are done, just before step 32 rebuilds the folder for the new
      // view.
      w.history = !w.history;
      break;
    case 32:
      OxaWork.step = 33;
      OxaWork.busy = 1;
      OxaWork.direction = 0;
      OxaWork.countdown = 0;
      OxaMailFolderSet();
      break;
    case 33:
      if (!OxaWork.countdown && !OxaWork.busy) {
        folder_move();
        // A move has just set the countdown, so a button pressed in the same frame as a move is
        // ignored.
        if (OxaWork.countdown == 0) {
          if (pressed_alone(ZGL_PAD_CIRCLE)) {
            OxaWork.step = 48;
            w.menu_cursor = 0;
            oxa_sound(SOUND_CONFIRM);
          } else if (pressed_alone(ZGL_PAD_CROSS)) {
            // Cross leaves the history for the box first, and leaves the section from the box.
            OxaWork.step = w.history ? 16 : 240;
            oxa_sound(w.history ? SOUND_CONFIRM : SOUND_CANCEL);
          }
        }
      }
      current_mail();
      break;
    case 48:
      OxaWork.step = 49;
      OxaWork.busy = 1;
      break;
    case 49:
      if (OxaWork.busy) break;
      w.menu_cursor = (s8)MenuSelectMove(w.menu_cursor, 4, 0);
      if (repeat == ZGL_PAD_CIRCLE) {
        switch (w.menu_cursor) {
          case 0:
            OxaWork.step = 53;
            OxaWork.countdown = 2;
            oxa_sound(SOUND_CONFIRM);
            break;
          case 1:
            if (!w.history) {
              OxaWork.step = 16;
              oxa_sound(SOUND_CONFIRM);
            } else {
              oxa_sound(SOUND_REFUSED);
            }
            break;
          case 2:
            if (w.attach_waiting) {
              OxaWork.step = 96;
              oxa_sound(SOUND_CONFIRM);
            } else {
              oxa_sound(SOUND_REFUSED);
            }
            break;
          default:
            OxaWork.step = 33, OxaWork.countdown = 8, OxaWork.busy = 1;
            oxa_sound(SOUND_CANCEL);
            break;
        }
      } else if (repeat == ZGL_PAD_CROSS) {
        OxaWork.step = 33, OxaWork.countdown = 8, OxaWork.busy = 1;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    case 53:
      if (oxa_counting()) break;
      OxaWork.step = 64;
      if (a == 1) OxaWork.countdown = 7;
      break;
    case 64:
      // Opening happens here, once per pass. Step 65 follows in the same frame but stops at the
      // busy flag just raised.
      open_mail();
      OxaWork.busy = 1;
      OxaWork.step = 65;
      [[fallthrough]];
    case 65: {
      if (OxaWork.countdown || OxaWork.busy) break;
      u8 *d = OxaMailDataGet(w.mail);
      if (!d) break;
      if (pressed_alone(ZGL_PAD_CROSS)) {
        const s32 talk = OxaMailEventCheck(w.mail);
        if (talk) {
          // Marked before the talk starts, so it is not offered again even if its file cannot be
          // parsed; talk 0 stands in for it then.
          d[0] |= OXA_MAIL_TALK_SEEN;
          if (OxaManzaiInit(talk) < 0 && OxaManzaiInit(0) < 0) pc_log("terminal: mail %d's talk cannot be held", w.mail);
          OxaWork.step = 128;
          oxa_sound(SOUND_CONFIRM);
        } else if (w.mail != MAIL_UNANSWERABLE || (d[0] & OXA_MAIL_ANSWERED)) {
          OxaWork.step = 33, OxaWork.busy = 1;
          oxa_sound(SOUND_CANCEL);
        } else {
          oxa_sound(SOUND_REFUSED);
        }
      } else if (pressed_alone(ZGL_PAD_CIRCLE)) {
        if (w.reply_possible) {
          OxaWork.step = 80;
          oxa_sound(SOUND_CONFIRM);
        } else {
          oxa_sound(SOUND_REFUSED);
        }
      }
      break;
    }
    case 80: {
      const s32 price = OxaMailHeaderGet(w.mail)->price, money = dataMoneyBoxChk();
      // Either the price or, when money is short, the shortfall as a negative: 500 held against
      // 800 gives -300, which step 81 refuses; 1,000 held gives 800.
      w.money_after = money < price ? money - price : price;
      OxaWork.busy = 1;
      w.reply_cursor = 0;
      OxaWork.countdown = 16;
      OxaWork.step = 81;
      break;
    }
    case 81:
      if (!OxaWork.countdown && !OxaWork.busy) {
        const s8 before = w.reply_cursor;
        w.reply_cursor = (s8)MenuSelectMove(w.reply_cursor, w.reply_count, 0);
        if (w.reply_cursor != before) {
          OxaWork.countdown = 8;
        } else if (pressed_alone(ZGL_PAD_CIRCLE)) {
          if (w.money_after < 0) {
            oxa_sound(SOUND_REFUSED);
          } else {
            OxaWork.step = 82;
            oxa_sound(SOUND_CONFIRM);
          }
        } else if (pressed_alone(ZGL_PAD_CROSS)) {
          // Goes back to step 65, not 64, so the mail is not opened anew.
          OxaWork.step = 65;
          oxa_sound(SOUND_CANCEL);
        }
      }
      // Runs after the input, so the chosen reply matches the cursor before steps 82 to 84 use it.
      // The cast also shuts out negative cursors.
      if ((u8)w.reply_cursor < 3) w.reply_chosen = w.reply[(u8)w.reply_cursor];
      break;
    case 82:
      // From the box, the list will restart at the top, where the newly sent reply stands.
      if (!w.history) w.saved_cursor = w.saved_top = w.saved_row = 0;
      w.yes_no = 0;
      OxaWork.step = 83;
      OxaWork.busy = 1;
      break;
    case 83:
      if (OxaWork.busy) break;
      w.yes_no = (s8)MenuSelectMove(w.yes_no, 2, 0);
      if (pressed_alone(ZGL_PAD_CIRCLE)) {
        OxaWork.step = w.yes_no ? 81 : 84;
        oxa_sound(w.yes_no ? SOUND_CANCEL : SOUND_CONFIRM);
      } else if (pressed_alone(ZGL_PAD_CROSS)) {
        OxaWork.step = 81;
        oxa_sound(SOUND_CANCEL);
      }
      break;
    case 84:
      send_reply();
      OxaWork.step = 85;
      OxaWork.countdown = 1;
      break;
    case 85:
    case 97:
      if (oxa_counting()) break;
      if (pressed_alone(ZGL_PAD_CIRCLE)) {
        // A sent reply adds to the box, so step 32 rebuilds the folder; after a download the list
        // is the same, and step 33 merely refreshes the current mail.
        OxaWork.step = entered == 85 ? 32 : 33;
        oxa_sound(SOUND_CONFIRM);
      }
      break;
    case 96:
      download();
      OxaWork.countdown = 1;
      OxaWork.step = 97;
      break;
    case 128:
      if (OxaManzaiControl()) break;
      // The mail is opened again after its talk, now with its replies available.
      OxaWork.step = 53;
      if (OxaEventEndMailCheck(w.mail)) OxaMailFolderSet();
      break;
    case 240:
      OxaWork.step = 241;
      OxaWork.busy = 1;
      break;
    case 241:
      if (!OxaWork.busy) OxaChangeTopLevel(OXA_TOP);
      return;
    default: break;
  }
  // Steps 53, 85 and 97 call oxa_counting() themselves, and 96 leaves its countdown to 97; another
  // call here would count twice in one frame.
  if (entered != 53 && entered != 85 && entered != 96 && entered != 97) oxa_counting();
}

}  // extern "C"
