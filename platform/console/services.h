// What the PC adds to the console for game code: the log and stand-in
// notes, game memory, disc pieces, the code map and overlays, the
// environment, widescreen and the font's shadow, the frame counters,
// controller-layout glyphs, autosaves and mod options, the control file's
// requests, the disc change, and the hooks the music, movie and theatre
// services give the game. Declarations only: each body lives in the
// platform floor named beside its group.
#pragma once
#include <cstdarg>

#include "platform/console/types.h"

// ---- Log (core): "[pc] " lines on standard error, once-only stub notes,
// notes for traps left in the game code, and the console C library's print.
extern "C" {
void pc_log(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void pc_vlog(const char *fmt, va_list ap);
int pc_timing_log_on(void);
// Whether ZORV_PC_TRACE asks for the traced lines.
int pc_trace_on(void);
// Prints "[pc stub] area: function" the first time (every time with tracing on).
void pc_stub_hit(const char *area, const char *function, u32 *flag);
void pc_ps2_break(const char *where);
void pc_ps2_untranslated(const char *file, int line);
int pcgame_vfprintf(void *stream, const char *fmt, va_list ap);
char *strlwr(char *s);
// A game fault that cannot go on (its text already logged): ends the program
// with the fatal exit code, 3.
[[noreturn]] void pc_game_fatal(void);
}

// Reports a stubbed console call once; `area` as in "cdvd", "pad".
#define PC_STUB(area, function)            \
  do {                                     \
    static u32 pc_stub_flag_;              \
    pc_stub_hit(area, function, &pc_stub_flag_); \
  } while (0)

// ---- Game memory (core): the console's memory windows are mapped at their
// console addresses, so game pointers are plain 32-bit pointers.
struct pc_window_row {
  u32 addr;
  u32 len;
  const char *name;
};

// Whether [addr, addr + bytes) lies inside a window this process mapped.
bool pc_window_mapped(u32 addr, u32 bytes);
// Whether [p, p + bytes) lies wholly inside one loaded segment of the program
// image (its code, constants and variables, where the console program lay in
// main memory). The segments are found once, at start-up or the first call.
bool pc_program_holds(const void *p, u32 bytes);

// ---- Disc pieces (core): parts of the console program the build does not
// carry, read at start-up from the boot file on the user's own disc image.
// One piece: copied from `file` (in the image's root directory) at `offset`
// into `destination`, a zero-initialised object of `length` bytes. A digest
// of 0 means it is not known: the piece is read and its length checked only.
struct pc_retail_fill_row {
  void *destination;  // null ends a table
  const char *file;
  u32 offset;
  u32 length;
  u64 digest;  // FNV-1a 64-bit of the piece
};

extern "C" {
// The start-up initialiser; the program defines it with its own table
// (pc_retail_fill_rows). Ends the program with code 3 on any failure.
void pc_retail_fill(void);
// That table, ended by a null destination (test discs place their pieces
// by it).
const pc_retail_fill_row *pc_retail_fill_table(void);
}
// Fills the pieces of `rows` (ended by a null destination), unless
// ZORV_PC_NO_RETAIL_FILL is set.
void pc_retail_fill_rows(const pc_retail_fill_row *rows);

// ---- Program image (core): overlay data and the code map that turns console
// code addresses held as data into native functions.
// Place an overlay's variable in that overlay's data or zero-initialised
// section, e.g. `PC_OVL_DATA(01) int battle_phase = 3;`. Numbers as the
// console's overlays: 01, 02, 10, 11, 12.
#define PC_OVL_DATA(nn) __attribute__((section("pc_ov" #nn "_data"), used))
#define PC_OVL_BSS(nn) __attribute__((section("pc_ov" #nn "_bss"), used))

// Overlay code lies at console addresses from here up; below it, the main program.
constexpr u32 PC_OVL_BASE = 0xA00000;

// One code-map row. Rows are collected by the linker from every program
// source, so they must be declared in program sources (game1/...), not in the
// platform library, whose unreferenced objects the linker drops.
struct PcCodeRow {
  s32 overlay;  // 0: the main program
  u32 addr;
  void *fn;
};
static_assert(sizeof(PcCodeRow) == 12);

#define PC_CODE_CAT2_(a, b) a##b
#define PC_CODE_CAT_(a, b) PC_CODE_CAT2_(a, b)
// Registers `fn` at console code address `addr` of overlay `ovl` (0 for the
// main program); written beside the function's definition.
#define PC_CODE_MAP(ovl, addr, fn)                                                             \
  static PcCodeRow PC_CODE_CAT_(pc_code_row_, __COUNTER__)                                     \
      __attribute__((section("pc_code_map"), used, aligned(4))) = {(ovl), (u32)(addr), (void *)&(fn)}

extern "C" {
// The overlay loaded last; written only by the overlay loader.
extern s32 pc_ovl_current;
// The native function at console code address `addr` (looked up in overlay
// `overlay` from 0xA00000 up, in the main program below), or null.
void *pc_code_ptr(s32 overlay, u32 addr);

// The function at console address 0xA22668, called directly from the main
// program: robot game's _FindEntry when overlay 12 is current, else a battle.
void *func_A22668(void *list, const char *name);
// Overlay-1 functions the build does not carry.
void *func_00A0A5F0(void);
s32 func_00A103C8(void *a, void *b);
}

// ---- Environment (core): readers of the program's variables, each with its
// row's default and rule. A name the table does not have is read as unset
// and said once; a flag of another name reads by the flag rule.
bool pc_env_flag(const char *name);
const char *pc_env_text(const char *name);
long pc_env_long(const char *name);
u32 pc_env_u32(const char *name);
// True with *out set when the variable holds a whole number (decimal).
bool pc_env_number(const char *name, long *out);
// The same, the number taken to the nearest end of [lo, hi] when outside.
bool pc_env_number(const char *name, long lo, long hi, long *out);
// The row's number (or default, else 0) within [lo, hi].
long pc_env_long(const char *name, long lo, long hi);

// ---- Picture (gs, io): widescreen, the font's shadow, the frame counters,
// quitting.
extern "C" {
// Widescreen output (16:9 window, 2D squeezed).
extern int pc_widescreen;
// Set by the HD texture set-up when a pack asks for soft shadows (never with
// the software rasteriser): the game font draws one drop shadow instead of
// an outline while it is set.
extern int pc_font_soft_shadow;
// Vertical blanks raised so far.
u32 pc_vsync_counter(void);
// The game's frame counter, registered by the game at its render start-up:
// the frame statistics give its rate as "game N fps". Null: none.
void pc_video_count_game_frames(const u32 *frames);
// The game asks to end: at the next presentation, or at once without a
// window.
void pc_request_quit(void);
}

// The value game code puts in bits 32-63 of its register 0x7F writes (the
// horizontal shift of squeezed 2D).
constexpr u32 GS_PRIVATE_REG_TAG = 0x5A575348;

// ---- Controller layouts (io): the console's own button names and symbols
// ("ps"), or those of an Xbox or a Switch controller.
enum : int {
  PC_LAYOUT_PS = 0,
  PC_LAYOUT_XBOX = 1,
  PC_LAYOUT_SWITCH = 2,
};

extern "C" {
// 0-2, decided on first use: ZORV_PC_BUTTONS, else controller.txt, else ps.
int pc_buttons_layout(void);
// 0-2: takes it and writes controller.txt; other numbers do nothing.
void pc_buttons_set_layout(int layout);
// "PlayStation", "Xbox", "Nintendo Switch"; other numbers "PlayStation".
const char *pc_buttons_layout_name(int layout);
// For a face-button symbol the font draws: the layout glyph's character
// (the colour adjusted in place), or 0 to draw it as it is.
int pc_buttons_glyph(int code, u8 *rgb);
// A font sequence drawing the layout glyph of button 0-9 (circle, cross,
// triangle, square, L1, R1, L2, R2, Start, Select); empty for ps. Valid for
// four calls.
const char *pc_buttons_glyph_text(int index, u8 v);
// Face-symbol characters for the widget kit's sprites and the message
// windows' icons; 0 when drawn as they are.
int pc_buttons_sprite_code(int code);
int pc_buttons_icon_code(int icon);
// Paints the glyphs into the font texture (61,440 32-bit words) before it is
// uploaded.
void pc_buttons_patch_font(u32 *words);
// Button words of a game text rewritten as symbols and glyphs; the text
// itself when nothing changes. Valid for eight calls.
const char *pc_buttons_text(const char *text);
// Keys in braces ("{CIRCLE}", "{START}" ...) replaced by the layout's button
// names. Valid for four calls.
const char *pc_buttons_hint(const char *text);
}

// ---- Saves and test switches (io).
// The mod-option record, kept in each save and, as the title's defaults,
// raw in mod-options.dat.
struct sModOptions {
  u8 marker;  // PC_MOD_MARKER; anything else marks the record invalid
  u8 difficulty;  // 0 Original, 1 Easy, 2 Normal, 3 Hard
  u8 bonus;
  u8 unused3;
  u8 battleSpeed;  // non-zero 2x
  u8 mash;         // mash to fast-forward
  u8 unused6;
  u8 cheats;       // PC_MOD_CHEAT_*
  u8 autosaveOff;  // 0: autosave at doorways
};
static_assert(sizeof(sModOptions) == 9);

enum : u8 {
  PC_MOD_MARKER = 0x5A,
  PC_MOD_MAX_DIFFICULTY = 3,
  PC_MOD_CHEAT_HP = 1,
  PC_MOD_CHEAT_EP = 2,
  PC_MOD_CHEAT_ONE_HIT = 4,
};

// The title's rule: `current` holds the title's defaults; a stored record
// whose marker is theirs and whose difficulty is at most 3 replaces them. 1
// when it was taken.
int pc_mod_options_take(sModOptions *current);

extern "C" {
// Card paths lead into the autosave folder while on (save and load screens
// listing autosaves); switching on creates that folder.
void pc_mc_set_autosave(int on);
// 1 while card paths lead into the autosave folder.
int pc_mc_autosave_on(void);
// Writes one autosave as folder 00, the older ones moved up one place and
// the oldest dropped; 0, or -1 when a step failed (the set is then as it was).
int pc_autosave_write(const void *record, int length);
// 1 when the file holds exactly `length` bytes, now in `buffer`; else 0.
int pc_mod_defaults_load(void *buffer, int length);
// Replaces the file with `length` bytes; failures are ignored.
void pc_mod_defaults_save(const void *data, int length);
// ZORV_PC_TEST_LOSE starts with '1' (read once): every battle counts as lost.
int pc_test_force_lose(void);
// The text of the file named by ZORV_PC_TEST_TABLES (read once), rows for
// the game's own tables that this build does not carry; null without one.
const char *pc_test_table_rows(void);
// Requests of the control file, taken (and cleared) by the field loop.
extern s32 pc_jump_event;
extern s32 pc_test_fight_request;  // 1 an encounter, 2 the game-over test
extern s32 pc_debug_menu_request;  // 1: open the field debug menu
extern s32 pc_script_menu_request;  // 1: open the script debug menu
}

// ---- Music (sound): the engine names what it loads and opens, so a
// replacement can play in place of a sequence or a stream.
extern "C" {
// A game file `path` is being loaded to `data` (game memory); .SMD files
// are noted, so a sequence can be named after its file.
void pc_audio_note_file(const char *path, const void *data);
// The stream file opened last (null: none).
void pc_audio_note_stream(const char *path);
}

// ---- Disc change (io): a game on two discs asks for the other one.
extern "C" {
// 1 when `disc` (1 or 2, not the current one) became the current disc: its
// image is there, reads go to it from now on and the tray reports one change
// (sceCdTrayReq). 0 changes nothing: a disc other than 1 or 2, the current
// one, one without a usable image (said, with the variable to set), or a
// program of one disc.
int pc_cd_request_disc(int disc);
}

// ---- Movies (movie): full-screen movies decoded by an external ffmpeg, and
// texture movies held whole in game memory.
extern "C" {
// Opens the movie of a console path; `sector` and `size` give where the
// file lies on the disc image (sector 0 or size below 1: not there). Closes
// any movie first. 0 when it plays, -1 when skipped or not started.
int pc_movie_open(const char *path, u32 sector, s32 size);
// Once a game frame: advances the play clock and takes the frames due.
// `frame` (may be null) gets the frame number due. 1 when no movie runs or
// it has ended, 0 while it plays.
int pc_movie_play(int *frame);
// Stops the decoder and the readers; harmless with none open.
void pc_movie_close(void);
// Writes the frame on display into `dst` in 16 x 16 macroblocks of 32-bit
// pixels (R, G, B, 128), fitted to a 4:3 screen. `dst` holds width and
// height rounded up to 16. 1 when written, 0 when no frame is there.
int pc_movie_ps2_frame(void *dst, int width, int height);
// The RGBA pixels (width x height x 4 bytes, rows top to bottom) of frame
// `index` of the texture movie `data` of `size` bytes, announced as `frames`
// frames of width x height; an index past the end gives the last frame.
// Null for bad arguments or a stream that cannot be decoded. The pointer
// stays valid until the next call. Game thread only.
const void *pc_ipum_frame(const void *data, s32 size, s32 width, s32 height, s32 frames, s32 index);
}

// ---- The Dadud Ezuzuro (theatre): the title screen's scene browser, its
// replays and the scenes each save has reached.
// The console pad word the title flow passes to the browser.
enum : u16 {
  PC_THEATRE_PAD_L2 = 0x0001,
  PC_THEATRE_PAD_R2 = 0x0002,
  PC_THEATRE_PAD_L1 = 0x0004,
  PC_THEATRE_PAD_R1 = 0x0008,
  PC_THEATRE_PAD_TRIANGLE = 0x0010,
  PC_THEATRE_PAD_CIRCLE = 0x0020,
  PC_THEATRE_PAD_CROSS = 0x0040,
  PC_THEATRE_PAD_SQUARE = 0x0080,
  PC_THEATRE_PAD_SELECT = 0x0100,
  PC_THEATRE_PAD_START = 0x0800,
  PC_THEATRE_PAD_UP = 0x1000,
  PC_THEATRE_PAD_DOWN = 0x4000,
};

// What pc_theatre_ui_frame answers.
enum : int {
  PC_THEATRE_UI_NONE = 0,
  PC_THEATRE_UI_BACK = 1,
  PC_THEATRE_UI_PLAY = 2,
  PC_THEATRE_UI_PLAY_ALL = 3,
};

enum : int { PC_THEATRE_SCENES = 210 };

extern "C" {
int pc_theatre_event(int i);          // in-game rows; 0 for movies
const char *pc_theatre_movie(int i);  // movie rows; empty for in-game rows
int pc_theatre_subs_pref(void);

// Progress: before the browser opens, on a new game, after a load (the
// 91,056-byte save record).
void pc_theatre_scan(void);
void pc_theatre_new_game(void);
void pc_theatre_loaded(const void *save_record);
// A script's jump (target scene id): marks in-game scenes; during a replay
// only the replayed scene's own event passes. The scene id to go to, or -1.
int pc_theatre_jump(int target);

// Play control.
void pc_theatre_play(int i, int hidden);
int pc_theatre_active(void);
void pc_theatre_finish(void);
int pc_theatre_reopen(void);
int pc_theatre_next_auto(void);
void pc_theatre_stop_all(void);
int pc_theatre_subs_hidden(void);
// 1 when the text window should advance as if confirmed (hidden subtitles).
int pc_theatre_autopress(const void *window);
// Puts the theatre's word picture into the title texture file (`size`
// bytes) at byte 17,344; a file too short for it is left alone.
void pc_theatre_title_word(void *file, int size);
int pc_theatre_title_base(int value);

// The browser, driven by the title flow once a frame.
void pc_theatre_ui_open(int scene);
int pc_theatre_ui_frame(u16 pressed, u16 repeating, u16 held);
int pc_theatre_ui_selected(void);
void pc_theatre_ui_close(void);
}
