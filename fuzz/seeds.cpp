// Writes each fuzz target's seed corpus from the tests' own fixtures:
//   zorv_fuzz_seeds OUTDIR   ->  OUTDIR/<target>/<seed>
// Built and run with the tests (the regression run of each target replays
// these), and by scripts/fuzz.sh before fuzzing.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/memory.h"
#include "platform/gs/gif.h"
#include "platform/gs/gif_queue.h"
#include "platform/gs/gif_record.h"
#include "platform/gs/gs.h"
#include "platform/gs/gs_mem.h"
#include "platform/gs/gs_record_internal.h"
#include "platform/gs/gs_regs.h"
#include "platform/gs/soft/soft.h"
#include "platform/device/vif1.h"
#include "support/arx_encoder.h"
#include "support/gif_packet.h"
#include "support/iso.h"
#include "platform/gs/gif_tag.h"

namespace {

std::string out_dir;
int failures;

void put(const char *target, const char *name, const std::string &bytes) {
  const std::string dir = out_dir + "/" + target;
  mkdir(dir.c_str(), 0755);
  std::ofstream o(dir + "/" + name, std::ios::binary);
  o.write(bytes.data(), (std::streamsize)bytes.size());
  if (!o) {
    fprintf(stderr, "zorv_fuzz_seeds: cannot write %s/%s\n", dir.c_str(), name);
    ++failures;
  }
}

std::string file_bytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void iso_seeds() {
  const std::vector<zt::IsoFile> files = {{"SYSTEM.CNF", "BOOT2 = cdrom0:\\SLUS_971.03;1\r\nVER = 1.00\r\n", ""},
                                          {"IOP/SIO2MAN.IRX", zt::pattern(3000, 1), ""},
                                          {"DATA/FILE.BIN", zt::pattern(5000, 2), ""},
                                          {"ZORVANEL.00", zt::pattern(2048, 3), ""}};
  const std::string one = zt::iso_image(files);
  if (!one.empty()) put("iso", "single_layer.iso", file_bytes(one));
  zt::DualLayerImage dual = zt::dual_layer_image(files, {{"ZORVANEL.00", zt::pattern(4096, 4), ""}});
  if (!dual.path.empty()) put("iso", "dual_layer.iso", file_bytes(dual.path));
  if (one.empty() || dual.path.empty()) ++failures;
}

// A recording made by the recorder itself: a few frames of packets, without
// the GS memory (the fuzz target lays that in).
void gif_seeds() {
  gif_threaded = 0;
  nworkers = 0;
  gs_soft_init();
  gs_regs_reset();
  gs_record_reset_state();
  const std::string path = out_dir + "/recording.tmp";
  gs_record_start(path.c_str(), 3);
  gs_record_frame(1);
  zt::GifPacket p;
  p.tag(1, false, zt::GIF_PACKED, 1, 0xE)
      .add(zt::ad(GS_REG_FRAME_1, 0x000A0000))
      .tag(3, true, zt::GIF_PACKED, 2, 0x41, true, 3)  // RGBAQ, XYZF2; a triangle
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8000, 0x8000, 0, 0, false))
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8800, 0x8000, 0, 0, false))
      .add({0x80402010, 0x3F800000})
      .add(zt::packed_xyzf2(0x8000, 0x8800, 0, 0, false));
  for (u32 f = 2; f <= 4; ++f) {
    gif_transfer_now(1, p.q.data(), (u32)p.q.size());
    gs_record_frame(f);
  }
  gs_record_reset_state();
  std::string rec = file_bytes(path);
  remove(path.c_str());
  if (rec.size() < 12 + GS_MEM_BYTES) {
    fprintf(stderr, "zorv_fuzz_seeds: the recording holds %zu bytes\n", rec.size());
    ++failures;
    return;
  }
  put("gif_replay", "three_frames.rec", rec.substr(0, 12) + rec.substr(12 + GS_MEM_BYTES));
}

void pad_seeds() {
  put("autopad", "two_presses", "570:CIRCLE/120,600:START+CROSS");
  put("autopad", "sticks", "0:LSLEFT+UP/2,10:R1+L2+SQUARE+TRIANGLE/0,12:select");
  put("autopad", "bad", "x:CIRCLE,5:,:/,99999999999:START/99999999999");
  put("control", "commands",
      "CIRCLE+R1/2\nshot first\nrecord rec 4\nevent 12\nfight\ngameover\ntrace 5\ntrace\nSTART\n");
  put("control", "refused", "shot ../x\nrecord a/b 3\nrecord x -1\nshot \n\n\nLSUP/99999999999\n");
}

void card_seeds() {
  put("memcard_names", "save_file", std::string("\0BASLUS-00000/BASLUS-00000", 26));
  put("memcard_names", "listing", std::string("\1BASLUS-*", 9));
  put("memcard_names", "climbs", std::string("\0/../x/../../y", 14));
  put("memcard_names", "nested", std::string("\0a/b/./c//d", 11));
  put("mod_options", "taken", std::string("M\2\1\0\1\0\1\0\1", 9));
  put("mod_options", "bad_difficulty", std::string("M\7\1\0\1\0\1\0\1", 9));
  put("mod_options", "short", "M\1");
}

// The tests' VIF1 chains: unpacks of each kind, DIRECT to the GIF, MPG.
void vif_seeds() {
  std::vector<u32> w = {
      0x01000404,                                   // STCYCL 4 4
      0x05000000,                                   // STMOD 0
      0x20000000, 0xFFFF0000,                       // STMASK
      0x30000000, 1, 2, 3, 4,                       // STROW
      0x6C020010, 1, 2, 3, 4, 5, 6, 7, 8,           // UNPACK V4-32, 2 at 16
      0x65040020, 0x00010002, 0x00030004,           // UNPACK S-16 unsigned... (V2-16, 4)
      0x4A010008, 0x000002FF, 0x8000033C,           // MPG 1 instruction at 8
      0x50000002,                                   // DIRECT 2
      0x00008001, 0x10000000, 0x0000000E, 0,        // tag: 1 loop, A+D, EOP
      0x000A0000, 0, 0x4C, 0,                       // FRAME_1
      0x07001234,                                   // MARK
      0x10000000, 0x11000000, 0x13000000,           // FLUSHE, FLUSH, FLUSHA
  };
  std::string s((const char *)w.data(), w.size() * 4);
  put("vif1", "commands", s);
  std::vector<u32> cut = {0x6C040000, 1, 2};  // an UNPACK whose data stop short
  put("vif1", "cut_short", std::string((const char *)cut.data(), cut.size() * 4));
}

// Capacity byte, then the stream: packed text, a pattern, a cut stream.
void arx_seeds() {
  const std::string text = zt::pattern(6000, 9) + std::string(3000, 'a');
  const std::string packed = zt::arx_encode(text);
  put("arx", "packed", std::string(1, '\x20') + packed);
  put("arx", "small_room", std::string(1, '\x01') + packed);
  put("arx", "cut", std::string(1, '\x20') + packed.substr(0, packed.size() / 2));
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: zorv_fuzz_seeds OUTDIR\n");
    return 2;
  }
  out_dir = argv[1];
  mkdir(out_dir.c_str(), 0755);
  pc_memory_init();
  iso_seeds();
  gif_seeds();
  pad_seeds();
  card_seeds();
  vif_seeds();
  arx_seeds();
  return failures ? 1 : 0;
}
