// Probe commands of the sound output.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/kernel/iop.h"
#include "platform/kernel/kernel.h"
#include "platform/sound/driver/tsd.h"
#include "platform/sound/sound.h"
#include "platform/sound/spu2.h"
#include "platform/sound/spu2_internal.h"
#include "support/probe/probe.h"
#include "support/rtsd_ee.h"
#include "support/sound_fixture.h"

namespace {

int cmd_audio_open(int, char **) {
  // Opens the output twice, as the IOP thread and then a test would; prints
  // whether a device is open.
  pc_core_init();
  pc_spu2_open();
  u32 first = spu2_output_device_for_tests();
  pc_spu2_open();
  printf("device=%d same=%d\n", first ? 1 : 0, first == spu2_output_device_for_tests() ? 1 : 0);
  return 0;
}
PROBE_COMMAND("audio-open", cmd_audio_open);

constexpr size_t SOUND_FILE_MAX = 16 << 20;

bool write_bytes(const std::string &path, const std::vector<uint8_t> &b) {
  FILE *f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = fwrite(b.data(), 1, b.size(), f) == b.size();
  return fclose(f) == 0 && ok;
}

bool read_bytes(const char *path, std::vector<uint8_t> &out) {
  FILE *f = fopen(path, "rb");
  if (!f) return false;
  out.clear();
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, f)) > 0 && out.size() <= SOUND_FILE_MAX) out.insert(out.end(), chunk, chunk + n);
  fclose(f);
  return out.size() <= SOUND_FILE_MAX;
}

int cmd_sound_fixtures(int argc, char **argv) {
  // Writes the generated bank, sequence and effect file into DIR.
  if (argc < 3) {
    fprintf(stderr, "usage: sound-fixtures DIR\n");
    return 2;
  }
  const std::string dir = argv[2];
  const bool ok = write_bytes(dir + "/fixture.swd", zt::sound_fixture_bank()) &&
                  write_bytes(dir + "/fixture.smd", zt::sound_fixture_sequence()) &&
                  write_bytes(dir + "/fixture.sed", zt::sound_fixture_effects());
  if (!ok) {
    fprintf(stderr, "sound-fixtures: cannot write into %s\n", dir.c_str());
    return 1;
  }
  printf("fixture.swd fixture.smd fixture.sed\n");
  return 0;
}
PROBE_COMMAND("sound-fixtures", cmd_sound_fixtures);

// The bank in pieces of at most 64 KiB as the client sends them, each after
// the driver took the one before (callback 37).
bool send_bank(const std::vector<uint8_t> &bank) {
  for (size_t at = 0, n = 0; at < bank.size(); at += n) {
    n = bank.size() - at < RTSD_PAYLOAD ? bank.size() - at : RTSD_PAYLOAD;
    size_t answers = 0;
    for (const zt::RtsdSeen &s : zt::rtsd_ee_seen()) answers += s.fno == RTSD_CB_WAVE;
    const RtsdFuncPacket r = zt::rtsd_ee_call(at ? 33 : 32, zt::rtsd_head(0, 0), bank.data() + at, (u32)n);
    if (r.result < 0) return false;
    for (int i = 0; i < 500; ++i) {
      size_t now = 0;
      for (const zt::RtsdSeen &s : zt::rtsd_ee_seen()) now += s.fno == RTSD_CB_WAVE;
      if (now > answers) break;
      zt::rtsd_ee_wait(zt::rtsd_ee_seen().size() + 1, 10);
    }
  }
  return true;
}

int cmd_sound_play(int argc, char **argv) {
  // Binds 0x900 with the driver's own module start, starts the driver,
  // sets the output mode, sends a bank, a sequence and an effect file as the
  // client does, starts the sequence and the first effect (unless the
  // effect file is "-"), and lets them play SECONDS.
  if (argc != 3 && argc != 5 && argc != 6) {
    fprintf(stderr, "usage: sound-play SECONDS [BANK SEQ [SED|-]]\n");
    return 2;
  }
  const int seconds = atoi(argv[2]);
  std::vector<uint8_t> bank = zt::sound_fixture_bank(), seq = zt::sound_fixture_sequence(),
                       sed = zt::sound_fixture_effects();
  if (argc >= 5 && (!read_bytes(argv[3], bank) || !read_bytes(argv[4], seq))) {
    fprintf(stderr, "sound-play: cannot read %s or %s\n", argv[3], argv[4]);
    return 1;
  }
  const bool effects = !(argc == 6 && !strcmp(argv[5], "-"));
  if (argc == 6 && effects && !read_bytes(argv[5], sed)) {
    fprintf(stderr, "sound-play: cannot read %s\n", argv[5]);
    return 1;
  }
  pc_core_init();
  pc_kernel_init();
  pc_sound_init();
  iop_set_module_start(tsd_module_start);
  if (!zt::rtsd_ee_attach() || !zt::rtsd_ee_init()) {
    fprintf(stderr, "sound-play: the driver did not start\n");
    return 1;
  }
  // Stereo, as the game's menu defaults send it: the output mode also sets
  // the volume at which the second core mixes in the first one's voices.
  zt::rtsd_ee_call(16, zt::rtsd_head(1));
  if (!send_bank(bank)) fprintf(stderr, "sound-play: the bank was refused\n");
  const RtsdFuncPacket s = zt::rtsd_ee_call(48, zt::rtsd_head(0, 127, 0), seq.data(), (u32)seq.size());
  RtsdFuncPacket e{};
  e.result = -1;
  if (effects) e = zt::rtsd_ee_call(96, zt::rtsd_head(), sed.data(), (u32)sed.size());
  if (e.result >= 0) zt::rtsd_ee_call(112, zt::rtsd_head((u32)e.result << 16, 1));
  printf("sequence=%d effects=%d\n", s.result, e.result);
  fflush(stdout);
  for (int i = 0; i < seconds * 100; ++i) usleep(10000);
  return 0;
}
PROBE_COMMAND("sound-play", cmd_sound_play);

}  // namespace
