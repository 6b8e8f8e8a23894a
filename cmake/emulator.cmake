# Some hosts cannot execute 32-bit programs (exec format error). There every
# program the build runs (tests, discovery, run script) goes through
# qemu-i386 user emulation; elsewhere nothing is emulated, unless
# ZORV_FORCE_EMULATOR asks for it (to try the suite as such a host runs it).
option(ZORV_FORCE_EMULATOR "run the 32-bit programs under qemu-i386 even where they run natively" OFF)
set(_probe_dir ${CMAKE_BINARY_DIR}/probe32)
file(WRITE ${_probe_dir}/probe.c "int main(void) { return sizeof(void *) == 4 ? 0 : 1; }\n")
try_run(ZORV_RUNS_NATIVE _probe_compiled ${_probe_dir} ${_probe_dir}/probe.c)
set(ZORV_EMULATOR "")
if(NOT _probe_compiled)
  message(FATAL_ERROR "cannot build a 32-bit program: is g++-multilib installed? (scripts/setup.sh)")
endif()
if(ZORV_FORCE_EMULATOR OR NOT ZORV_RUNS_NATIVE EQUAL 0)
  find_program(QEMU_I386 qemu-i386 REQUIRED)
  set(ZORV_EMULATOR ${QEMU_I386})
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_I386})
  message(STATUS "32-bit programs run under ${QEMU_I386}")
endif()
file(WRITE ${CMAKE_BINARY_DIR}/emulator.txt "${ZORV_EMULATOR}\n")
