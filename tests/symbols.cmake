# Every external symbol the platform libraries and the game's archive define
# is one the program can hold beside the others: the game's own C-linkage
# functions and globals share the program with the platform's. Run by CTest:
#   cmake -DNM=<nm> -DLIBS="a.a|b.a" -P symbols.cmake
#   cmake -DNM=<nm> -DLIBS=<game archive> -DGAME_HEADERS=<game folder> -P symbols.cmake
# The code both programs share (common/) is checked as a game's, with its
# folder as GAME_HEADERS.
# A platform symbol carries a module prefix or is a console library name. A
# game symbol is a name a header of the game's folder declares (the game's
# C-linkage names; a helper of one file must stay internal to it) or carries
# one of the game's module prefixes. C++ names are checked demangled, by
# their outermost name (a namespace's name counts as the prefix); the
# standard library's instantiations are not ours, nor are the marks a
# sanitizer adds.

# Module prefixes: core, kernel, device, GS front end and rasterisers
# (software, OpenGL), HD texture packs, io, sound (the SPU2, ADPCM blocks, the sound driver),
# movies, the theatre; the widescreen squeeze of full-screen pictures; the
# second program's R3000 interpreter, its sound chip (a namespace) and its
# sound-module host (the module's calls, the host's namespace), its Sofdec
# player.
set(prefixes
  pc_ pcgame_ iop_ sif_ gs_ gif_ soft_ gl_ gsgl_ hd_ hdtex_ dma_ dmac_ vif_ vif1_ vu0_ vu1_ mc_ autosave_ buttons_ cdvd_ iso_
  pad_ window_ spu2_ adpcm_ tsd_ movie_ theatre_ ws_ r3k_ spu2b korg sofdec_)
# The console library's own names: the EE kernel, the soft-double helpers of
# the game's compiler, C library extras the game calls, overlay addresses.
set(console_names
  CreateThread StartThread ExitThread ExitDeleteThread DeleteThread TerminateThread GetThreadId ChangeThreadPriority
  RotateThreadReadyQueue SleepThread WakeupThread CancelWakeupThread iWakeupThread CreateSema DeleteSema
  SignalSema iSignalSema WaitSema PollSema DIntr EIntr FlushCache SyncDCache
  AddIntcHandler AddDmacHandler EnableIntc DisableIntc EnableDmac DisableDmac
  dpadd dpsub dpmul dpdiv dpcmp dptofp dptoli fptodp litodp dpadd__u64 dpsub__u64 dpmul__u64 dpdiv__u64
  fptodp__u64 litodp__u64 pow__u64 sqrt__u64 sin__u64 cos__u64 acos__u64 atan2__u64 atof__u64
  strlwr)
# The C library's print as the game programs link it (--wrap, for the log's
# folding of repeated lines): the names the linker asks for.
list(APPEND console_names __wrap_printf __wrap_vprintf __wrap_puts __wrap_putchar)
set(console_prefixes sce func_ ADXT_ ADXF_ ADXM_ ADXPS2_ mwPly)
# The game's helpers that no header names: the engine's and the model
# renderer's, and the shared cores under the games' own entries.
set(game_prefixes zgl_ nml_ cmn_)

# The game's declared names: every identifier of its headers, comments and
# strings left out, as one ";name;" text to search.
set(declared "")
if(GAME_HEADERS)
  set(prefixes ${game_prefixes})
  set(console_prefixes "")
  set(console_names "")
  file(GLOB_RECURSE headers ${GAME_HEADERS}/*.h)
  if(NOT headers)
    message(FATAL_ERROR "no game headers under ${GAME_HEADERS}")
  endif()
  set(names "")
  foreach(h ${headers})
    file(READ ${h} text)
    string(REGEX REPLACE "//[^\n]*" "" text "${text}")
    string(REGEX REPLACE "\"[^\"\n]*\"" "" text "${text}")
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" words "${text}")
    list(APPEND names ${words})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(declared ";${names};")
endif()

set(bad "")
string(REPLACE "|" ";" LIBS "${LIBS}")
foreach(lib ${LIBS})
  execute_process(COMMAND ${NM} --defined-only --extern-only --demangle ${lib}
                  OUTPUT_VARIABLE out RESULT_VARIABLE rc ERROR_QUIET)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${lib}")
  endif()
  string(REPLACE "\n" ";" lines "${out}")
  foreach(line ${lines})
    # "address type name", where the name may contain spaces.
    if(NOT line MATCHES "^[0-9a-f]+ ([A-Za-z]) (.+)$")
      continue()
    endif()
    set(name "${CMAKE_MATCH_2}")
    # Standard library instantiations (their name, or a template's return
    # type, before the argument list).
    string(REGEX REPLACE "\\(.*$" "" before_args "${name}")
    if(before_args MATCHES "(^| |\\*)(std|__gnu_cxx)::" OR name MATCHES "^(typeinfo|vtable|guard variable)")
      continue()
    endif()
    # What a sanitizer adds beside each global (its own one-definition marks).
    if(name MATCHES "^__(odr_asan|asan_|ubsan_|sanitizer_)")
      continue()
    endif()
    # The outermost name: up to "::", "(", "<" or the end.
    string(REGEX REPLACE "^([A-Za-z0-9_]+).*$" "\\1" head "${name}")
    set(ok FALSE)
    foreach(p ${prefixes} ${console_prefixes})
      string(FIND "${head}" "${p}" at)
      if(at EQUAL 0)
        set(ok TRUE)
        break()
      endif()
    endforeach()
    if(NOT ok)
      list(FIND console_names "${head}" at)
      if(NOT at EQUAL -1)
        set(ok TRUE)
      endif()
    endif()
    if(NOT ok AND declared)
      string(FIND "${declared}" ";${head};" at)
      if(NOT at EQUAL -1)
        set(ok TRUE)
      endif()
    endif()
    if(NOT ok)
      get_filename_component(short ${lib} NAME)
      list(APPEND bad "${short}: ${name}")
    endif()
  endforeach()
endforeach()

if(bad)
  list(LENGTH bad n)
  string(REPLACE ";" "\n  " text "${bad}")
  if(GAME_HEADERS)
    message(FATAL_ERROR "${n} external symbols that no game header declares and no game module prefix covers "
                        "(a helper of one file belongs outside extern \"C\" in an anonymous namespace):\n  ${text}")
  endif()
  message(FATAL_ERROR "${n} external symbols without a module prefix:\n  ${text}")
endif()
message(STATUS "every external symbol carries a module prefix or is declared")
