/*
 * Turns a draw state into the Pipe that soft_shade reads, working out page widths, block tables
 * and masks once per primitive. The palette is linked by pointer, so soft_clut_load must run
 * before the setup, and a later load into the same palette shows through.
 */
#include "platform/gs/soft/pipeline.h"

namespace {

bool psm_is_4or8(u32 psm) { return psm == PSMT8 || psm == PSMT4; }

}  // namespace

void soft_pipe_setup(Pipe *p, const GsDrawState *d) {
  p->tme = d->tme;
  p->fge = d->fge;
  p->abe = d->abe;
  p->pabe = d->pabe;
  p->colclamp = d->colclamp;
  p->scax0 = d->scax0;
  p->scax1 = d->scax1;
  p->scay0 = d->scay0;
  p->scay1 = d->scay1;

  p->fbp = d->fbp;
  p->fpsm = d->fpsm;
  p->fbmsk = d->fbmsk;
  p->fpw = psm_is_4or8(d->fpsm) ? gs_pw8(d->fbw) : gs_pw(d->fbw);
  p->fblk = gs_blk_for(d->fpsm);

  p->zte = d->zte;
  p->ztst = d->ztst;
  p->zbp = d->zbp;
  p->zpsm = d->zpsm;
  p->zpw = gs_pw(d->fbw);  // the Z buffer has the frame's width
  p->zblk = gs_blk_for(d->zpsm);
  // soft_depth clamps to this mask: depth 0x12345 becomes 0xFFFF in a 16-bit buffer.
  p->zmask = d->zpsm == PSMZ24 ? 0xFFFFFFu : (d->zpsm == PSMZ16 || d->zpsm == PSMZ16S) ? 0xFFFFu : 0xFFFFFFFFu;
  p->zwrite = d->zte && !d->zmsk;

  p->ate = d->ate;
  p->atst = d->atst;
  p->aref = d->aref;
  p->afail = d->afail;
  p->date = d->date;
  p->datm = d->datm;
  p->keep_dst_alpha = d->ate && d->afail == 3 && d->atst != 1;
  // When this is 0, soft_px skips the frame read and passes 0 as the stored value.
  p->need_dst = d->date || d->abe || p->keep_dst_alpha;

  p->a_a = d->alpha_a;
  p->a_b = d->alpha_b;
  p->a_c = d->alpha_c;
  p->a_d = d->alpha_d;
  p->fix = d->alpha_fix;
  // Bit 7 is ORed into the stored alpha: 0x23 becomes 0xA3.
  p->fba = (u32)(d->ctx_regs[GS_FBA] & 1) << 7;
  p->fogcol = (u32)d->fogcol;

  p->tfx = d->tfx;
  p->tcc = d->tcc;
  p->tbp0 = d->tbp0;
  p->tpsm = d->tpsm;
  p->tpw = psm_is_4or8(d->tpsm) ? gs_pw8(d->tbw) : gs_pw(d->tbw);
  p->tblk = gs_blk_for(d->tpsm);
  p->csa16 = d->csa * 16;
  p->ta0 = d->ta0;
  p->ta1 = d->ta1;
  p->aem = d->aem;
  const GsPalette &pal = soft_palette();
  p->pal = pal.entry;
  p->pal16 = pal.is16;
  p->tw = d->tw;
  p->th = d->th;
  p->wms = d->wms;
  p->wmt = d->wmt;
  p->minu = d->minu;
  p->maxu = d->maxu;
  p->minv = d->minv;
  p->maxv = d->maxv;
  p->mmag = d->mmag;
  p->twf = d->twf;
  p->thf = d->thf;
  p->fbk = soft_fbk_on;
}
