// The second program's audio output held for one test: offline (no thread,
// no device: a caller of the sound module runs it itself, as the module
// host's tests expect), or started stepped on a clock and a device queue
// the test moves itself.
#pragma once
#include <time.h>

#include <vector>

#include "platform/ph2/audio.h"
#include "support/env_scope.h"

namespace zt {

class Ph2AudioOffline {
 public:
  Ph2AudioOffline() {
    pc_ph2_audio_reset();
    EnvScope offline("ZORV_PC_AUDIO_OFFLINE", "1");
    pc_ph2_audio_start();
  }
  ~Ph2AudioOffline() { pc_ph2_audio_reset(); }
  Ph2AudioOffline(const Ph2AudioOffline &) = delete;
  Ph2AudioOffline &operator=(const Ph2AudioOffline &) = delete;
};

// The output started without its thread: each turn() is one turn of the
// audio thread's loop, on a clock that moves only when the test says and,
// with a fake device, a queue that holds what the test sets.
class Ph2AudioStepped {
 public:
  explicit Ph2AudioStepped(bool fake_device = false) {
    pc_ph2_audio_reset();
    me() = this;
    const Ph2AudioTestRig rig = {now, fake_device ? queued_bytes : nullptr, queued};
    pc_ph2_audio_rig_for_tests(&rig);
    pc_ph2_audio_start_stepped_for_tests();
  }
  ~Ph2AudioStepped() {
    pc_ph2_audio_reset();
    pc_ph2_audio_rig_for_tests(nullptr);
    me() = nullptr;
  }
  Ph2AudioStepped(const Ph2AudioStepped &) = delete;
  Ph2AudioStepped &operator=(const Ph2AudioStepped &) = delete;

  s32 turn() { return pc_ph2_audio_turn_for_tests(); }
  void advance_ns(long long ns) { ns_ += ns; }
  void set_queued(u32 bytes) { queued_ = bytes; }
  // Every frame handed to the device (or that would have been), interleaved,
  // while keep_frames holds.
  std::vector<s16> out;
  bool keep_frames = true;

 private:
  static Ph2AudioStepped *&me() {
    static Ph2AudioStepped *p = nullptr;
    return p;
  }
  static void now(timespec *t) {
    const long long ns = me()->ns_;
    t->tv_sec = (time_t)(ns / 1000000000);
    t->tv_nsec = (long)(ns % 1000000000);
  }
  static u32 queued_bytes() { return me()->queued_; }
  static void queued(const s16 *frames, s32 n) {
    if (me()->keep_frames) me()->out.insert(me()->out.end(), frames, frames + 2 * n);
  }

  long long ns_ = 1000000000000LL;
  u32 queued_ = 0;
};

}  // namespace zt
