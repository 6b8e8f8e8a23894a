// The launcher's drawing kit and input: a letterboxed 1280 x 720 virtual
// canvas on the SDL 2D renderer, text from the built-in glyph atlas, mouse
// hit rectangles, and every input source folded into a few action codes.
// All of it runs on the main thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct SDL_Window;
struct SDL_Renderer;

// 0xAABBGGRR: red in the low byte.
constexpr uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a = 255) {
  return a << 24 | b << 16 | g << 8 | r;
}

constexpr uint32_t col_primary = rgba(232, 236, 245);
constexpr uint32_t col_secondary = rgba(150, 160, 185);
constexpr uint32_t col_dim = rgba(95, 105, 130);
constexpr uint32_t col_accent = rgba(92, 178, 255);
constexpr uint32_t col_good = rgba(120, 220, 150);
constexpr uint32_t col_error = rgba(255, 110, 110);
constexpr uint32_t col_warning = rgba(255, 190, 90);
constexpr uint32_t col_panel = rgba(30, 38, 60);
constexpr uint32_t col_selection = rgba(40, 70, 120, 200);
constexpr uint32_t col_card_current = rgba(40, 70, 120, 230);
constexpr uint32_t col_card_unplayable = rgba(22, 27, 44);
constexpr uint32_t col_chip = rgba(60, 70, 100);
constexpr uint32_t col_dark_glyph = rgba(15, 20, 35);
constexpr uint32_t col_dark_card = rgba(10, 20, 40);
constexpr uint32_t col_destructive = rgba(120, 60, 70);
constexpr uint32_t col_disabled_button = rgba(70, 80, 105);

enum LauncherAction : int {
  act_none = 0,  // redraw
  act_up = 1,
  act_down = 2,
  act_left = 3,
  act_right = 4,
  act_confirm = 5,
  act_back = 6,
  act_start = 7,
  act_quit = 8,
};

enum TextAlign : int { align_left = 0, align_centre = 1, align_right = 2 };

struct HitRect {
  float x, y, w, h;  // output pixels
  int32_t id;
};

constexpr int hits_max = 64;
constexpr int pads_max = 8;

// Takes the window and renderer (not owned) and builds the atlas textures;
// reads the shot folder and the input script. -1 when a texture fails.
int ui_open(SDL_Window *window, SDL_Renderer *renderer);
// Frees the textures and closes the controllers.
void ui_close();
bool ui_active();
// Opens every joystick that is a game controller; hints start in
// controller style when any joystick exists.
void ui_open_pads();
// The window follows the fullscreen setting (desktop size or windowed).
void ui_apply_fullscreen();
// One frame with only the header (and a line under it), for work that
// holds up the screen.
void ui_busy_frame(const char *subtitle, const char *line = nullptr);

// The canvas mapping of the last background().
struct CanvasMap {
  float ui, ox, oy;
};
CanvasMap ui_canvas();

void background();
void fill(uint32_t colour, float x, float y, float w, float h);
void tri(int right, uint32_t colour, float x, float y);
void disc_shape(uint32_t colour, float x);
// The next code point of a UTF-8 text, advancing *s.
uint32_t next_cp(const char **s);
float text_w(const char *str, int face, float size);
void text(int face, uint32_t colour, int align, float x, float y, float size, const char *str);
float text_wrap(uint32_t colour, const char *str, float x, float y, float width, float size);
void header(const char *subtitle);
// The game the headers name while it lives (the current game's otherwise):
// pages about one game's add-on name that game.
struct HeaderGame {
  explicit HeaderGame(int game);
  ~HeaderGame();
  HeaderGame(const HeaderGame &) = delete;
  HeaderGame &operator=(const HeaderGame &) = delete;
  int before;
};
void value_row(int row, bool selected, const char *label, float y, const char *value, bool enabled);
// The same with its colours given, arrows around the value when asked; the
// hit rectangle takes `id`.
void value_row_in(int id, bool selected, const char *label, uint32_t label_colour, float y, const char *value,
                  uint32_t value_colour, bool arrows);
// The value as value_row shows it in a row with this label.
void value_fit(const char *label, const char *value, char *out, size_t out_size);
// The text cut with "..." to `room` pixels (never below 4 bytes and "...").
void fit_text(const char *str, int face, float size, float room, char *out, size_t out_size);
// The selection highlight of a row at y: 800 x 42 from (64, y - 6), an
// accent bar at its left.
void row_highlight(float y);
// One row of a list: highlighted when selected, the text at (90, y) in
// 24 px (cut to the list's width), and its hit rectangle.
void list_row(int id, bool selected, float y, const char *str, uint32_t colour);
enum ButtonLook : int { look_primary = 0, look_destructive = 1, look_disabled = 2 };
// A button with its label centred (bold in every look but an unselected
// destructive one) and its hit rectangle.
void button(int id, float x, float y, float w, float h, float size, const char *label, bool selected, int look);
void footer(const char *confirm, const char *back, const char *start);
void fmt_size(uint64_t bytes, char *buf, size_t size);
void hit(int id, float x, float y, float w, float h);
// The id of the first rectangle holding the output pixel, or -1; zone 0
// in its left 62 %, -1 up to 81 %, 1 beyond.
int hit_at(float x, float y, int *zone);
void present();
int poll_action(int timeout_ms);
// A list of `rows` rows: the row under the mouse is the one acted on (a
// click anywhere on it confirms), up and down move with wrapping. The action
// still to be done, act_none when it was used up here.
int list_action(int *sel, int rows, int action);
int message_screen(const char *title, const char *text, uint32_t colour);
int stick_dir();

// Tests: the clock that auto-repeat reads (null: SDL's), and the hit list.
void ui_set_clock_for_tests(uint32_t (*now_ms)());
int ui_hits_for_tests(const HitRect **out);
void ui_set_using_pad_for_tests(bool pad);
// Hints in controller style (the last input came from a controller).
bool ui_using_pad();
