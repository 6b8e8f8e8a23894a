/*
 * Walks a DMA chain tag by tag and decodes it in three ways: as a list of VIF events, as the words
 * sent to the GIF, and as image transfers. Each walk accepts CNT, REF and END tags, stops at
 * another kind of tag, and cuts a block that would run past the end pointer. vif_gs_list then
 * takes one upload from the event list and reads it as register writes.
 */
#include "support/vif_chain.h"

namespace zt {

std::vector<VifEvent> vif_chain_events(const u32 *start, const u32 *end) {
  std::vector<VifEvent> out;
  // The VIF stream of the chain's own words; REFs as markers in between.
  std::vector<u32> vif;
  std::vector<bool> by_ref;  // a REF's own code: its data lie in the referenced block
  // The place is an index into vif taken after the REF's own two codes, so its marker is listed
  // behind them.
  std::vector<std::pair<size_t, VifEvent>> refs;  // at which VIF word each REF comes
  for (const u32 *t = start; t + 4 <= end;) {
    const u32 id = (t[0] >> 28) & 7, qwc = t[0] & 0xFFFF;
    vif.push_back(t[2]);
    vif.push_back(t[3]);
    // resize fills just the new elements, here the tag's two codes, and leaves the earlier marks
    // alone.
    by_ref.resize(vif.size(), id == 3);
    if (id == 1 || id == 7) {  // CNT, END: the data follow
      const u32 *data = t + 4, *stop = data + 4 * qwc;
      if (stop > end) stop = end;
      vif.insert(vif.end(), data, stop);
      by_ref.resize(vif.size(), false);
      if (id == 7) break;
      t = stop;
    } else if (id == 3) {
      refs.push_back({vif.size(), VifEvent{VifEvent::REF, 0, t[1], qwc, {}}});
      t += 4;
    } else {
      break;
    }
  }
  size_t r = 0;
  // The loop runs once more at j == vif.size(), so a REF that ends the chain is still listed.
  for (size_t j = 0; j <= vif.size(); ) {
    while (r < refs.size() && refs[r].first <= j) out.push_back(refs[r++].second);
    if (j == vif.size()) break;
    const bool external = j < by_ref.size() && by_ref[j];
    const u32 c = vif[j++], cmd = (c >> 24) & 0x7F, num = (c >> 16) & 0xFF, imm = c & 0xFFFF;
    // The words after such a code belong to the next tag, so none are consumed as its data.
    if (external) {
      out.push_back(VifEvent{cmd >= 0x60 ? VifEvent::UPLOAD : VifEvent::CODE, c, cmd >= 0x60 ? (imm & 0x3FF) : 0,
                             cmd >= 0x60 ? (num ? num : 256) : 0, {}});
      continue;
    }
    if (cmd >= 0x60) {
      // A count of 0 stands for 256 quadwords; a count of 2 takes the next 8 words.
      const u32 n = num ? num : 256;
      VifEvent e{VifEvent::UPLOAD, c, imm & 0x3FF, n, {}};
      for (u32 k = 0; k < 4 * n && j < vif.size(); ++k) e.data.push_back(vif[j++]);
      out.push_back(e);
      continue;
    }
    out.push_back(VifEvent{VifEvent::CODE, c, 0, 0, {}});
    // These codes carry operands, which must be stepped over or they would be read as codes.
    if (cmd == 0x50 || cmd == 0x51)
      j += 4 * (size_t)(imm ? imm : 65536);
    else if (cmd == 0x4A)
      j += 2 * (size_t)(num ? num : 256);
    else if (cmd == 0x20)
      j += 1;
    else if (cmd == 0x30 || cmd == 0x31)
      j += 4;
  }
  return out;
}

std::vector<std::pair<u32, u64>> vif_gs_list(const VifEvent &e) {
  std::vector<std::pair<u32, u64>> pairs;
  // Word 2 of the GIF tag must name A+D as its one register, 0xE.
  if (e.kind != VifEvent::UPLOAD || e.data.size() < 4 || e.data[2] != 0xE) return pairs;
  const u32 n = e.data[0] & 0x7FFF;
  // The tag takes one quadword itself, so two pairs need 12 words; a shorter upload gives an empty
  // list.
  if (4 * (size_t)(n + 1) > e.data.size()) return pairs;
  for (u32 i = 0; i < n; ++i) {
    const u32 *q = &e.data[4 * (i + 1)];
    pairs.push_back({q[2], (u64)q[1] << 32 | q[0]});
  }
  return pairs;
}

}  // namespace zt

namespace zt {

std::vector<u32> vif_chain_direct(const u32 *start, const u32 *end, bool follow_refs) {
  std::vector<u32> out;
  for (const u32 *t = start; t + 4 <= end;) {
    const u32 id = (t[0] >> 28) & 7, qwc = t[0] & 0xFFFF;
    if (id == 3) {  // REF: its codes act on the data it points at
      // The tag's second code decides, being the last one before the referenced data.
      const u32 cmd = (t[3] >> 24) & 0x7F;
      if (follow_refs && (cmd == 0x50 || cmd == 0x51)) {
        // The console address is used directly as a host pointer, so the block must be readable at
        // that 32-bit address.
        const u32 *data = (const u32 *)(uintptr_t)t[1];
        out.insert(out.end(), data, data + 4 * (size_t)qwc);
      }
      t += 4;
      continue;
    }
    if (id != 1 && id != 7) break;
    // The tag's two codes, then its data.
    std::vector<u32> vif{t[2], t[3]};
    const u32 *data = t + 4, *stop = data + 4 * qwc;
    if (stop > end) stop = end;
    vif.insert(vif.end(), data, stop);
    for (size_t j = 0; j < vif.size();) {
      const u32 c = vif[j++], cmd = (c >> 24) & 0x7F, num = (c >> 16) & 0xFF, imm = c & 0xFFFF;
      size_t skip = 0;
      if (cmd >= 0x60) {
        skip = 4 * (size_t)(num ? num : 256);
      } else if (cmd == 0x50 || cmd == 0x51) {
        skip = 4 * (size_t)(imm ? imm : 65536);
        // Copying stops at the end of this tag's data, even if the code asks for more.
        for (size_t k = 0; k < skip && j + k < vif.size(); ++k) out.push_back(vif[j + k]);
      } else if (cmd == 0x4A) {
        skip = 2 * (size_t)(num ? num : 256);
      } else if (cmd == 0x20) {
        skip = 1;
      } else if (cmd == 0x30 || cmd == 0x31) {
        skip = 4;
      }
      j += skip;
    }
    if (id == 7) break;
    t = stop;
  }
  return out;
}

}  // namespace zt

namespace zt {

std::vector<ImageUpload> vif_image_uploads(const u32 *start, const u32 *end) {
  std::vector<ImageUpload> out;
  // The values persist between transfers, so a later one that resends just TRXPOS keeps the
  // earlier BITBLTBUF and TRXREG.
  u64 regs[4] = {};  // BITBLTBUF, TRXPOS, TRXREG as last sent
  bool open = false;
  for (const u32 *t = start; t + 4 <= end;) {
    const u32 id = (t[0] >> 28) & 7, qwc = t[0] & 0xFFFF;
    if (id == 3) {  // REF: pixels of the open transfer
      if (open && !out.empty()) {
        ImageUpload &u = out.back();
        // The first piece sets the address and later ones add their size: 0x100 and 0x80 quadwords
        // give 0x180.
        if (u.qwc == 0) u.addr = t[1];
        u.qwc += qwc;
      }
      t += 4;
      continue;
    }
    if (id != 1 && id != 7) break;
    const u32 *data = t + 4, *stop = data + 4 * qwc;
    if (stop > end) stop = end;
    // A+D quadwords: value in words 0-1, register in word 2.
    for (const u32 *q = data; q + 4 <= stop; q += 4) {
      const u64 v = (u64)q[1] << 32 | q[0];
      if (q[3] != 0) continue;
      // Registers 0x50 to 0x52 map to slots 0 to 2. Writing 0x53 takes a snapshot of them, so they
      // must come before it.
      if (q[2] >= 0x50 && q[2] <= 0x52) regs[q[2] - 0x50] = v;
      if (q[2] == 0x53) {
        out.push_back(ImageUpload{regs[0], regs[1], regs[2], 0, 0});
        open = true;
      }
    }
    if (id == 7) break;
    t = stop;
  }
  return out;
}

}  // namespace zt
