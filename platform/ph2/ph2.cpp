#include "platform/ph2/ph2.h"

#include "platform/core/program.h"
#include "platform/ph2/disc.h"

PC_OVL_SECTIONS(01);
PC_OVL_SECTIONS(02);

namespace {

const PcOvl overlay_slots[PC_OVL_COUNT] = {
    PC_OVL_SLOT(1, 01), PC_OVL_SLOT(2, 02), PC_OVL_EMPTY_SLOT(10), PC_OVL_EMPTY_SLOT(11), PC_OVL_EMPTY_SLOT(12),
};

}  // namespace

void pc_ph2_init(void) {
  pc_variant.ee_ram_mirror = true;
  pc_variant.ovl_slots = overlay_slots;
  pc_variant.gl_dirty_pages = true;
  pc_variant.two_discs = true;
  pc_variant.disc_name = pc_ph2_disc_name;
  pc_variant.hd_ignore_list = true;
  pc_variant.ws_prim_rules = true;
}
