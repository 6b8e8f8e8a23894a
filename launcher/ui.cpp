/*
 * Turns canvas coordinates into SDL render calls and records where the clickable areas end up on
 * the output. ui_open fills the shared ui_state and builds the two glyph textures that text draws
 * from. A frame starts with background, which recomputes scale and offset and empties the hit
 * list; the drawing calls and hit then use that mapping, and present shows the result. The input
 * half looks mouse positions up with hit_at in the list the latest drawing left behind. Rows,
 * buttons and the footer are put together from fill, text, tri and disc_shape.
 */
#include "launcher/ui.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/font.h"
#include "launcher/lp.h"
#include "launcher/settings.h"
#include "launcher/state.h"
#include "launcher/ui_internal.h"

// The values go by position, so they must follow the field order of UiState. A scale of 1 with
// zero offsets maps canvas to output one to one until the first background call.
UiState ui_state = {nullptr, nullptr, {nullptr, nullptr}, 1.0f, 0.0f, 0.0f, {}, 0, {}, false, 0, 0, nullptr, 0, "", 0, nullptr};

namespace {

UiState &s = ui_state;

// Below this many output pixels a text samples the half-size atlas.
const float half_atlas_below = 35.2f;

void set_colour(uint32_t c) {
  SDL_SetRenderDrawColor(s.renderer, c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, c >> 24);
}

SDL_Color sdl_colour(uint32_t c) {
  return SDL_Color{(Uint8)(c & 0xFF), (Uint8)((c >> 8) & 0xFF), (Uint8)((c >> 16) & 0xFF), (Uint8)(c >> 24)};
}

SDL_FPoint to_output(float x, float y) { return SDL_FPoint{s.ui * x + s.ox, s.ui * y + s.oy}; }

SDL_Texture *make_texture(const std::vector<uint32_t> &pixels, int w, int h) {
  // ABGR8888 names the packed 32-bit value, so a pixel has the same 0xAABBGGRR layout as the
  // colours made by rgba. The update below takes its pitch in bytes, hence w * 4.
  SDL_Texture *t = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

int glyph_index(uint32_t cp) {
  for (int i = 0; i < font_glyph_count; ++i)
    if (font_codepoints[i] == cp) return i;
  return font_fallback;
}

// Bytes of the last UTF-8 character of s[0..n).
size_t last_char_len(const char *s, size_t n) {
  // Steps back over continuation bytes (10xxxxxx) to the lead byte, three bytes at most, which is
  // the longest sequence next_cp decodes. n must be at least 1.
  size_t k = 1;
  while (k < n && k < 3 && ((unsigned char)s[n - k] & 0xC0) == 0x80) ++k;
  return k;
}

}  // namespace

uint32_t ui_now() { return s.clock ? s.clock() : SDL_GetTicks(); }

void ui_set_clock_for_tests(uint32_t (*now_ms)()) { s.clock = now_ms; }

int ui_hits_for_tests(const HitRect **out) {
  *out = s.hits;
  return s.nhits;
}

void ui_set_using_pad_for_tests(bool pad) { s.using_pad = pad; }

bool ui_using_pad() { return s.using_pad; }

void ui_window_to_output(int wx, int wy, float *x, float *y) {
  int ww = 0, wh = 0, ow = 0, oh = 0;
  if (s.window) SDL_GetWindowSize(s.window, &ww, &wh);
  SDL_GetRendererOutputSize(s.renderer, &ow, &oh);
  *x = ww > 0 ? wx * (float)ow / ww : (float)wx;
  *y = wh > 0 ? wy * (float)oh / wh : (float)wy;
}

int ui_open(SDL_Window *window, SDL_Renderer *renderer) {
  s.window = window;
  s.renderer = renderer;
  s.ui = 1.0f;
  s.ox = s.oy = 0.0f;
  s.nhits = 0;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  std::vector<uint32_t> full((size_t)font_atlas_w * font_atlas_h);
  // The atlas byte becomes the alpha of a white pixel. White lets the colour modulation in text
  // give the glyph its exact colour, and keeping it where alpha is 0 stops linear filtering from
  // darkening the edges.
  for (size_t i = 0; i < full.size(); ++i) full[i] = (uint32_t)font_atlas[i] << 24 | 0xFFFFFF;
  const int hw = font_atlas_w / 2, hh = font_atlas_h / 2;
  std::vector<uint32_t> half((size_t)hw * hh);
  for (int y = 0; y < hh; ++y)
    for (int x = 0; x < hw; ++x) {
      const uint8_t *p = &font_atlas[(size_t)(2 * y) * font_atlas_w + 2 * x];
      // Each half-size pixel is the mean of a 2 x 2 block: alphas 255, 255, 0 and 0 add up to 510,
      // and the shift by 2 gives 127.
      uint32_t sum = p[0] + p[1] + p[font_atlas_w] + p[font_atlas_w + 1];
      half[(size_t)y * hw + x] = (sum >> 2) << 24 | 0xFFFFFF;
    }
  s.atlas[0] = make_texture(full, font_atlas_w, font_atlas_h);
  s.atlas[1] = make_texture(half, hw, hh);
  free(s.script);
  s.script = nullptr;
  s.script_pos = 0;
  if (const char *script = lp_env("ZORV_LAUNCHER_SCRIPT")) s.script = strdup(script);
  const char *shots = lp_env("ZORV_LAUNCHER_SHOT_DIR");
  snprintf(s.shot_dir, sizeof s.shot_dir, "%s", shots ? shots : "");
  s.shot_count = 0;
  if (!s.atlas[0] || !s.atlas[1]) {
    ui_close();
    return -1;
  }
  return 0;
}

// Must run while the renderer still exists, because destroying an SDL renderer destroys its
// textures too. The window and renderer are only forgotten here, not destroyed. Pointers are
// nulled as they are released, so a second call finds nothing to free.
void ui_close() {
  for (SDL_Texture *&t : s.atlas) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
  }
  for (SDL_GameController *&p : s.pads) {
    if (p) SDL_GameControllerClose(p);
    p = nullptr;
  }
  free(s.script);
  s.script = nullptr;
  s.renderer = nullptr;
  s.window = nullptr;
  s.held_dir = 0;
  s.nhits = 0;
}

bool ui_active() { return s.renderer != nullptr && s.atlas[0] != nullptr; }

void ui_apply_fullscreen() {
  if (!s.window) return;
  if (!ui_window_manager_missing(s.window)) {
    SDL_SetWindowFullscreen(s.window, launcher.set.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  } else {
    // SDL would draw for the desktop's size into a window that kept its
    // own: the window itself is made as large as the display, or put back.
    SDL_SetWindowFullscreen(s.window, 0);
    const int display = SDL_GetWindowDisplayIndex(s.window) < 0 ? 0 : SDL_GetWindowDisplayIndex(s.window);
    SDL_Rect b;
    if (launcher.set.fullscreen && SDL_GetDisplayBounds(display, &b) == 0) {
      SDL_SetWindowPosition(s.window, b.x, b.y);
      SDL_SetWindowSize(s.window, b.w, b.h);
    } else {
      // The size is set before the position because centring is worked out from the window's
      // current size.
      SDL_SetWindowSize(s.window, 1280, 720);
      SDL_SetWindowPosition(s.window, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
    }
  }
  SDL_PumpEvents();  // the new size reaches the renderer before the next frame
}

void ui_busy_frame(const char *subtitle, const char *line) {
  if (!ui_active()) return;
  background();
  header(subtitle);
  if (line) text(face_regular, col_secondary, align_left, 72, 170, 24, line);
  present();
}

CanvasMap ui_canvas() { return CanvasMap{s.ui, s.ox, s.oy}; }

// Has to come before any other drawing of a frame, since it sets the mapping they use. On a 1920 x
// 1200 output the scale is min(1200 / 720, 1920 / 1280) = 1.5, ox is 0 and oy is (1200 - 1080) / 2
// = 60.
void background() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(s.renderer, &w, &h);
  for (int i = 0; i < 32; ++i) {
    const float t = i / 31.0f;
    set_colour(rgba((uint32_t)(10 + 10 * t), (uint32_t)(14 + 14 * t), (uint32_t)(28 + 30 * t)));
    // The two extra pixels cover what the integer division drops. At a height of 1080 the last
    // band starts at 1046 and is 33 + 2 high, reaching past the bottom; without them it would end
    // at 1079.
    SDL_FRect band{0.0f, (float)(i * h / 32), (float)w, (float)(h / 32 + 2)};
    SDL_RenderFillRectF(s.renderer, &band);
  }
  s.ui = std::fmin(h / 720.0f, w / 1280.0f);
  s.ox = (w - 1280.0f * s.ui) / 2;
  s.oy = (h - 720.0f * s.ui) / 2;
  // Each screen pass starts here, so the hit list starts again too.
  s.nhits = 0;
}

void fill(uint32_t colour, float x, float y, float w, float h) {
  set_colour(colour);
  SDL_FPoint p = to_output(x, y);
  SDL_FRect r{p.x, p.y, s.ui * w, s.ui * h};
  SDL_RenderFillRectF(s.renderer, &r);
}

void tri(int right, uint32_t colour, float x, float y) {
  const float hw = 6.5f, hh = 7.8f;
  // x is the middle of the arrow: the base lies 6.5 to one side and the tip 6.5 to the other, so
  // both directions take up the same space.
  const float base = right ? x - hw : x + hw, tip = right ? x + hw : x - hw;
  const SDL_Color c = sdl_colour(colour);
  SDL_Vertex v[3] = {{to_output(base, y - hh), c, {0, 0}}, {to_output(base, y + hh), c, {0, 0}},
                     {to_output(tip, y), c, {0, 0}}};
  SDL_RenderGeometry(s.renderer, nullptr, v, 3, nullptr, 0);
}

void disc_shape(uint32_t colour, float x) {
  const float cy = 688.0f, r = 15.0f;
  const SDL_Color c = sdl_colour(colour);
  // A fan of 24 separate triangles of 15 degrees each, all sharing the centre; no index list is
  // passed, so every triangle carries its own three corners.
  SDL_Vertex v[24 * 3];
  for (int i = 0; i < 24; ++i) {
    const float a0 = (float)(2 * M_PI * i / 24), a1 = (float)(2 * M_PI * (i + 1) / 24);
    v[3 * i] = {to_output(x, cy), c, {0, 0}};
    v[3 * i + 1] = {to_output(x + r * std::cos(a0), cy + r * std::sin(a0)), c, {0, 0}};
    v[3 * i + 2] = {to_output(x + r * std::cos(a1), cy + r * std::sin(a1)), c, {0, 0}};
  }
  SDL_RenderGeometry(s.renderer, nullptr, v, 24 * 3, nullptr, 0);
}

uint32_t next_cp(const char **str) {
  const unsigned char *p = (const unsigned char *)*str;
  uint32_t c = p[0];
  // Sequences of two and three bytes are decoded; any other byte is returned as it stands and
  // advances by one. C3 A9 gives 3 << 6 | 0x29 = 0xE9. The loop below stops at a terminator, so a
  // truncated sequence is never read past the end of the string.
  int more = c >= 0xC0 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : 0;
  for (int i = 1; i <= more; ++i)
    if (p[i] == 0) more = 0;  // cut short: the lead byte alone
  if (more == 1) c = (c & 0x1F) << 6 | (p[1] & 0x3F);
  else if (more == 2) c = ((c & 0x0F) << 12 | (p[1] & 0x3F) << 6 | (p[2] & 0x3F)) & 0xFFFF;
  *str += 1 + more;
  return c;
}

float text_w(const char *str, int face, float size) {
  // Advances are in 64ths of a pixel at a glyph size of 64, so they are summed as integers and
  // scaled once. A sum of 1280 is 20 pixels at size 64 and 7.5 at size 24.
  int64_t sum = 0;
  while (*str) sum += font_glyphs[face][glyph_index(next_cp(&str))].advance;
  return (float)sum / 64.0f * size / 64.0f;
}

void text(int face, uint32_t colour, int align, float x, float y, float size, const char *str) {
  if (!ui_active()) return;
  const float sc = size / 64.0f;
  // The choice depends on the size on the output, not on the canvas: 24 px text uses the half
  // atlas at scale 1, but the full one at scale 1.5, where it is 36 pixels high.
  const bool half = size * s.ui < half_atlas_below;
  SDL_Texture *atlas = s.atlas[half ? 1 : 0];
  // Modulation stays on the texture between calls, so both colour and alpha are set each time.
  SDL_SetTextureColorMod(atlas, colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  SDL_SetTextureAlphaMod(atlas, colour >> 24);
  if (align == align_centre) x -= text_w(str, face, size) / 2;
  else if (align == align_right) x -= text_w(str, face, size);
  const int div = half ? 2 : 1;
  while (*str) {
    const GlyphInfo &g = font_glyphs[face][glyph_index(next_cp(&str))];
    // Glyphs this narrow have nothing drawn, but the advance below still moves the pen past them.
    if (g.width > 4) {
      SDL_Rect src{g.x / div, g.y / div, g.width / div, g.height / div};
      SDL_FPoint p = to_output(x + sc * g.offset, y - 2 * sc);
      SDL_FRect dst{p.x, p.y, s.ui * sc * g.width, s.ui * sc * g.height};
      SDL_RenderCopyF(s.renderer, atlas, &src, &dst);
    }
    x += sc * g.advance / 64.0f;
  }
}

// Returns the height used, one line height for each line, blank ones included. Lines break only at
// spaces or newlines, or when the buffer is full, so a single word wider than `width` runs over
// the edge.
float text_wrap(uint32_t colour, const char *str, float x, float y, float width, float size) {
  const float line_h = 1.35f * size;
  float used = 0;
  char line[512];
  for (const char *p = str; *p;) {
    size_t n = 0, cut = 0;
    const char *q = p, *resume = nullptr;  // after the last space that may end the line
    bool broke = false;
    while (*q && *q != '\n') {
      const char *c = q;
      next_cp(&q);
      const size_t len = (size_t)(q - c);
      if (n + len > sizeof line - 1) {
        q = c;  // the line is full: this character starts the next one
        break;
      }
      memcpy(line + n, c, len);
      n += len;
      line[n] = 0;
      // The break point is remembered with the space left out of the line and skipped on the next.
      // A space at the very start does not count, as breaking there would give an empty line.
      if (*c == ' ' && n > 1) {
        cut = n - 1;
        resume = q;
      }
      if (resume && text_w(line, face_regular, size) > width) {
        line[cut] = 0;
        q = resume;
        broke = true;
        break;
      }
    }
    line[broke ? cut : n] = 0;
    if (!broke && *q == '\n') ++q;
    text(face_regular, colour, align_left, x, y + used, size, line);
    used += line_h;
    p = q;
  }
  return used;
}

namespace {

int header_game = -1;  // -1: the current game

}  // namespace

// Keeps the previous value so that these objects can nest: when the inner one ends, the outer
// one's game is named again. A game outside the table makes header fall back to the current one.
HeaderGame::HeaderGame(int game) : before(header_game) { header_game = game; }
HeaderGame::~HeaderGame() { header_game = before; }

void header(const char *subtitle) {
  const char title[] = "ZORVANEL";
  text(face_bold, col_primary, align_left, 72, 44, 54, title);
  const int game = header_game >= 0 && header_game < game_count ? header_game : launcher.set.current;
  text(face_regular, col_accent, align_left, 72 + text_w(title, face_bold, 54) + 18, 64, 30, games[game].title_upper);
  text(face_regular, col_secondary, align_left, 74, 108, 21, subtitle);
}

void fit_text(const char *str, int face, float size, float room, char *out, size_t out_size) {
  std::string base = str, shown = str;
  while (base.size() > 4 && text_w(shown.c_str(), face, size) > room) {
    // Whole characters are taken from the text without its dots, so no UTF-8 sequence is split and
    // the dots are added afresh each round.
    base.resize(base.size() - last_char_len(base.data(), base.size()));
    shown = base + "...";
  }
  snprintf(out, out_size, "%s", shown.c_str());
}

void value_fit(const char *label, const char *value, char *out, size_t out_size) {
  // The label is measured in bold even when the row draws it in the regular face, so selecting a
  // row does not move the cut. A label 200 pixels wide leaves 482 for the value.
  fit_text(value, face_regular, 23, 682 - text_w(label, face_bold, 24), out, out_size);
}

void row_highlight(float y) {
  fill(col_selection, 64, y - 6, 800, 42);
  fill(col_accent, 64, y - 6, 5, 42);
}

void value_row_in(int id, bool selected, const char *label, uint32_t label_colour, float y, const char *value,
                  uint32_t value_colour, bool arrows) {
  if (selected) row_highlight(y);
  text(selected ? face_bold : face_regular, label_colour, align_left, 90, y, 24, label);
  char shown[1100];
  value_fit(label, value, shown, sizeof shown);
  if (arrows) {
    const uint32_t arrow = selected ? col_accent : col_dim;
    text(face_regular, value_colour, align_right, 792, y + 1, 23, shown);
    tri(0, arrow, 792 - text_w(shown, face_regular, 23) - 22, y + 17);
    tri(1, arrow, 816, y + 17);
  } else {
    text(face_regular, value_colour, align_right, 820, y + 1, 23, shown);
  }
  hit(id, 64, y - 6, 800, 42);
}

void value_row(int row, bool selected, const char *label, float y, const char *value, bool enabled) {
  uint32_t label_c = col_dim, value_c = col_dim;
  if (enabled) {
    label_c = selected ? col_primary : col_secondary;
    value_c = col_primary;
    // Rows 7 and 8 show entries 0 and 1 of disc_err; a non-empty message there recolours the
    // value. A disabled row stays dim whatever the message.
    if ((row == 7 || row == 8) && launcher.disc_err[row - 7][0]) value_c = row == 7 ? col_error : col_warning;
  }
  value_row_in(row, selected, label, label_c, y, value, value_c, enabled && row != 6 && row != 7 && row != 8);
}

void list_row(int id, bool selected, float y, const char *str, uint32_t colour) {
  if (selected) row_highlight(y);
  const int face = selected ? face_bold : face_regular;
  char shown[1100];
  fit_text(str, face, 24, 760, shown, sizeof shown);
  text(face, colour, align_left, 90, y, 24, shown);
  hit(id, 64, y - 6, 800, 42);
}

void button(int id, float x, float y, float w, float h, float size, const char *label, bool selected, int look) {
  uint32_t fill_c = col_panel, label_c = col_primary;
  int face = face_bold;
  // A disabled button changes only its colours. It is still added to the hit list below, so a
  // click on it reaches the screen like any other.
  if (look == look_disabled) {
    if (selected) fill_c = col_disabled_button;
    label_c = col_dim;
  } else if (look == look_destructive) {
    if (selected) fill_c = col_destructive;
    else face = face_regular;
  } else if (selected) {
    fill_c = col_accent;
    label_c = col_dark_card;
  }
  fill(fill_c, x, y, w, h);
  // Places the top of the text: with a height of 42 and size 24 it is 30 - 24 = 6 below the
  // button's top, the same inset as in a row highlight.
  text(face, label_c, align_centre, x + w / 2, y + (h + 18) / 2 - size, size, label);
  hit(id, x, y, w, h);
}

void footer(const char *confirm, const char *back, const char *start) {
  fill(col_chip, 0, 656, 1280, 1);
  struct Hint {
    const char *label, *key, *letter;
    uint32_t colour;
    bool chip_always;
  };
  const Hint hints[3] = {{start, "Start", nullptr, 0, true},
                         {back, "Esc", "B", col_error, false},
                         {confirm, "Enter", "A", col_good, false}};
  // The hints are laid out from the right edge leftwards, so the first in the array stands
  // furthest right. Each one moves the cursor past its label, its symbol and a gap of 34.
  float cursor = 1220;
  for (const Hint &h : hints) {
    if (!h.label || (h.chip_always && !s.using_pad)) continue;
    text(face_regular, col_secondary, align_right, cursor, 674, 22, h.label);
    cursor -= text_w(h.label, face_regular, 22) + 12;
    if (s.using_pad && !h.chip_always) {
      disc_shape(h.colour, cursor - 15);
      text(face_bold, col_dark_glyph, align_centre, cursor - 15, 677, 21, h.letter);
      cursor -= 30 + 34;
    } else {
      const float w = text_w(h.key, face_bold, 19) + 18;
      fill(col_chip, cursor - w, 673, w, 30);
      text(face_bold, col_primary, align_centre, cursor - w / 2, 676, 19, h.key);
      cursor -= w + 34;
    }
  }
}

void fmt_size(uint64_t bytes, char *buf, size_t size) {
  if (bytes >= 1000000000ull) snprintf(buf, size, "%.1f GB", bytes / 1e9);
  else if (bytes >= 1000000ull) snprintf(buf, size, "%.0f MB", bytes / 1e6);
  else snprintf(buf, size, "%.0f KB", bytes / 1000.0 + 0.5);
}

void hit(int id, float x, float y, float w, float h) {
  // Once the list is full, further areas are drawn but do not react to the mouse.
  if (s.nhits >= hits_max) return;
  SDL_FPoint p = to_output(x, y);
  s.hits[s.nhits++] = HitRect{p.x, p.y, s.ui * w, s.ui * h, id};
}

int hit_at(float x, float y, int *zone) {
  for (int i = 0; i < s.nhits; ++i) {
    const HitRect &r = s.hits[i];
    // Right and bottom edges do not belong to the rectangle, so a point on the border of two
    // touching areas matches just one.
    if (x < r.x || y < r.y || x >= r.x + r.w || y >= r.y + r.h) continue;
    const float f = (x - r.x) / r.w;
    // For a row from canvas x 64 to 864 the zones change at 560 and 712.
    if (zone) *zone = f < 0.62f ? 0 : f < 0.81f ? -1 : 1;
    return r.id;
  }
  if (zone) *zone = -1;
  return -1;
}

void present() {
  if (!s.renderer) return;
  // The picture is read before SDL_RenderPresent, after which the back buffer's contents are no
  // longer defined. The counter moves on only after a successful save, so the numbering has no
  // gaps.
  if (s.shot_dir[0]) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(s.renderer, &w, &h);
    SDL_Surface *shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    char path[1100];
    snprintf(path, sizeof path, "%s/launcher-%04d.bmp", s.shot_dir, s.shot_count);
    if (shot && SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
        SDL_SaveBMP(shot, path) == 0)
      ++s.shot_count;
    if (shot) SDL_FreeSurface(shot);
  }
  SDL_RenderPresent(s.renderer);
}
