// Between the theatre's files: the catalogue rows, the canvas and its
// drawing, the preview pack, and the views and hooks tests and benchmarks use.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

#include "platform/console/types.h"
#include "platform/theatre/theatre.h"

namespace pc_theatre {

// ---- Catalogue (catalogue.cpp)

struct Scene {
  const char *title;  // built-in title; null: the key stands in
  s16 secs;
  s8 kind;  // 1 movie, 0 in-game
  s8 chapter;
  s16 event;  // in-game rows
  s16 reserved0;
  const char *movie;  // movie rows
  s16 resume_scene;   // saved field scene right after this one; 0: none
  s16 reserved1;
};

constexpr int SCENES = PC_THEATRE_SCENES, KEY_MAX = 24;

const Scene &scene(int i);
// The key of row i ("mv:1005", "ev1010").
const char *key(int i);
// The row whose key equals `text` (any case), or -1.
int find_key(const char *text);
// Loads names.txt from the first theatre folder that has one (once).
void load_names(void);
// Forgets names.txt (tests).
void names_reset(void);
bool iequal(const char *a, const char *b);
// The next line of a text file without its newline (and without carriage
// returns when asked), at most `max` characters kept; false at the end.
bool read_line(FILE *f, std::string *line, size_t max, bool drop_cr);

// ---- Progress (progress.cpp)

// The scene a save folder of the card has reached, marking what it saw.
int slot_furthest(const char *folder, u8 *seen);
// A first-game card folder: the prefix and two digits.
bool is_game1_folder(const char *name);

// ---- Canvas and drawing (draw.cpp)

constexpr int CANVAS_W = 1280, CANVAS_H = 720;
constexpr int PREVIEW_W = 384, PREVIEW_H = 216;

struct Rgb {
  u8 r, g, b;
};

// R, G, B and a fourth byte drawing never writes.
struct Canvas {
  u8 *px;  // CANVAS_W x CANVAS_H x 4
  u8 *at(int x, int y) { return px + ((size_t)y * CANVAS_W + x) * 4; }
};

enum FontId : int { FONT_TITLE, FONT_HEAD, FONT_BOLD, FONT_BODY, FONT_SMALL, FONT_COUNT };

// One of the five built-in fonts: a coverage atlas 512 wide and 98 glyph
// records {atlas x, atlas y, width, height, bearing, advance in 1/16 px}.
struct Font {
  const u8 *atlas;
  s32 atlas_h;
  const s16 (*glyphs)[6];
  s32 cell;                // every glyph's height
  s32 size, line;          // kept with the font, not used by drawing
};
constexpr int FONT_ATLAS_W = 512, FONT_GLYPHS = 98, GLYPH_ELLIPSIS = 95, GLYPH_QUESTION = '?' - 32;
extern const Font fonts[FONT_COUNT];  // generated at build time

// Stores the colour at opacity 255, else mixes old + op x (new - old) / 255.
void mix(u8 *p, Rgb c, int op);
void rect(Canvas &cv, int x, int y, int w, int h, Rgb c, int op);
void frame(Canvas &cv, int x, int y, int w, int h, Rgb c, int op);
// Anti-aliased line of the given width.
void seg(Canvas &cv, Rgb c, float x0, float y0, float x1, float y1, float width);
void ring(Canvas &cv, Rgb c, float cx, float cy, float radius, float half_width);
// The width `s` takes in `f` (pixels, rounded up).
int text_width(FontId f, const char *s);
// Draws `s` at (x, y) (the cell's top row); with max_w > 0 a string too
// wide is cut and ends in the ellipsis. The width drawn.
int text(Canvas &cv, FontId f, int x, int y, const char *s, Rgb c, int op, int max_w);
// One character at a time with `extra` pixels after each.
int text_spaced(Canvas &cv, FontId f, int x, int y, const char *s, Rgb c, int op, int extra);
// The string `text` draws for `s` within max_w (the cut one, or `s`).
std::string fit_text(FontId f, const char *s, int max_w);
// Bilinear scaling of a 384 x 216 RGB picture to w x h at (x, y), times
// brightness / 256 (at most 256).
void blit(Canvas &cv, const u8 *pic, int x, int y, int w, int h, int brightness);
// The whole canvas: the blurred preview (or black), darkened toward the
// backdrop colour row by row, with the grid.
void backdrop(Canvas &cv, const u8 *pic);

// ---- Previews (preview.cpp)

// The 384 x 216 RGB preview of an unlocked scene, or null.
const u8 *preview(int scene);
// The pack's checks: empty when the bytes are a valid pack, else why not.
std::string pack_fault(const u8 *data, size_t size);
// The same as a yes or no.
bool pack_valid(const u8 *data, size_t size);

// ---- Hand-over to the presenters (present.cpp)

// Copies the canvas to the shown picture; the shot file too when asked.
void publish(const u8 *canvas);

}  // namespace pc_theatre

// Test and benchmark hooks.
struct TheatreView {
  int unlocked_upto, show_all, subs_pref, active, subs_hidden, reopen, playlist_n, playlist_pos;
  int nrows, cursor_row, top_row, filter, sort_mode, redraw;
  int thumb_y, thumb_h;          // of the last drawn picture; 0 without a scroll bar
  u32 draws;                     // pictures drawn
  u32 preview_lookups;           // searches of the cache or pack
  u32 pack_loads;                // pack searches made
  int ui_on, ui_dirty;
};
TheatreView theatre_view_for_tests(void);
bool theatre_seen_for_tests(int scene);
// Every state back to its start (catalogue names, progress, browser, pack,
// cache, presented picture).
void theatre_reset(void);
// The row list: scene numbers, -1 for a chapter heading.
int theatre_row_for_tests(int r);
// The canvas last drawn (1280 x 720 x 4).
const u8 *theatre_canvas_for_tests(void);
// The built-in word picture (null: none in this build, the call logs).
void theatre_set_title_word_for_tests(const u8 *pixels);
// Called with the renderer after pc_theatre_ui_present drew.
void theatre_set_present_tap_for_tests(void (*tap)(SDL_Renderer *ren));
