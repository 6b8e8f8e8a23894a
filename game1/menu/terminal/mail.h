// The network terminal's mails: the save record's mail box of received
// numbers and one flag record per mail, the header list and history tree
// read from the disc, the attachments, the folder lists, the script's entry
// into the Mail section, and the section itself.
#pragma once
#include <cstddef>

#include "platform/console/types.h"

constexpr u32 OXA_MAILS = 128;
constexpr u32 OXA_MAIL_TEXT = 64;  // sender and subject, NUL included
constexpr u32 OXA_MAIL_HEADER_TABLE_BYTES = 0x4800;
constexpr u32 OXA_HISTORY_TREE_BYTES = 2048;
constexpr u32 OXA_ATTACHMENTS = 23;
// The header list is read behind the table into at most this much.
constexpr u32 OXA_MAIL_HEADER_LIST_BYTES = 0x10000;

// Mail flag bits (byte 0 of a mail's data).
enum : u8 {
  OXA_MAIL_IN_BOX = 1 << 0,
  OXA_MAIL_READ = 1 << 1,
  OXA_MAIL_TALK_SEEN = 1 << 2,
  OXA_MAIL_SENT = 1 << 3,
  OXA_MAIL_ANSWER_SHIFT = 4,  // bits 4-5: the reply choice 1-3 sent to it
  OXA_MAIL_ANSWERED = 3 << 4,
};
// Byte 1: the attachment number and the downloaded bit.
constexpr u8 OXA_MAIL_ATTACH_MASK = 0x7F, OXA_MAIL_ATTACH_TAKEN = 0x80;

struct sOxaMailHeader {
  u8 sender[OXA_MAIL_TEXT];
  u8 subject[OXA_MAIL_TEXT];
  u8 reply[3];  // prepared reply mails, 0 none
  u8 pad;
  u16 deadline;  // a reply is possible while the scenario is below this
  u8 attachment;
  u8 discount[5];  // points added to the shop discount counters
  s32 price;       // what a reply costs in G
};
static_assert(sizeof(sOxaMailHeader) * OXA_MAILS == OXA_MAIL_HEADER_TABLE_BYTES);
static_assert(offsetof(sOxaMailHeader, price) == 140);

// An attachment: kind 1 plug-in, 2 item, 3 weapon, 4 money (value x
// 10^(count + 2) G); value and count.
struct sOxaAttach {
  u8 kind, value, count;
};

// The Mail section's fields in OxaWork's section area.
struct sOxaMailWork {
  s8 row;  // of the cursor among the four shown rows
  s8 top;
  s8 menu_cursor;
  s8 yes_no;
  s8 cursor;  // folder entry under the cursor
  s8 length;
  s8 mail;  // the mail under the cursor, the open one
  s8 reply_cursor;
  u8 reply_count;
  u8 reply_chosen;
  u8 reply[3];  // 255 none
  u8 reply_possible;
  u8 attach_waiting;
  u8 has_attach;
  u8 history;  // 0 the mail box, 1 the history
  s8 saved_cursor, saved_top, saved_row;
  s32 money_after;  // the price, or money - price when short
};
static_assert(offsetof(sOxaMailWork, money_after) == 20);

extern "C" {
extern sOxaMailHeader *OxaMailHeaderBuf;
extern u8 *OxaHistoryTreeBuf;
extern u8 mail_folder[OXA_MAILS];
extern const sOxaAttach oxa_attach_tbl[OXA_ATTACHMENTS];

// Runs the terminal's Mail section from the field until it is closed.
void OxaMailMain(s32 entry);
// Puts a mail number 0-127 into the first free (255) entry of the mail box;
// a full box takes nothing.
void OxaMailBoxSet(s32 mail);
// The mail's two saved bytes (flags, attachment), or null for a number
// that has none.
u8 *OxaMailDataGet(s32 mail);
// The Mail section's driver, once a frame: 1 opens the newest mail, 0 the
// folder.
void OxaMail(s32 a);
// The mail header table at `work` (16-aligned), filled from the header
// list; the end of the table.
u8 *OxaMailHeaderCreate(u8 *work);
// The history tree at `work` (2,048-aligned); the end of what it took.
u8 *OxaHistoryTreeLoad(u8 *work);
// Mail n's header (an empty one without the table or outside 0-127).
const sOxaMailHeader *OxaMailHeaderGet(s32 n);
// Mail n's tree entry, or null.
const u8 *OxaHistoryTreeGet(s32 n);
void OxaMailAttachSet(s32 n);
const sOxaAttach *OxaMailAttachGet(s32 n);
s32 OxaMailCompulsionDownLoadCheck(s32 n);
// The talk number of mail n (1-18), 0 without one or once seen.
s32 OxaMailEventCheck(s32 n);
void OxaSpecialGetCheck(s32 n);
// Builds the folder of the current view into mail_folder.
void OxaMailFolderSet(void);
// 1 when mail 29's talk brought mail 30.
s32 OxaEventEndMailCheck(s32 n);
}

// The header-style lists of the terminal's files.
// A little-endian u32.
u32 oxa_rd32(const u8 *p);
// The NUL of the font text at [p, end), control codes stepped over with
// their parameters; `end` when the bytes hold none.
const u8 *oxa_text_end(const u8 *p, const u8 *end);
// Copies the font text at [p, end) into `size` bytes at `out`, NUL-ended,
// codes whole and page anchors (code 23) left out; the bytes written.
u32 oxa_text_copy(u8 *out, u32 size, const u8 *p, const u8 *end);
// Walks a list of records (u32 length L, the next record at 4 + L, L = 0
// ends) within `size` bytes, giving each of at least `least` bytes (its
// length word included) to `take`; the records taken.
typedef void (*OxaRecordFunc)(const u8 *record, u32 bytes, void *context);
u32 oxa_record_walk(const u8 *list, u32 size, const char *name, u32 least, OxaRecordFunc take, void *context);
