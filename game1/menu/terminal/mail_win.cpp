/*
 * Draws the terminal's Mail section. Each task works on its own record, which it fills and leaves
 * while the object's status is 0; on later frames it reads the driver's step and the mail fields
 * in OxaWork and eases its windows towards the places that belong to that step. The tasks treat
 * the mail fields as read-only and answer the driver only through OxaWork.busy and
 * OxaWork.direction. Mail numbers lead to the texts by way of the header table and to the read,
 * sent and attachment state by way of the saved bytes. A window without a place in the current
 * step slides out or shrinks and is then no longer drawn.
 */
#include "game1/menu/terminal/mail_win.h"

#include <cstdio>
#include <cstring>

#include "game1/engine/pad.h"
#include "game1/menu/charactor.h"
#include "game1/menu/menu_data.h"
#include "game1/menu/menu_work.h"
#include "game1/menu/terminal/mail.h"
#include "game1/menu/terminal/oxa_main.h"
#include "game1/world/save_data.h"

namespace {

constexpr s32 Z = 0x1000;
constexpr s32 SLIDE = 3;
// Added to a window position to give the page viewer's box position, as the two use different
// origins.
constexpr s32 GS_X = 1792, GS_Y = 1824;
// Control bytes inside the font text: 12 is followed by three colour bytes and 30 by one glyph
// number.
constexpr u8 COLOUR_CODE = 12, GLYPH_CODE = 30, WAIT_CODE = 31;
constexpr u8 NORMAL = 128, DIM = 64;
constexpr s32 MAIL_UNANSWERABLE = 30;
constexpr u32 TREE_ROOTS = 81;
const u8 kEmpty[] = "";

const sOxaMailWork &mail() { return *(const sOxaMailWork *)OxaWork.section; }
u8 step() { return OxaWork.step; }
bool in(u8 s, std::initializer_list<u8> states) { return oxa_step_in(s, states); }
bool between(u8 s, u8 lo, u8 hi) { return s >= lo && s <= hi; }
// Each task asks this before anything else and leaves its record alone when it holds.
bool gone(sOxaObject *o) { return oxa_window_gone(o, OXA_MAIL); }

// The callers find out that a window has arrived by comparing with ==, so the easing has to end
// exactly on the target and not just near it.
s16 slide(s16 v, s32 target) { return MoveSlide(v, (s16)target, (f32)SLIDE); }

const u8 *subject_of(s32 n) { return OxaMailHeaderGet(n)->subject; }
const u8 *sender_of(s32 n) { return OxaMailHeaderGet(n)->sender; }
const u8 *data_of(s32 n) {
  // Stands in for a mail without saved bytes, which then reads as unread, unsent and with nothing
  // downloaded, so callers need no null test.
  static const u8 kNone[2] = {};
  const u8 *d = OxaMailDataGet(n);
  return d ? d : kNone;
}
// Gives the mail in row k, counted from the top row shown, which is cursor - row. The list wraps
// both ways: with length 6, cursor 1 and row 2, row 0 is (1 - 2) % 6 = -1, then + 6 = 5, the last
// entry. The scroll also asks for rows -1 and 4. The length is added because % keeps the sign in
// C++.
s32 entry(s32 k) {
  const sOxaMailWork &w = mail();
  // An empty folder gives -1, which also keeps the % below from dividing by zero.
  if (w.length <= 0) return -1;
  const s32 n = ((w.cursor - w.row + k) % w.length + w.length) % w.length;
  return mail_folder[n];
}

// The mail a sent mail answers: the first tree entry that lists it.
s32 answered_by(s32 n) {
  // Entries are searched in ascending order and the first match wins. Bytes with the top bit set
  // name no mail: an entry starting 12, 40, 255 matches 12 and 40 but skips 255. A missing entry
  // is passed over.
  for (u32 j = 0; j < TREE_ROOTS; ++j) {
    const u8 *e = OxaHistoryTreeGet((s32)j);
    for (u32 i = 0; e && i < 3; ++i)
      if (!(e[i] & 0x80) && e[i] == n) return (s32)j;
  }
  return -1;
}

void message_at(eMessage &m, s32 x, s32 y, s32 z) { oxa_message_at(&m, x, y, z); }

// Needs a NUL-ended text shorter than `size` at `out`; what does not fit is cut off. Adding piece
// by piece copies each number text before MenuNumberTextGet is called again.
void text_append(u8 *out, u32 size, const char *s) {
  const size_t n = strlen((const char *)out);
  snprintf((char *)out + n, size - n, "%s", s);
}

// ---- Title path.

constexpr const char *kParts[5] = {"Mail", "/Folder", "/Read", "/Reply", "/History"};

}  // namespace

extern "C" {

// "Mail" stands at 16 while the section is shown and at most one further part slides in behind it.
// Step 53, where the mail starts to open, still counts as the folder here.
void tskOxaMailPas(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailPas &w = *(sOxaMailPas *)work;
  if (o->status == 0) {
    oxa_title_set(&w.window, 272, Z);
    for (u32 i = 0; i < 5; ++i) {
      eMessageSet(&w.part[i], (const u8 *)kParts[i]);
      w.part[i].mode = 32;
      w.part[i].x = 288;
    }
    return;
  }
  const u8 s = step();
  const bool folder = in(s, {16, 17, 32, 33, 49, 53, 96, 97});
  const bool shown = folder || in(s, {64, 65}) || between(s, 80, 85);
  s32 part = -1;
  if (folder)
    part = mail().history ? 4 : 1;
  else if (in(s, {64, 65}))
    part = 2;
  else if (between(s, 80, 85))
    part = 3;
  oxa_title_frame(&w.window, &w.clip, shown, Z);
  // The second part starts where the drawn width of "Mail" ends, so it follows the font and needs
  // no fixed column.
  const s32 after = 16 + MenuPasLengthGet(kParts[0]);
  for (s32 i = 0; i < 5; ++i) {
    eMessage &m = w.part[i];
    const s32 target = i == 0 ? (shown ? 16 : 288) : (i == part ? after : 288);
    m.x = slide(m.x, target);
    // The resting place 288 lies past this limit, so parts that have slid out cost no drawing.
    if (m.x <= 255) message_at(m, m.x + w.window.x + 16, w.window.y + 4, Z + 2);
  }
  oxa_title_end(Z);
}

// Builds the help text anew each frame. A step that writes nothing leaves it empty, and the empty
// text is what tells oxa_help_frame to take the line away.
void tskOxaMailInfo(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailInfo &w = *(sOxaMailInfo *)work;
  if (o->status == 0) {
    oxa_help_set(&w.window, &w.help, 512, Z);
    return;
  }
  const sOxaMailWork &m = mail();
  u8 *t = w.text;
  const u32 size = sizeof w.text;
  t[0] = 0;
  const u8 s = step();
  if (in(s, {16, 17, 32, 33}) && m.length > 0) {
    const u8 *d = data_of(m.mail);
    // A sent mail is described by the mail it answers. When the tree lists no such mail, the -1
    // leads to the plain Old/New line.
    const s32 answers = d[0] & OXA_MAIL_SENT ? answered_by(m.mail) : -1;
    if (answers >= 0) {
      snprintf((char *)t, size, "Mail from %s.\nReply to %s.\n", (const char *)sender_of(answers),
               (const char *)subject_of(answers));
    } else {
      snprintf((char *)t, size, "%s%s", d[0] & OXA_MAIL_READ ? "Old/" : "New/",
               m.has_attach ? "File attached." : "No attachments.");
    }
  } else if (in(s, {48, 49})) {
    static const char *const kMenu[4] = {"View selected mail.", "View history of selected mail.",
                                         "Download attachment.", "Cancel."};
    // The mask keeps the index within 0-3 whatever the cursor holds; -1 would become 255 & 3 = 3,
    // "Cancel.". The order must match the rows built in tskOxaMailMenu.
    snprintf((char *)t, size, "%s", kMenu[(u8)m.menu_cursor & 3]);
  } else if (in(s, {80, 81})) {
    // A negative value means the money is short: with 300 G against a price of 500 it is -200, so
    // the text asks for 500 G and names 200 G as needed.
    if (m.money_after < 0) {
      const s32 price = OxaMailHeaderGet(m.mail)->price;
      text_append(t, size, "Investment amount: ");
      text_append(t, size, MenuNumberTextGet(price, 8, 0));
      text_append(t, size, "G\nAmount needed: ");
      // Widened to 64 bits first, so that the negation cannot overflow even for the smallest s32.
      text_append(t, size, MenuNumberTextGet(-(s64)m.money_after, 8, 0));
      text_append(t, size, "G");
    } else {
      snprintf((char *)t, size, "Select the reply mail to %s", (const char *)subject_of(m.mail));
    }
  } else if (in(s, {82, 83})) {
    snprintf((char *)t, size, "Will reply with the selected mail.");
  } else if (in(s, {84, 85})) {
    snprintf((char *)t, size, "Sent reply. %c", WAIT_CODE);
  } else if (in(s, {96, 97})) {
    snprintf((char *)t, size, "Saved attachment. %c", WAIT_CODE);
  }
  oxa_help_frame(&w.window, &w.help, t, t[0] != 0, 512);
}

}  // extern "C"

// ---- Folder rows.

namespace {

constexpr s32 ROW_X = 32, ROW_Y = 96, ROW_STEP = 64, ROW_OUT_LEFT = -448, ROW_OUT_RIGHT = 528;
// Has to divide ROW_STEP without remainder, because the scroll ends on a test for exactly 0: 64 /
// 8 gives 8 steps. With 10 it would swing between 4 and -6 and busy would stay set.
constexpr s32 SCROLL_SPEED = 8;
constexpr u16 SPRITE_SENT = 5129, SPRITE_READ = 5130, SPRITE_UNREAD = 5128, SPRITE_LABEL_A = 5125, SPRITE_LABEL_B = 5124,
              SPRITE_ATTACHED = 5126, SPRITE_NO_ATTACH = 5127;

void row_set(sOxaMailRow &r, s32 x, s32 y) {
  menu_window_set(&r.window, x, y, Z, 440, 54, nullptr, nullptr, nullptr);
  r.window.no_panel = 1;
  r.window.state = WINDOW_OPEN;
  eMessageSet(&r.subject, kEmpty);
  eMessageSet(&r.sender, kEmpty);
  r.subject.mode = r.sender.mode = 32;
}

// Sets the sprite up again at every draw, so one record can change its picture, as the status mark
// does when a mail has been read.
void sprite_at(eSprite &s, u16 uv, s32 x, s32 y, s32 z, u8 colour) {
  eSpriteSet(&s, uv);
  s.x = (s16)x, s.y = (s16)y, s.z = z;
  s.r = s.g = s.b = colour;
  s.a = 128;
  eSpriteMain(&s);
}

// The row records belong to screen places and not to mails, so texts, marks and colours are all
// taken afresh from `mail_no` here. For -1 the empty header and the zero bytes give a blank row.
void row_draw(sOxaMailRow &r, s32 mail_no, s32 x, s32 y, s32 z) {
  const u8 *d = data_of(mail_no);
  const sOxaMailHeader *h = OxaMailHeaderGet(mail_no);
  // Sent mails are set in by 16 pixels. This comes before any drawing so that the window and its
  // contents move together.
  if (d[0] & OXA_MAIL_SENT) x += 16;
  r.window.x = (s16)x, r.window.y = (s16)y, r.window.z = z;
  WindowDXMain(&r.window);
  // Sent is tested before read, so a sent mail keeps its own mark even when it has also been read.
  const u16 status = d[0] & OXA_MAIL_SENT ? SPRITE_SENT : d[0] & OXA_MAIL_READ ? SPRITE_READ : SPRITE_UNREAD;
  sprite_at(r.status, status, x + 4, y + 11, z + 2, NORMAL);
  sprite_at(r.label[0], SPRITE_LABEL_A, x + 38, y + 4, z + 2, NORMAL);
  sprite_at(r.label[1], SPRITE_LABEL_B, x + 38, y + 28, z + 2, NORMAL);
  r.subject.text = h->subject;
  r.sender.text = h->sender;
  message_at(r.subject, x + 20 + 38, y + 4, z + 3);
  message_at(r.sender, x + 20 + 38, y + 28, z + 3);
  if (h->attachment)
    sprite_at(r.attach, SPRITE_ATTACHED, x + 326, y + 11, z + 2, d[1] & OXA_MAIL_ATTACH_TAKEN ? DIM : NORMAL);
  else
    sprite_at(r.attach, SPRITE_NO_ATTACH, x + 326, y + 11, z + 2, NORMAL);
}

}  // namespace

extern "C" {

// Works in a fixed order each frame: slide the rows, advance a scroll, report arrival to the
// driver, then draw. The position arrays hold the sliding places, while the scroll offset is added
// only when drawing, so it never disturbs the arrival test on x and y.
void tskOxaMailFolder(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailFolder &w = *(sOxaMailFolder *)work;
  const sOxaMailWork &m = mail();
  if (o->status == 0) {
    for (u32 k = 0; k <= OXA_MAIL_ROWS; ++k) row_set(w.row[k], ROW_OUT_LEFT, ROW_Y + ROW_STEP * (s32)k);
    for (u32 k = 0; k < OXA_MAIL_ROWS; ++k) w.x[k] = ROW_OUT_LEFT, w.y[k] = (s16)(ROW_Y + ROW_STEP * (s32)k);
    eCursolSet(&w.cursor, CURSOL_HAND);
    eCursolSet(&w.arrow[0], CURSOL_UP);
    eCursolSet(&w.arrow[1], CURSOL_DOWN);
    w.texture = sPrintTexPack{OxaTexAddr, OXA_TEX_BYTES};
    w.scroll = 0;
    return;
  }
  const u8 s = step();
  const s32 rows = m.length < (s8)OXA_MAIL_ROWS ? m.length : (s32)OXA_MAIL_ROWS;
  // Where each row goes in this state.
  for (s32 k = 0; k < (s32)OXA_MAIL_ROWS; ++k) {
    const bool cur = k == m.row;
    s32 tx = ROW_X, ty = ROW_Y + ROW_STEP * k;
    // Moves the rows aside for the menu, which stands at 16 with a width of 125 and so ends at
    // 141.
    if (in(s, {48, 49, 96, 97}))
      tx = 144;
    else if (in(s, {16, 17}))
      tx = ROW_OUT_RIGHT;
    else if (in(s, {240, 241}))
      tx = ROW_OUT_LEFT;
    else if (in(s, {53, 64, 65})) {
      // The opened mail's row moves up to 48 and, being 54 high, ends at 102, above the body
      // window at 112. The other rows leave to the left.
      tx = cur ? 16 : ROW_OUT_LEFT;
      if (cur) ty = 48;
    } else if (between(s, 80, 85) || s == 128)
      tx = ROW_OUT_LEFT;
    // Back in from the left after leaving to the right.
    if (tx != ROW_OUT_RIGHT && w.x[k] >= ROW_OUT_RIGHT) w.x[k] = ROW_OUT_LEFT;
    w.x[k] = slide(w.x[k], tx);
    w.y[k] = slide(w.y[k], ty);
  }
  // A scroll: the rows stand a row off and come back 8 pixels a frame.
  if (OxaWork.direction && s == 33 && w.scroll == 0) {
    // By now the cursor already stands on the new mail, so the rows hold their new contents and
    // start one step off. Direction 1 gives 64: new row 0 is drawn at 160, where the same mail
    // stood as row 1, and moves up to 96.
    w.scroll = (s16)(ROW_STEP * OxaWork.direction);
    OxaWork.busy = 1;
  } else if (w.scroll) {
    w.scroll = (s16)(w.scroll > 0 ? w.scroll - SCROLL_SPEED : w.scroll + SCROLL_SPEED);
    if (w.scroll == 0) {
      // Clearing the direction ends the request; left set, it would start the same scroll again on
      // the next frame in step 33.
      OxaWork.direction = 0;
      OxaWork.busy = 0;
    }
  }
  bool arrived = w.scroll == 0;
  for (s32 k = 0; k < rows; ++k) {
    const s32 tx = w.x[k];
    // Step 33 needs both coordinates in place, while leaving to either side needs only x.
    if ((in(s, {33}) && (tx != ROW_X || w.y[k] != ROW_Y + ROW_STEP * k)) || (in(s, {16, 17}) && tx != ROW_OUT_RIGHT) ||
        (in(s, {240, 241}) && tx != ROW_OUT_LEFT))
      arrived = false;
  }
  // With no rows the loop above finds nothing out of place, so an empty folder clears busy at once
  // and does not hold the driver up. Steps 16 and 240 are left out: rows may arrive there, but
  // busy stays as it is.
  if (arrived && OxaWork.busy && in(s, {17, 33, 241})) OxaWork.busy = 0;

  endPrintExtFunc(Z, PRINT_TEX_CHANGE, &w.texture);
  for (s32 k = 0; k < rows; ++k) {
    if (w.x[k] <= ROW_OUT_LEFT || w.x[k] >= ROW_OUT_RIGHT) continue;
    // The cursor's row is drawn 16 nearer, which leaves room for its marks at +2 and texts at +3
    // above the neighbouring rows.
    row_draw(w.row[k], entry(k), w.x[k], w.y[k] + w.scroll, k == m.row ? Z + 16 : Z);
  }
  if (w.scroll) {
    // The row leaving: above the list when it moves up, below when down.
    const s32 k = w.scroll > 0 ? -1 : (s32)OXA_MAIL_ROWS;
    // Starts at the place the row had before the scroll. Upwards, k = -1 and scroll 64 give 96 -
    // 64 + 64 = 96, the first place; downwards, k = 4 and -64 give 96 + 256 - 64 = 288, the
    // fourth.
    row_draw(w.row[OXA_MAIL_ROWS], entry(k), ROW_X, ROW_Y + ROW_STEP * k + w.scroll, Z);
  }
  const bool active = s == 33;
  if (rows > 0 && active) {
    w.cursor.x = (s16)(w.x[m.row] - 16), w.cursor.y = (s16)(w.y[m.row] + 19), w.cursor.z = Z + 20;
    eCursolModeChange(&w.cursor, 32);
  } else {
    eCursolModeChange(&w.cursor, 0);
  }
  eCursolMain(&w.cursor);
  w.arrows_shown = active && m.length > (s8)OXA_MAIL_ROWS;
  for (s32 i = 0; i < 2; ++i) {
    eCursol &a = w.arrow[i];
    a.x = 474, a.y = (s16)(i ? 326 : 96), a.z = Z + 20;
    eCursolModeChange(&a, w.arrows_shown ? 32 : 0);
    eCursolMain(&a);
  }
}

void tskOxaMailHensin(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailHensin &w = *(sOxaMailHensin *)work;
  const sOxaMailWork &m = mail();
  if (o->status == 0) {
    menu_window_set(&w.window, 528, 48, Z, 302, 78, nullptr, nullptr, nullptr);
    w.window.state = WINDOW_OPEN;
    eMessageSet(&w.numbers, (const u8 *)"1:\n2:\n3:");
    w.numbers.mode = 32;
    for (eMessage &t : w.subject) {
      eMessageSet(&t, kEmpty);
      t.mode = 32;
    }
    eCursolSet(&w.cursor, CURSOL_HAND);
    return;
  }
  const u8 s = step();
  // Step 80 is left out, so the choices stay outside while only the price or the prompt is on the
  // help line.
  const bool shown = between(s, 81, 95);
  w.window.x = slide(w.window.x, shown ? 16 : 528);
  if (s == 81 && w.window.x == 16 && OxaWork.busy) OxaWork.busy = 0;
  if (w.window.x >= 528) return;
  WindowDXMain(&w.window);
  message_at(w.numbers, w.window.x + 16, w.window.y + 4, Z + 2);
  for (u32 i = 0; i < 3; ++i) {
    // Slots from reply_count on get the empty text, so an unused number stands alone and the 255
    // kept in an unused slot is never looked up here.
    w.subject[i].text = i < m.reply_count ? subject_of(m.reply[i]) : kEmpty;
    message_at(w.subject[i], w.window.x + 16 + 59, w.window.y + 4 + 24 * (s32)i, Z + 2);
  }
  // The 24 pixels per choice match the spacing of the subjects: choice 2 puts the hand at 8 + 48 =
  // 56 below the window's top.
  w.cursor.x = (s16)w.window.x, w.cursor.y = (s16)(w.window.y + 8 + 24 * m.reply_cursor), w.cursor.z = Z + 4;
  eCursolModeChange(&w.cursor, 32);
  eCursolMain(&w.cursor);
}

void tskOxaMailMenu(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailMenu &w = *(sOxaMailMenu *)work;
  const sOxaMailWork &m = mail();
  if (o->status == 0) {
    menu_list_set(&w.menu, &w.menu_rows, {"Read", "History", "Download", "Cancel"}, -125, 176, Z, 125, 102,
                  (const u8 *)"Menu");
    menu_yes_no_set(&w.question, &w.question_rows, (const u8 *)"Is this okay?", 528, 40, Z, 169);
    // Has to follow menu_yes_no_set so that this height is the one that stays.
    w.question.h = 86;
    return;
  }
  const u8 s = step();
  // The indices follow the label order of the menu: 1 is "History", which is off while the history
  // is already on view, and 2 is "Download", which needs an attachment still waiting.
  w.menu_rows.disabled[1] = m.history;
  w.menu_rows.disabled[2] = !m.attach_waiting;
  w.menu_rows.row = m.menu_cursor;
  const s32 menu_x = s == 49 ? 16 : -125;
  w.menu.x = slide(w.menu.x, menu_x);
  if (w.menu.x > -125) WindowDXMain(&w.menu);
  const s32 question_x = s == 83 ? 496 - 169 : 528;
  w.question_rows.row = m.yes_no;
  w.question.x = slide(w.question.x, question_x);
  if (w.question.x < 528) WindowDXMain(&w.question);
  // Only the window the step waits for may clear busy, the menu in 49 and the question in 83.
  // Sliding out is not reported.
  if (OxaWork.busy && ((s == 49 && w.menu.x == 16) || (s == 83 && w.question.x == question_x))) OxaWork.busy = 0;
}

void tskOxaMailExWin(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailExWin &w = *(sOxaMailExWin *)work;
  const sOxaMailWork &m = mail();
  const u8 s = step();
  if (o->status == 0) {
    memset(&w, 0, sizeof w);
    eMessageSet(&w.caption, w.text);
    w.caption.mode = 32;
    return;
  }
  // Runs before the early return below, so that the counter is also updated in the steps where it
  // is not wanted and can move away.
  menu_point_ribbon(&w.counter, (const u8 *)"\x01Num", -256, 0, 48, Z, in(s, {32, 33, 48, 49, 96, 97}),
                    m.cursor + 1, 2, NUMBER_OF, m.length);
  const bool reading = in(s, {64, 65}), replying = in(s, {80, 81});
  if (!reading && !replying) return;
  u8 first = NORMAL, second = NORMAL;
  if (reading) {
    first = m.reply_possible ? NORMAL : DIM;
    const u8 *d = data_of(m.mail);
    // Mail 30 is a special case: its "Back" caption stays dim until one of the answer bits 4-5 is
    // set in its saved flags.
    if (m.mail == MAIL_UNANSWERABLE && !(d[0] & OXA_MAIL_ANSWERED)) second = DIM;
  } else {
    first = m.money_after < 0 ? DIM : NORMAL;
  }
  const char *a = reading ? ":Reply  " : ":Set    ", *b = reading ? ":Back" : ":Cancel";
  // Each caption is a colour code with three bytes, a glyph code with its number, and the words.
  // None of the inserted bytes may be 0, as that would end the text early. The longer pair takes 6
  // + 8 + 6 + 7 bytes and the NUL, 28 of the 48.
  snprintf((char *)w.text, sizeof w.text, "%c%c%c%c%c%c%s%c%c%c%c%c%c%s", COLOUR_CODE, first, first, first, GLYPH_CODE, 1,
           a, COLOUR_CODE, second, second, second, GLYPH_CODE, 3, b);
  w.caption.text = w.text;
  message_at(w.caption, 272, 14, Z + 2);
}

}  // extern "C"

// ---- The mail body.

namespace {

constexpr s32 SCROLL_TOP = 48, SCROLL_STEP = 8;
constexpr u16 SPRITE_L2 = 6401, SPRITE_L1 = 6400, SPRITE_R1 = 6402, SPRITE_R2 = 6403;
constexpr s32 BAR_Y = 410, BAR_RISE = 70;

// Restarts the window as a small square that grows to the given place. Scroll position, pending
// jump and topic are reset with it, so a new page never inherits them from the one before.
void disp_start(sOxaMailDisp &w, s32 page, s32 x, s32 y, s32 width, s32 height) {
  w.want = (s16)page;
  w.page.page = (s16)page;
  w.page.scroll_x = 0, w.page.scroll_y = SCROLL_TOP;
  w.page.page_h = 0;  // nothing scrolls until the page has been drawn
  w.window.x = 256, w.window.y = 259, w.window.w = 6, w.window.h = 6;
  w.target_x = (s16)x, w.target_y = (s16)y, w.target_w = (s16)width, w.target_h = (s16)height;
  w.shown = 1;
  w.scroll_to = -1;
  w.anchor = -1;
  w.index = 0;
}

void disp_hide(sOxaMailDisp &w) {
  // Callers repeat the call every frame. Acting only from state 1 keeps the centre from being
  // worked out again from a window that is already shrinking.
  if (w.shown != 1) return;
  w.shown = -1;
  w.target_x = (s16)(w.window.x + w.window.w / 2 - 1), w.target_y = (s16)(w.window.y + w.window.h / 2 - 1);
  w.target_w = w.target_h = 3;
}

bool disp_grown(const sOxaMailDisp &w) {
  return w.shown == 1 && w.window.x == w.target_x && w.window.y == w.target_y && w.window.w == w.target_w &&
         w.window.h == w.target_h;
}

// The scroll position starts at 48, not 0, so that is also the least maximum. With a box of 288, a
// page of 1000 scrolls to 712, while a page of 300 gives 12 and is held at 48.
s32 scroll_max(const sOxaMailDisp &w) {
  const s32 m = w.page.page_h - w.page.box_h;
  return m > SCROLL_TOP ? m : SCROLL_TOP;
}

s32 clamp_scroll(const sOxaMailDisp &w, s32 y) {
  if (y < SCROLL_TOP) return SCROLL_TOP;
  const s32 m = scroll_max(w);
  return y > m ? m : y;
}

// The last page index: (height - 48) / box height, one less when that
// leaves no remainder.
s32 last_index(const sOxaMailDisp &w) {
  // With a box of 288, a page of 912 gives 864 / 288 = 3 without remainder, so the last index is
  // 2; a page of 1000 gives 952 / 288 = 3 with some left over, so it is 3. A box without height
  // counts as 1 to avoid dividing by zero.
  const s32 h = w.page.page_h - SCROLL_TOP, b = w.page.box_h > 0 ? w.page.box_h : 1;
  s32 n = h / b;
  if (n > 0 && h % b == 0) --n;
  return n < 0 ? 0 : n;
}

// Runs only while no jump is under way. The shoulder buttons are read as held, so keeping one down
// starts the next jump as soon as the last has ended. One button acts per frame, in the order of
// the tests.
void disp_input(sOxaMailDisp &w) {
  const u16 held = PadData[0].word2.held;
  sUmlDisp &p = w.page;
  if (p.page_h <= p.box_h) return;
  if (held & ZGL_PAD_UP) {
    p.scroll_y = (s16)clamp_scroll(w, p.scroll_y - SCROLL_STEP);
  } else if (held & ZGL_PAD_DOWN) {
    p.scroll_y = (s16)clamp_scroll(w, p.scroll_y + SCROLL_STEP);
  } else if (held & ZGL_PAD_L1) {
    w.index = (s16)(w.index > 0 ? w.index - 1 : 0);
    w.scroll_to = (s16)clamp_scroll(w, SCROLL_TOP + w.index * p.box_h);
    // A kick of 6 pixels for the button's picture, which the drawing takes back by one pixel a
    // frame. The slots follow the order L2, L1, R1, R2 of kButtons.
    w.push[1] = -6;
  } else if (held & ZGL_PAD_R1) {
    const s32 last = last_index(w);
    w.index = (s16)(w.index < last ? w.index + 1 : last);
    w.scroll_to = (s16)clamp_scroll(w, SCROLL_TOP + w.index * p.box_h);
    w.push[2] = 6;
  } else if (held & ZGL_PAD_L2) {
    w.scroll_to = SCROLL_TOP;
    w.push[0] = -6;
  } else if (held & ZGL_PAD_R2) {
    w.scroll_to = (s16)scroll_max(w);
    w.push[3] = 6;
  } else if ((PadData[0].word2.pressed & ZGL_PAD_SQUARE) && p.anchor_count) {
    // Starts from -1, so the first press goes to topic 0; with three topics the order is 0, 1, 2,
    // 0. The count tested above keeps the % from dividing by zero.
    w.anchor = (s8)((w.anchor + 1) % p.anchor_count);
    w.scroll_to = (s16)clamp_scroll(w, p.anchor[w.anchor]);
  }
}

}  // namespace

extern "C" {

void tskOxaMailDisp(sOxaObject *o, void *work) {
  if (gone(o)) return;
  sOxaMailDisp &w = *(sOxaMailDisp *)work;
  const sOxaMailWork &m = mail();
  if (o->status == 0) {
    memset(&w, 0, sizeof w);
    menu_window_set(&w.window, 256, 259, Z, 6, 6, nullptr, nullptr, nullptr);
    w.window.no_panel = 1;
    w.window.state = WINDOW_OPEN;
    gefUmlDispParamReset(&w.page);
    w.page.depth = 0xF00000;
    eCursolSet(&w.arrow[0], CURSOL_UP);
    eCursolSet(&w.arrow[1], CURSOL_DOWN);
    // The 0 after the glyph code is a glyph number and not the end of the text, so this must not
    // go through string functions that stop at the first NUL.
    static const u8 kHint[] = {GLYPH_CODE, 0, ':', 'T', 'o', 'p', 'i', 'c', ' ', 'S', 'e', 'a', 'r', 'c', 'h', 0};
    eMessageSet(&w.hint, kHint);
    w.hint.mode = 32;
    w.want = -1;
    w.scroll_to = -1;
    return;
  }
  const u8 s = step();
  // What the window shows in this state.
  if (in(s, {53, 64, 65})) {
    // Starts only on a change, as disp_start would otherwise throw the window back to its small
    // size every frame. The target height tells the reading view, 294, from the reply view, 246,
    // even when both want the same mail.
    if (w.shown != 1 || w.want != m.mail || w.target_h != 294) {
      // Step 53 waits until the guide is ready; steps 64 and 65 start without asking.
      if (s != 53 || oxa_guide_ready()) disp_start(w, m.mail, 16, 112, 480, 294);
    }
  } else if (between(s, 81, 85)) {
    if (w.shown != 1 || w.want != m.reply_chosen || w.target_h != 246) disp_start(w, m.reply_chosen, 16, 128, 480, 246);
  } else if (!between(s, 80, 80)) {
    // Step 80 is exempt, so an open mail stays on view until step 81 replaces it with the chosen
    // reply.
    disp_hide(w);
  }
  if (w.shown == 0) return;
  WindowDX &win = w.window;
  // Both half-sizes ease towards the target about the window's centre.
  win.x = slide(win.x, w.target_x), win.y = slide(win.y, w.target_y);
  win.w = slide(win.w, w.target_w), win.h = slide(win.h, w.target_h);
  if (w.shown < 0 && win.w == w.target_w && win.h == w.target_h) {
    // Dropping the page as well as the wish makes the next opening of the same mail start afresh.
    w.shown = 0;
    w.want = -1;
    w.page.page = -1;
    return;
  }
  WindowDXMain(&win);
  sUmlDisp &p = w.page;
  // The box lies 3 pixels inside the window on each side: 480 by 294 leaves 474 by 288, and the
  // starting 6 by 6 leaves nothing.
  p.box_x = (s16)(GS_X + win.x + 3), p.box_y = (s16)(GS_Y + win.y + 3);
  p.box_w = (s16)(win.w - 6), p.box_h = (s16)(win.h - 6);
  const bool grown = disp_grown(w);
  // The reply view is not reported here; in step 81 the window of choices clears busy.
  if (grown && in(s, {64, 65}) && OxaWork.busy) OxaWork.busy = 0;
  if (grown && s == 65 && w.scroll_to < 0) disp_input(w);
  if (w.scroll_to >= 0) {
    p.scroll_y = slide(p.scroll_y, w.scroll_to);
    if (p.scroll_y == w.scroll_to) {
      w.scroll_to = -1;
      // The index is taken from where the jump really ended, since topics and the clamp need not
      // fall on a page start: with a box of 288, 712 gives 664 / 288 = 2.
      w.index = (s16)(p.box_h > 0 ? (p.scroll_y - SCROLL_TOP) / p.box_h : 0);
    }
  }
  gefUmlDispMain(&p);
  if (!grown) return;
  const bool up = p.scroll_y > SCROLL_TOP, down = p.scroll_y < scroll_max(w);
  for (s32 i = 0; i < 2; ++i) {
    eCursol &a = w.arrow[i];
    a.x = (s16)(win.x + win.w - 24), a.y = (s16)(i ? win.y + win.h - 20 : win.y + 4), a.z = Z + 20;
    eCursolModeChange(&a, (i ? down : up) ? 32 : 0);
    eCursolMain(&a);
  }
  // Rises 10 pixels a frame, 70 in seven frames. Neither disp_start nor disp_hide resets it, so
  // the bar rises only for the first mail opened and later stands ready at once.
  if (w.bar < BAR_RISE) w.bar = (s16)(w.bar + 10 > BAR_RISE ? BAR_RISE : w.bar + 10);
  static const u16 kButtons[4] = {SPRITE_L2, SPRITE_L1, SPRITE_R1, SPRITE_R2};
  for (s32 i = 0; i < 4; ++i) {
    if (w.push[i]) w.push[i] = (s8)(w.push[i] > 0 ? w.push[i] - 1 : w.push[i] + 1);
    eSprite &b = w.button[i];
    eSpriteSet(&b, kButtons[i]);
    b.x = (s16)(256 + 32 * i), b.y = (s16)(BAR_Y + BAR_RISE - w.bar + w.push[i]), b.z = Z + 20;
    eSpriteMain(&b);
  }
  message_at(w.hint, 64, BAR_Y + BAR_RISE - w.bar, Z + 20);
}

}  // extern "C"

// Each limit is the gap between a record's offset in the section work and the next one's. A record
// that outgrows its gap would overlap its neighbour, so adding fields may mean moving the offsets
// too.
static_assert(sizeof(sOxaMailPas) <= 976);
static_assert(sizeof(sOxaMailInfo) <= 2080 - 976);
static_assert(sizeof(sOxaMailFolder) <= 6496 - 2080);
static_assert(sizeof(sOxaMailHensin) <= 7232 - 6496);
static_assert(sizeof(sOxaMailMenu) <= 11184 - 7232);
static_assert(sizeof(sOxaMailExWin) <= 12000 - 11184);
static_assert(sizeof(sOxaMailDisp) <= 12800 - 12000);
