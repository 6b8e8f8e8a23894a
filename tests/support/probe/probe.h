// The probe program's commands: each area keeps its own in a file of its
// own and registers them by name; main() runs the one named on the command
// line (argv[1]; its arguments follow).
#pragma once

namespace probe {

using command_fn = int (*)(int argc, char **argv);

struct Registrar {
  Registrar(const char *name, command_fn fn);
};

// The platform with the device thread presenting: memory windows, device
// thread, core, GS (probe_io.cpp).
void start_presenting(void);
// Waits for n vertical blanks.
void wait_vsyncs(unsigned n);

}  // namespace probe

#define PROBE_CONCAT2(a, b) a##b
#define PROBE_CONCAT(a, b) PROBE_CONCAT2(a, b)
#define PROBE_COMMAND(name, fn) static const probe::Registrar PROBE_CONCAT(probe_reg_, __LINE__)(name, fn)
