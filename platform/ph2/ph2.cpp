#include "platform/ph2/ph2.h"

#include "platform/core/program.h"
#include "platform/gs/gl/gl.h"
#include "platform/io/autosave.h"
#include "platform/movie/movie.h"
#include "platform/ph2/disc.h"
#include "platform/ph2/intc.h"

PC_OVL_SECTIONS(01);
PC_OVL_SECTIONS(02);

namespace {

const PcOvl overlay_slots[PC_OVL_COUNT] = {
    PC_OVL_SLOT(1, 01), PC_OVL_SLOT(2, 02), PC_OVL_EMPTY_SLOT(10), PC_OVL_EMPTY_SLOT(11), PC_OVL_EMPTY_SLOT(12),
};

const char *const autosave_icons[] = {"icon.sys", "system.ico", "copy.ico", "delete.ico"};
const PcAutosaveLayout autosave_layout = {"autosaves/ph2", "BASLUS-97205Zorv2", 1, autosave_icons, 4, 964};

}  // namespace

// Pad-glyph codes 3 (confirm) and 4 (back); which buttons codes 1 and 2
// show is the button texture's, so they stay drawn from it.
const PcIconButton pc_ph2_icon_buttons[] = {{3, 0}, {4, 1}, {-1, 0}};

void pc_ph2_init(void) {
  pc_variant.ee_ram_mirror = true;
  pc_variant.ovl_slots = overlay_slots;
  pc_variant.gl_dirty_pages = true;
  pc_variant.two_discs = true;
  pc_variant.disc_name = pc_ph2_disc_name;
  pc_variant.hd_ignore_list = true;
  pc_variant.ws_prim_rules = true;
  pc_variant.autosave = &autosave_layout;
  pc_variant.no_theatre = true;
  pc_variant.control_without_battles = true;
  pc_variant.button_word_only = true;
  pc_variant.vu1_game2_table = true;
  pc_variant.tex_page_box = true;
  pc_variant.readout_keeps_upload = true;
  pc_variant.game = 2;
  pc_variant.icon_buttons = pc_ph2_icon_buttons;
}

void pc_ph2_start(void) {
  pc_ph2_intc_init();
  pc_movie_init();
  // Movies reach the screen through both presenters, the GPU's too.
  gsgl_present_set_movie(pc_movie_take);
}
