// The browser: the scene list with its filter and sort order, the input of
// the title flow's pad words, and the picture drawn into the canvas when the
// cursor moved or something changed.
#include <atomic>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "platform/theatre/theatre_internal.h"

namespace pc_theatre {

void progress_reset(void);
void progress_view(TheatreView *v);
bool progress_seen(int i);
void preview_reset(void);
u32 preview_lookups(void);
u32 preview_loads(void);
void present_reset(void);
void present_view(TheatreView *v);

namespace {

constexpr Rgb C_TEXT = {232, 240, 250}, C_DIM = {128, 156, 190}, C_CYAN = {80, 210, 255}, C_LINE = {46, 96, 150};
constexpr Rgb B_CIRCLE = {255, 110, 120}, B_CROSS = {120, 170, 255}, B_TRI = {90, 230, 190},
              B_SQUARE = {240, 140, 230}, B_GREY = {200, 210, 225};
constexpr Rgb C_MOVIE_TAG = {255, 190, 90}, C_INGAME_TAG = {90, 230, 190};
constexpr Rgb C_PANEL = {6, 16, 34}, C_NO_PREVIEW = {2, 6, 14};
const char *const filter_names[3] = {"ALL", "IN-GAME", "PRE-RENDERED"};
const char *const sort_names[3] = {"Story order", "Length", "Name"};
const char *const labels[4] = {"TYPE", "LENGTH", "SCENE", "SUBTITLES"};

// Large enough for the catalogue's worst case: 210 scene rows plus one heading for each of 17
// chapters make 227, so the bounds checks in build_rows never drop a row.
constexpr int kMaxRows = 512;
constexpr int kShownRows = 16;
// 16 shown rows of 33 pixels fill 528 pixels from y 118 to 646, which is the track draw_list uses
// for its scroll bar. A change to either value or to kShownRows has to be carried over there.
constexpr int kRowH = 33, kListTop = 118;
constexpr int kChapterJump = 16;

// Scene rows carry their chapter too, so that chapter jumps can search the rows without going back
// to the catalogue.
struct Row {
  s32 scene;  // -1: a chapter heading
  s32 chapter;
};

struct Browser {
  Row rows[kMaxRows];
  int nrows = 0;
  // Index into rows, or -1 when the list has no scene. It never rests on a heading: build_rows and
  // every cursor move land on rows whose scene is not negative.
  int cursor_row = -1;
  int top_row = 0;
  int filter = 0;
  int sort_mode = 0;
  // Set by whatever changes the picture other than a cursor move, and cleared by
  // pc_theatre_ui_frame just before it draws.
  int redraw = 0;
  int thumb_y = 0, thumb_h = 0;
  u32 draws = 0;
};
Browser b;
constexpr size_t kCanvasBytes = (size_t)CANVAS_W * CANVAS_H * 4;  // drawn a pixel a word too
// The canvas is made on first use, not kept in the program image, which must
// end below the console's register windows; a reset clears it only once it
// is made.
std::atomic<u8 *> canvas_made{nullptr};
// The vector is never resized after its construction, so the pointer stays the same for every call
// and storing it again does no harm.
u8 *canvas_pixels(void) {
  static std::vector<u8> px(kCanvasBytes);
  canvas_made.store(px.data());
  return px.data();
}
Canvas cv{nullptr};

int selected(void) { return b.cursor_row >= 0 && b.cursor_row < b.nrows ? b.rows[b.cursor_row].scene : -1; }

// Each order falls through to the scene index on a tie, which keeps equal lengths or equal titles
// in story order and gives the sort a strict ordering. Length puts the longest first; names are
// compared without regard to case, using the titles from names.txt where there are any.
bool by_sort(int a, int c) {
  if (b.sort_mode == 1 && pc_theatre_secs(a) != pc_theatre_secs(c)) return pc_theatre_secs(a) > pc_theatre_secs(c);
  if (b.sort_mode == 2) {
    const int t = strcasecmp(pc_theatre_title(a), pc_theatre_title(c));
    if (t) return t < 0;
  }
  return a < c;
}

// Rebuilds the list for the current filter and sort order and puts the cursor on scene `select`.
// If the filter hid that scene, or select is -1, the cursor goes to the first scene row, and with
// no rows at all it stays -1.
void build_rows(int select) {
  std::vector<int> scenes;
  for (int i = 0; i < SCENES; ++i)
    if (b.filter == 0 || (b.filter == 1 && pc_theatre_kind(i) == 0) || (b.filter == 2 && pc_theatre_kind(i) == 1))
      scenes.push_back(i);
  std::stable_sort(scenes.begin(), scenes.end(), by_sort);
  b.nrows = 0;
  // 0 is no scene's chapter, so the first scene always differs from it and gets a heading in story
  // order.
  int chapter = 0;
  for (int s : scenes) {
    const int ch = pc_theatre_chapter(s);
    // Headings make sense only in story order, where a chapter's scenes stand together; sorted by
    // length or name, nearly every row could start another chapter. A chapter emptied by the
    // filter gets no heading, as only listed scenes are walked.
    if (b.sort_mode == 0 && ch != chapter && b.nrows < kMaxRows) b.rows[b.nrows++] = {-1, ch};
    chapter = ch;
    if (b.nrows < kMaxRows) b.rows[b.nrows++] = {s, ch};
  }
  b.cursor_row = -1;
  for (int r = 0; r < b.nrows; ++r) {
    if (b.rows[r].scene < 0) continue;
    // The first scene row is the fallback; the loop goes on in case `select` turns up further
    // down.
    if (b.cursor_row < 0) b.cursor_row = r;
    if (b.rows[r].scene == select) {
      b.cursor_row = r;
      break;
    }
  }
  // The scroll position outlives the rebuild and may lie past the end of a shorter list. The inner
  // max keeps the upper bound from going below 0 when fewer than 16 rows remain.
  b.top_row = std::clamp(b.top_row, 0, std::max(0, b.nrows - kShownRows));
}

// Finds the next scene row in direction dir, passing over headings. At either end it returns
// `from`, so the cursor stops there instead of wrapping, and an empty list leaves -1 as it was.
int step_scene_row(int from, int dir) {
  for (int r = from + dir; r >= 0 && r < b.nrows; r += dir)
    if (b.rows[r].scene >= 0) return r;
  return from;
}

int first_scene_row_of(int chapter) {
  for (int r = 0; r < b.nrows; ++r)
    if (b.rows[r].scene >= 0 && b.rows[r].chapter == chapter) return r;
  return -1;
}

void move_chapter(int dir) {
  if (b.cursor_row < 0) return;
  // In the other orders a chapter's scenes are scattered, so the jump is 16 scene rows instead.
  // Near an end step_scene_row keeps returning the same row and the jump simply stops short.
  if (b.sort_mode != 0) {
    int r = b.cursor_row;
    for (int n = 0; n < kChapterJump; ++n) r = step_scene_row(r, dir);
    b.cursor_row = r;
    return;
  }
  const int ch = b.rows[b.cursor_row].chapter;
  if (dir < 0) {
    // Going back first returns to the start of the current chapter; only from there does another
    // press reach the chapter before.
    const int first = first_scene_row_of(ch);
    if (first != b.cursor_row) {
      b.cursor_row = first;
      return;
    }
    // Walks down past chapters the filter has emptied. Chapter 8 holds a single movie, so under
    // IN-GAME a step back from the first scene of chapter 9 lands in chapter 7.
    for (int c = ch - 1; c >= 1; --c)
      if (int r = first_scene_row_of(c); r >= 0) {
        b.cursor_row = r;
        return;
      }
    return;
  }
  // Chapters never fall in story order, so the first later row with a higher chapter is the next
  // chapter's first scene. In the last chapter nothing matches and the cursor stays.
  for (int r = b.cursor_row + 1; r < b.nrows; ++r)
    if (b.rows[r].scene >= 0 && b.rows[r].chapter > ch) {
      b.cursor_row = r;
      return;
    }
}

// Moves the window of 16 rows just far enough to hold the cursor. With top_row 0 and the cursor on
// row 20, top_row becomes 20 - 16 + 1 = 5 and the cursor is the last shown row.
void scroll(void) {
  if (b.cursor_row < 0) {
    b.top_row = 0;
    return;
  }
  if (b.cursor_row < b.top_row) b.top_row = b.cursor_row;
  if (b.cursor_row >= b.top_row + kShownRows) b.top_row = b.cursor_row - kShownRows + 1;
  // A chapter heading just above the first shown row comes along when the
  // cursor stays in view.
  if (b.top_row > 0 && b.rows[b.top_row - 1].scene < 0 && b.cursor_row < b.top_row - 1 + kShownRows) --b.top_row;
  b.top_row = std::clamp(b.top_row, 0, std::max(0, b.nrows - kShownRows));
}

// Minutes are not padded but seconds are: 271 gives "4:31".
void length_text(char *buf, size_t n, int secs) { snprintf(buf, n, "%d:%02d", secs / 60, secs % 60); }

// Sums the answers of pc_theatre_unlocked, so the count is right only while that answers exactly 0
// or 1.
int unlocked_count(void) {
  int n = 0;
  for (int i = 0; i < SCENES; ++i) n += pc_theatre_unlocked(i);
  return n;
}

void draw_heading(void) {
  text_spaced(cv, FONT_TITLE, 40, 22, "DADUD EZUZURO", C_TEXT, 255, 6);
  char line[96];
  // The middle dot is one byte, B7, not UTF-8. The last scene's chapter serves as the number of
  // chapters because the catalogue is checked to run in chapter order.
  snprintf(line, sizeof line, "%d of %d scenes  \xB7  %d chapters", unlocked_count(), SCENES,
           pc_theatre_chapter(SCENES - 1));
  text(cv, FONT_SMALL, 44, 76, line, C_DIM, 255, 0);
  rect(cv, 40, 100, 1200, 1, C_LINE, 200);
  rect(cv, 40, 100, 330, 2, C_CYAN, 230);

  // The filter boxes are laid from right to left, last name first, so the row ends at x 1240
  // however wide the font makes each name. The 26 added to a width is 13 pixels of padding on each
  // side.
  int right = 1240;
  for (int f = 2; f >= 0; --f) {
    const int w = text_width(FONT_SMALL, filter_names[f]) + 26;
    const int left = right - w;
    if (f == b.filter) {
      rect(cv, left, 30, w, 28, C_CYAN, 70);
      frame(cv, left, 30, w, 28, C_CYAN, 230);
      text(cv, FONT_SMALL, left + 13, 33, filter_names[f], C_TEXT, 255, 0);
    } else {
      frame(cv, left, 30, w, 28, C_LINE, 200);
      text(cv, FONT_SMALL, left + 13, 33, filter_names[f], C_DIM, 255, 0);
    }
    right = left - 8;
  }
  snprintf(line, sizeof line, "Sort: %s", sort_names[b.sort_mode]);
  text(cv, FONT_SMALL, 1240 - text_width(FONT_SMALL, line), 68, line, C_DIM, 255, 0);
}

void draw_list(void) {
  rect(cv, 40, 112, 600, 540, C_PANEL, 190);
  frame(cv, 40, 112, 600, 540, C_LINE, 160);
  // top_row is settled here and not when the cursor moves, so this has to come before the rows are
  // read.
  scroll();
  char buf[32];
  for (int r = 0; r < kShownRows && b.top_row + r < b.nrows; ++r) {
    const Row &row = b.rows[b.top_row + r];
    const int T = kListTop + kRowH * r;
    if (row.scene < 0) {
      snprintf(buf, sizeof buf, "CHAPTER %d", row.chapter);
      text_spaced(cv, FONT_SMALL, 56, T + 7, buf, C_CYAN, 255, 2);
      rect(cv, 180, T + 17, 440, 1, C_CYAN, 70);
      continue;
    }
    const bool cursor = b.top_row + r == b.cursor_row;
    if (cursor) {
      // A bar of one-pixel columns fading to the right: alpha starts at 80 and ends at 80 - 70 *
      // 591 / 600 = 12.
      for (int c = 0; c < 592; ++c) rect(cv, 44 + c, T, 1, 31, C_CYAN, 80 - 70 * c / 600);
      rect(cv, 44, T, 3, 31, C_CYAN, 255);
    }
    // The number is the scene's place in story order, counted from 1, whatever the sort order or
    // filter.
    snprintf(buf, sizeof buf, "%03d", row.scene + 1);
    text(cv, FONT_SMALL, 58, T + 6, buf, C_DIM, 255, 0);
    // A locked scene shows its number only; title, kind and length stay hidden.
    if (!pc_theatre_unlocked(row.scene)) {
      text(cv, cursor ? FONT_BOLD : FONT_BODY, 102, T + 3, "? ? ?", C_DIM, 150, 360);
      continue;
    }
    text(cv, cursor ? FONT_BOLD : FONT_BODY, 102, T + 3, pc_theatre_title(row.scene), C_TEXT, 255, 360);
    const bool movie = pc_theatre_kind(row.scene) == 1;
    const char *tag = movie ? "MOVIE" : "IN-GAME";
    frame(cv, 476, T + 6, text_width(FONT_SMALL, tag) + 12, 21, movie ? C_MOVIE_TAG : C_INGAME_TAG, 170);
    text(cv, FONT_SMALL, 482, T + 3, tag, movie ? C_MOVIE_TAG : C_INGAME_TAG, 230, 0);
    length_text(buf, sizeof buf, pc_theatre_secs(row.scene));
    text(cv, FONT_SMALL, 622 - text_width(FONT_SMALL, buf), T + 6, buf, C_TEXT, 255, 0);
  }
  b.thumb_y = b.thumb_h = 0;
  if (b.nrows > kShownRows) {
    rect(cv, 636, 118, 2, 528, C_LINE, 120);
    // 8448 is the track's 528 pixels times 16 shown rows, so the thumb covers the shown share of
    // the list: 227 rows give 37 pixels. At the last top_row the thumb then starts at 118 + 491 =
    // 609 and ends at 646, flush with the track.
    b.thumb_h = std::max(30, 8448 / b.nrows);
    b.thumb_y = 118 + (528 - b.thumb_h) * b.top_row / (b.nrows - kShownRows);
    rect(cv, 635, b.thumb_y, 4, b.thumb_h, C_CYAN, 200);
  }
}

void draw_detail(int s) {
  if (s < 0) return;
  const bool open = pc_theatre_unlocked(s);
  // A locked scene's picture is not even asked for, so pic is null both for a locked scene and for
  // one without a preview; `open` then picks the label.
  const u8 *pic = open ? preview(s) : nullptr;
  if (pic) {
    blit(cv, pic, 664, 112, 576, 324, 256);
  } else {
    rect(cv, 664, 112, 576, 324, C_NO_PREVIEW, 230);
    text_spaced(cv, FONT_HEAD, 882, 254, open ? "NO PREVIEW" : "LOCKED", C_DIM, 255, 4);
  }
  frame(cv, 664, 112, 576, 324, C_CYAN, 90);
  for (int y : {109, 437}) {
    rect(cv, 661, y, 22, 2, C_CYAN, 255);
    rect(cv, 1219, y, 22, 2, C_CYAN, 255);
  }
  for (int x : {661, 1241}) {
    rect(cv, x, 109, 2, 22, C_CYAN, 255);
    rect(cv, x, 417, 2, 22, C_CYAN, 255);
  }

  text(cv, FONT_HEAD, 664, 454, open ? pc_theatre_title(s) : "? ? ?", C_TEXT, 255, 576);
  char buf[48];
  const int ch = pc_theatre_chapter(s);
  snprintf(buf, sizeof buf, "CHAPTER %d", ch);
  const int chapter_end = 664 + text_spaced(cv, FONT_SMALL, 664, 498, buf, C_CYAN, 255, 2);
  // The chapter's first title at 776, or further right when the chapter's
  // number in this font reaches that far.
  const int first_x = std::max(776, chapter_end + 10);
  // Searches the catalogue and not the rows, so the chapter's title stays the same when a filter
  // or another sort order hides or moves its first scene.
  if (open)
    for (int i = 0; i < SCENES; ++i)
      if (pc_theatre_chapter(i) == ch) {
        text(cv, FONT_SMALL, first_x, 498, pc_theatre_title(i), C_DIM, 255, 1240 - first_x);
        break;
      }
  const bool movie = pc_theatre_kind(s) == 1;
  char length[16], number[24];
  length_text(length, sizeof length, pc_theatre_secs(s));
  snprintf(number, sizeof number, "%d of %d", s + 1, SCENES);
  const char *values[4] = {movie ? "Pre-rendered movie" : "In-game cutscene", length, number,
                           movie ? "Part of the movie" : pc_theatre_subs_pref() ? "On" : "Off"};
  for (int k = 0; k < 4; ++k) {
    // Two columns by two rows: k 0 and 1 go to y 534, k 2 and 3 to y 588, with odd k in the right
    // column.
    const int x = k % 2 ? 964 : 664, y = k / 2 ? 588 : 534;
    text_spaced(cv, FONT_SMALL, x, y, labels[k], C_DIM, 255, 2);
    text(cv, FONT_BODY, x, y + 22, open ? values[k] : "-", C_TEXT, 255, 280);
  }
}

// Returns the key's right edge, from which draw_footer places what follows.
int keycap(int x, const char *label) {
  const int w = text_width(FONT_SMALL, label) + 12;
  rect(cv, x, 684, w, 20, B_GREY, 34);
  frame(cv, x, 684, w, 20, B_GREY, 110);
  text(cv, FONT_SMALL, x + 6, 681, label, B_GREY, 230, 0);
  return x + w;
}

void draw_footer(void) {
  rect(cv, 0, 668, CANVAS_W, 1, C_LINE, 200);
  constexpr int y = 682;
  ring(cv, B_CIRCLE, 49, 694, 7, 1.6f);
  // From here on `end` is the right edge of what has been drawn, and every item is placed from it,
  // so the footer adapts to the widths of the font and of the subtitle label.
  int end = 64 + text(cv, FONT_SMALL, 64, y, "Play", C_TEXT, 255, 0);

  const float sx0 = (float)(end + 29), sx1 = (float)(end + 41);
  seg(cv, B_SQUARE, sx0, 688, sx1, 688, 2.2f);
  seg(cv, B_SQUARE, sx1, 688, sx1, 700, 2.2f);
  seg(cv, B_SQUARE, sx1, 700, sx0, 700, 2.2f);
  seg(cv, B_SQUARE, sx0, 700, sx0, 688, 2.2f);
  end += 50;
  end += text(cv, FONT_SMALL, end, y, "Play all from here", C_TEXT, 255, 0);

  int box = end + 26;
  seg(cv, B_TRI, (float)(box + 2), 699, (float)(box + 16), 699, 2.2f);
  seg(cv, B_TRI, (float)(box + 16), 699, (float)(box + 9), 687, 2.2f);
  seg(cv, B_TRI, (float)(box + 9), 687, (float)(box + 2), 699, 2.2f);
  end = box + 24;
  end += text(cv, FONT_SMALL, end, y, pc_theatre_subs_pref() ? "Subtitles: On" : "Subtitles: Off", C_TEXT, 255, 0);

  const char *caps[3][2] = {{"L1/R1", "Chapter"}, {"L2/R2", "Filter"}, {"SELECT", "Sort"}};
  for (const auto &c : caps) {
    end = keycap(end + 26, c[0]) + 8;
    end += text(cv, FONT_SMALL, end, y, c[1], C_TEXT, 255, 0);
  }

  box = end + 26;
  seg(cv, B_CROSS, (float)(box + 3), 688, (float)(box + 15), 700, 2.4f);
  seg(cv, B_CROSS, (float)(box + 3), 700, (float)(box + 15), 688, 2.4f);
  text(cv, FONT_SMALL, box + 24, y, "Back", C_TEXT, 255, 0);
}

// Paints the whole canvas back to front and publishes it only once the footer is done. The
// backdrop takes the selected scene's preview, or none when nothing is selected or the scene is
// locked.
void draw(void) {
  cv.px = canvas_pixels();
  const int s = selected();
  backdrop(cv, s >= 0 && pc_theatre_unlocked(s) ? preview(s) : nullptr);
  draw_heading();
  draw_list();
  draw_detail(s);
  draw_footer();
  ++b.draws;
  publish(cv.px);
}

}  // namespace
}  // namespace pc_theatre

using namespace pc_theatre;

extern "C" {

// Filter and sort order carry over from the last time the list was open. Setting redraw makes the
// next frame without an answer draw even if no button is pressed.
void pc_theatre_ui_open(int scene) {
  build_rows(scene);
  b.redraw = 1;
}

// Handles one frame of input: the cursor first, then filter and sort, which rebuild the list
// around the scene just moved to, then the buttons that leave the list. It draws only if no answer
// is returned and something changed.
int pc_theatre_ui_frame(u16 pressed, u16 repeating, u16 held) {
  const int before = b.cursor_row;
  bool select_used = false, shoulders_used = false;
  // SELECT pressed while L1 and R1 are held is a chord; the two flags keep the same press from
  // also changing the sort order or jumping a chapter. No rebuild follows, as build_rows lists
  // locked scenes as well.
  if ((pressed & PC_THEATRE_PAD_SELECT) && (held & PC_THEATRE_PAD_L1) && (held & PC_THEATRE_PAD_R1)) {
    pc_theatre_toggle_show_all();
    b.redraw = 1;
    select_used = shoulders_used = true;
  }
  if (repeating & PC_THEATRE_PAD_UP) b.cursor_row = step_scene_row(b.cursor_row, -1);
  if (repeating & PC_THEATRE_PAD_DOWN) b.cursor_row = step_scene_row(b.cursor_row, 1);
  if (!shoulders_used) {
    if (pressed & PC_THEATRE_PAD_L1) move_chapter(-1);
    if (pressed & PC_THEATRE_PAD_R1) move_chapter(1);
  }
  if (pressed & (PC_THEATRE_PAD_L2 | PC_THEATRE_PAD_R2)) {
    // Adding 2 modulo 3 is one step back, so L2 takes filter 0 to 2. If both buttons arrive
    // together, R2 wins.
    b.filter = (b.filter + ((pressed & PC_THEATRE_PAD_R2) ? 1 : 2)) % 3;
    // selected() is evaluated before build_rows overwrites the rows, so the scene is looked up in
    // the old list and found again in the new one.
    build_rows(selected());
    b.redraw = 1;
  }
  if ((pressed & PC_THEATRE_PAD_SELECT) && !select_used) {
    b.sort_mode = (b.sort_mode + 1) % 3;
    build_rows(selected());
    b.redraw = 1;
  }
  if (pressed & PC_THEATRE_PAD_TRIANGLE) {
    pc_theatre_set_subs_pref(!pc_theatre_subs_pref());
    b.redraw = 1;
  }
  const bool moved = b.cursor_row != before;
  int answer = PC_THEATRE_UI_NONE;
  const int s = selected();
  // Only one answer is given per frame: Cross comes before Circle or START, and those before
  // Square. Circle on a locked scene gives no answer.
  if (pressed & PC_THEATRE_PAD_CROSS) {
    answer = PC_THEATRE_UI_BACK;
  } else if ((pressed & (PC_THEATRE_PAD_CIRCLE | PC_THEATRE_PAD_START)) && s >= 0 && pc_theatre_unlocked(s)) {
    answer = PC_THEATRE_UI_PLAY;
  } else if ((pressed & PC_THEATRE_PAD_SQUARE) && b.cursor_row >= 0) {
    // Collects the unlocked scenes from the cursor to the end in the order shown, so filter and
    // sort decide what plays. A locked scene under the cursor is skipped, and with nothing
    // unlocked below it the press has no effect.
    int list[SCENES], n = 0;
    for (int r = b.cursor_row; r < b.nrows && n < SCENES; ++r)
      if (b.rows[r].scene >= 0 && pc_theatre_unlocked(b.rows[r].scene)) list[n++] = b.rows[r].scene;
    if (n > 0) {
      pc_theatre_play_all(list, n);
      answer = PC_THEATRE_UI_PLAY_ALL;
    }
  }
  // The frame returns without drawing, so a cursor move made in it is remembered in redraw and
  // shows up at the next frame that gives no answer.
  if (answer != PC_THEATRE_UI_NONE) {
    if (moved) b.redraw = 1;
    return answer;
  }
  if (!moved && !b.redraw) return PC_THEATRE_UI_NONE;
  b.redraw = 0;
  draw();
  return PC_THEATRE_UI_NONE;
}

int pc_theatre_ui_selected(void) { return selected(); }

}  // extern "C"

TheatreView theatre_view_for_tests(void) {
  TheatreView v{};
  progress_view(&v);
  v.nrows = b.nrows;
  v.cursor_row = b.cursor_row;
  v.top_row = b.top_row;
  v.filter = b.filter;
  v.sort_mode = b.sort_mode;
  v.redraw = b.redraw;
  v.thumb_y = b.thumb_y;
  v.thumb_h = b.thumb_h;
  v.draws = b.draws;
  v.preview_lookups = preview_lookups();
  v.pack_loads = preview_loads();
  present_view(&v);
  return v;
}

bool theatre_seen_for_tests(int scene) { return progress_seen(scene); }

// The new Browser has no rows and default filter and sort order, so the list stays empty until
// pc_theatre_ui_open builds it again.
void theatre_reset(void) {
  names_reset();
  progress_reset();
  preview_reset();
  present_reset();
  b = Browser();
  if (u8 *px = canvas_made.load()) memset(px, 0, kCanvasBytes);
}

// -1 means a chapter heading, as in Row, so a row outside the list is told apart by -2.
int theatre_row_for_tests(int r) { return r >= 0 && r < b.nrows ? b.rows[r].scene : -2; }

const u8 *theatre_canvas_for_tests(void) { return canvas_pixels(); }
