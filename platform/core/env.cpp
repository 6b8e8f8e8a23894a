/*
 * Answers questions about the process environment from one constant table that gives a variable
 * its kind, default and description. A numeric reader goes through parse_long or parse_u32 to
 * read_number, which has pc_parse_number do the conversion and reports a value taken to the end of
 * its range. Readers that use the table's default or a caller's bounds first pass checked_row,
 * which logs a name outside the table; those handed a fallback, pc_env_flag and pc_env_raw do not
 * object to one. Values are fetched with getenv at each call and not cached. The two lists of
 * names already reported are the only state that changes, and pc_env_reset clears them.
 */
#include "platform/core/env.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"
#include "platform/core/number.h"

namespace {

// Every variable the game programs read, one row a line, in the README's order.
const PcEnvVar rows[] = {
    {"ZORV_PC_TRACE", PC_ENV_FLAG, nullptr, "extra logging; stub notes on every call instead of once"},
    {"ZORV_PC_TIMING_LOG", PC_ENV_ONE, nullptr, "each log line carries `@milliseconds/vsyncs` (the milliseconds count from when the machine started: the difference of two lines is the time between them); flips more than 50 ms apart log \"hitch:\" lines, as with `ZORV_PC_GSSTAT`"},
    {"ZORV_PC_DUMP_AFTER", PC_ENV_NUMBER, "0", "seconds; then the console thread state is dumped and the program ends with code 4"},
    {"ZORV_PC_PROFILE", PC_ENV_TEXT, nullptr, "path of a sampling profile (8-byte records: instruction address, host thread id), written at exit"},
    {"ZORV_PC_PROFILE_FROM", PC_ENV_NUMBER, "0", "first vsync whose samples the profile keeps (default 0)"},
    {"ZORV_PC_PROFILE_TO", PC_ENV_NUMBER, "0xFFFFFFFF", "last vsync whose samples the profile keeps (default: no end)"},
    {"ZORV_PC_DMA_LOG", PC_ENV_SET, nullptr, "one log line per GIF-channel transfer with its registers and first four words"},
    {"ZORV_PC_TRACE_MPG", PC_ENV_SET, nullptr, "one log line per VU1 microprogram upload with its address, size and FNV-1a hash"},
    {"ZORV_GAME_DIR", PC_ENV_TEXT, "game/extracted-iso", "folder of the files extracted from the disc, where `cdrom0:` file names lead (default `game/extracted-iso`); `host0:` names lead to the working directory, and a name with a `..` component is refused"},
    {"ZORV_ISO", PC_ENV_TEXT, "game/disc.iso", "the disc image (.iso, ISO 9660, dual-layer images too); default `game/disc.iso` (for zorvanel2's disc 1 `game/disc1.iso` when that file is there, else `game/disc.iso`)"},
    {"ZORV_ISO2", PC_ENV_TEXT, nullptr, "zorvanel2's disc 2 image (default `game/disc2.iso`), read once the game asks for disc 2; at start-up the disc pieces are read from the first of `ZORV_ISO`, `ZORV_ISO2`, `game/disc.iso`, `game/disc1.iso` that is a readable ISO 9660 image, and each one passed over before it is named in a line with why (\"disc pieces: skipped PATH (ZORV_ISO): REASON\")"},
    {"ZORV_PC_NO_RETAIL_FILL", PC_ENV_SET, nullptr, "skip reading and checking the disc pieces at start-up (developer setting: the model renderer then has no microprograms)"},
    {"ZORV_SAVE_DIR", PC_ENV_TEXT, "", "memory card 1 folder (default `$XDG_DATA_HOME/zorvanel-pc/memcard0`, else `~/.local/share/zorvanel-pc/memcard0`); its parent is the data folder"},
    {"ZORV_AUTOSAVE_DIR", PC_ENV_TEXT, "", "folder of the ten rotating autosaves (default `autosave` in the data folder)"},
    {"ZORV_MOD_OPTIONS", PC_ENV_TEXT, "", "the title's mod-option defaults file (default `mod-options.dat` in the data folder)"},
    {"ZORV_PC_MODS_DIR", PC_ENV_TEXT, "mods", "mods folder (default `mods`); searched as `Replacements/<kind>`, `<kind>`, `Original/<kind>`"},
    {"ZORV_PC_ORIGINAL", PC_ENV_TEXT, "", "`0`: leave out the `Original` folders of the mods folder"},
    {"ZORV_PC_TEST_LOSE", PC_ENV_ONE, nullptr, "every finished battle counts as lost (testing)"},
    {"ZORV_PC_TEST_TABLES", PC_ENV_TEXT, "", "a text file of rows for the game's own tables this build does not carry (model ids, pack, motion, sound and map names), one `table id value` a line (testing); unset, a disc's own `ZORVTEST.TBL` is read (the demo disc's)"},
    {"ZORV_PC_TEST_NB_MISSING", PC_ENV_ONE, nullptr, "once a run, the battle's first queued disc read also queues a file the disc lacks, whose failure is reported (testing)"},
    {"ZORV_PC_DEV_PROGRAM", PC_ENV_TEXT, "", "a developer program run once instead of the first title (the title follows when it returns): its word number in the program's developer list, or its name; zorvanel1: 1-20 or `TestProgramMenu`, `OverlayCallTest`, `BattleTestLoop`, `ScreenTestMenu`, `FieldSetupTestMenu`, `FieldTestStub`, `PhysicsTestMenu`, `BlankScreenTest`, `EffectTestMain`, `BattleTestStub`; zorvanel2: 1-15 or `testMenuRun`, `testScreenMenu`, `FontTest`, `PadTest`, `HddTest`, `MemcardTest`, `CdSlotTest`, `IpuMovieTest`, `SoundTest`, `MovieListTest`, `KanjiCheckTest`, `EdgeTest`, `uiTestScreen`, `choiceMenuTest`, `battleTestLoop`; a word without code in this build is told and the title comes"},
    {"ZORV_PC_BUTTONS", PC_ENV_TEXT, "", "controller layout `ps`, `xbox` or `switch` (prefix; else `controller.txt` in the data folder decides)"},
    {"ZORV_PC_IEEE", PC_ENV_FLAG, nullptr, "the game thread computes with plain IEEE single precision (infinities, NaNs) instead of trapping for the console's saturated results"},
    {"ZORV_PC_FPE_LOG", PC_ENV_FLAG, nullptr, "each game instruction whose floating-point trap was handled is named once on standard error: `[pc] fpu: what at address (trap n)`"},
    {"ZORV_PC_RENDERER", PC_ENV_TEXT, "", "`gl` (exactly): the OpenGL renderer, which keeps GS memory on the GPU and draws and runs transfers there; without an OpenGL 4.3 context it says so and the software one takes over; anything else: software"},
    {"ZORV_PC_GS_THREADS", PC_ENV_NUMBER, nullptr, "number of GS worker threads, 0 to 14 (more counts as 14, negative as 0); default half the processors the program may use; 0 draws on the thread that sends the GS data"},
    {"ZORV_PC_GS_BAND_LINES", PC_ENV_NUMBER, nullptr, "rows per worker band, rounded down to a power of two from 1 to 64 (default 8)"},
    {"ZORV_PC_NO_GIF_THREAD", PC_ENV_FLAG, nullptr, "no GIF thread; GS data is parsed on the thread that sends it (also turns `gl` into software)"},
    {"ZORV_PC_WIDESCREEN", PC_ENV_FLAG, nullptr, "16:9 output, 2D drawn into the displayed picture squeezed to keep its proportions"},
    {"ZORV_PC_DEBUG_NOFADE", PC_ENV_FLAG, nullptr, "full-screen untextured blended sprites (fades) are not drawn"},
    {"ZORV_PC_GL_SCALE", PC_ENV_TEXT, "", "OpenGL render scale, GL pixels per GS pixel each way, 1 to 6 (a number outside is taken to the nearest end); `auto` or unset: 1 without a window that shows the GPU's pictures, else one step per 448 desktop lines"},
    {"ZORV_PC_GL_DEBUG", PC_ENV_SET, nullptr, "an OpenGL debug context; its messages but notifications are logged as `gsgl: GL error: ...` or `gsgl: GL debug: ...`"},
    {"ZORV_PC_GL_NOFETCH", PC_ENV_SET, nullptr, "the OpenGL renderer acts as if the GL had no texture barrier"},
    {"ZORV_PC_GL_NOMERGE", PC_ENV_SET, nullptr, "the OpenGL renderer draws every batch with calls of its own, never runs of batches of equal fixed state in one"},
    {"ZORV_PC_GL_LOG", PC_ENV_SET, nullptr, "one `gsgl: target ...` line for each render target the OpenGL renderer makes or evicts"},
    {"ZORV_PC_GL_READBACK", PC_ENV_SET, nullptr, "the window shows the OpenGL renderer's pictures read back by the CPU, not drawn by the GPU's present thread"},
    {"ZORV_PC_GL_SYNC_READ", PC_ENV_SET, nullptr, "the OpenGL renderer reads each displayed picture back at once, waiting for the GPU, instead of collecting it a frame or two later"},
    {"ZORV_PC_GL_SHOT_DIR", PC_ENV_TEXT, "", "folder for the OpenGL renderer's own screenshots `gl_NNNNN.ppm` (the displayed rectangle of its frame-buffer target at the render scale), every 300th read-out"},
    {"ZORV_PC_GL_SHOT_EVERY", PC_ENV_NUMBER, nullptr, "a GPU screenshot every N read-outs (default 300; below 1: none)"},
    {"ZORV_PC_NO_VSYNC", PC_ENV_ONE, nullptr, "the OpenGL present thread swaps without waiting for the vertical blank"},
    {"ZORV_PC_TEXTURE_DIR", PC_ENV_TEXT, "", "folder of the HD texture pack with the OpenGL renderer: DDS files named by texture hash, palette hash, region and format word, in up to eight levels of subfolders (default `mods/textures`; the mods folders are not searched)"},
    {"ZORV_PC_NO_TEXTURES", PC_ENV_SET, nullptr, "no HD texture pack is read"},
    {"ZORV_PC_TEXTURE_MB", PC_ENV_NUMBER, nullptr, "megabytes the HD pack's textures may take before the least recently used go (default 1024, which is also the most: the 32-bit program holds them beside everything else)"},
    {"ZORV_PC_TEXTURE_TINT", PC_ENV_SET, nullptr, "the draw shaders get HDTINT, which tints texels drawn from HD replacements (to see which are replaced)"},
    {"ZORV_PC_TEXTURE_DUMP", PC_ENV_TEXT, "", "folder for HD texture dumps (made if missing): every CT32 texture the draws use, as a PNG named as a pack file, once (only while a pack is in use)"},
    {"ZORV_PC_TEXTURE_DUMP_PAL", PC_ENV_NUMBER, nullptr, "non-zero: T8 and T4 textures are dumped too, with an index picture `.idx.png` and their palette `.pal`"},
    {"ZORV_PC_TEXTURE_DUMP_TBP", PC_ENV_NUMBER, nullptr, "dump only textures at this block address (decimal TBP0)"},
    {"ZORV_PC_TEXTURE_DUMP_ALSO", PC_ENV_TEXT, "", "comma-separated decimal TBP0 values (up to 127 characters) dumped as well after each palettized dump; entries that are not decimal numbers are skipped"},
    {"ZORV_PC_TEXTURE_SHOT", PC_ENV_TEXT, "", "folder for texture shots `hd_NNNNNN.ppm`: the displayed rectangle of its render target at the render scale, with the OpenGL renderer"},
    {"ZORV_PC_TEXTURE_SHOT_EVERY", PC_ENV_NUMBER, nullptr, "frames between texture shots (default 300; below 1: 300)"},
    {"ZORV_PC_TEXTURE_STATS", PC_ENV_SET, nullptr, "the HD statistics line every 300 frames"},
    {"ZORV_PC_TEXTURE_LOG", PC_ENV_SET, nullptr, "logs every HD pack look-up of a texture's file and palette"},
    {"ZORV_PC_SCREEN_DIR", PC_ENV_TEXT, "", "the one folder searched for full-screen picture replacements (`.png`, `.jpg`, `.jpeg`, `.webp`, `.bmp` files named by 16 hexadecimal digits of the picture's XXH3-64 hash), instead of the mods folders' `screens` folders"},
    {"ZORV_PC_SCREEN_DUMP", PC_ENV_TEXT, "", "set: each full-screen picture is named once in a `screens: picture` line; not empty: a folder that also gets it as `HASH.png`"},
    {"ZORV_PC_NO_VU1_AOT", PC_ENV_SET, nullptr, "every VU1 microprogram runs on the interpreter, never a native translation"},
    {"ZORV_PC_VU1_CHECK", PC_ENV_SET, nullptr, "each translated VU1 run is repeated on the interpreter and compared (`VU1 AOT check:` lines name the first difference); the interpreter's results are used"},
    {"ZORV_PC_NO_AUDIO", PC_ENV_FLAG, nullptr, "no audio device; the sound is rendered all the same, paced by the wall clock (as it is when SDL has no output device)"},
    {"ZORV_PC_AUDIO_OFFLINE", PC_ENV_SET, nullptr, "the second program starts no audio thread and no device: the game thread runs the sound module at each call, and nothing advances its clock"},
    {"ZORV_PC_AUDIO_DUMP", PC_ENV_TEXT, "", "file that gets the whole sound output as raw 16-bit little-endian 48 kHz stereo, with or without a device"},
    {"ZORV_PC_AUDIO_STATS", PC_ENV_ONE, nullptr, "ALSA's own complaints (no sound card, no default device) as \"audio: ALSA: ...\" lines, which are not shown otherwise; once a second of audio, \"audio: t=...\" lines of voice counts, clicks and peaks; device underruns; and (read when the IOP thread starts) a pass of the IOP thread that took over 20 ms logs \"iop: thread stalled ...\""},
    {"ZORV_PC_KORG_IRX", PC_ENV_TEXT, "", "the second program's sound module read from this file instead of the disc's `IOP\\KORGIVAG.IRX` (a file that cannot be read leaves the sound off; the disc is not tried)"},
    {"ZORV_PC_KORG_LOG", PC_ENV_ONE, nullptr, "the second program's sound module logs each call the game makes (\"korg: rpc ...\"), its own printed text (\"korgivag: ...\") and the library calls the host does not serve; its sound chip says its effect settings (\"spu2: core ... effect mode ...\") and, once per call, an entry that names no register"},
    {"ZORV_PC_MUSIC_VOLUME", PC_ENV_TEXT, "0.5", "volume of replacement music, a decimal number (default 0.5; music converted from the disc always plays at 1)"},
    {"ZORV_PC_MUSIC_DIR", PC_ENV_TEXT, "", "the one folder searched for replacement music, instead of the mods folders' `music` folders"},
    {"ZORV_PC_MUSIC_LOG", PC_ENV_SET, nullptr, "also logs streams that have no replacement file and those played from the converted originals"},
    {"ZORV_PC_ORIGINAL_MUSIC", PC_ENV_ONE, nullptr, "music converted from the disc (the mods folder's `Original/music`) stands in for the game's sequences and streams"},
    {"ZORV_PC_MOVIE_DIR", PC_ENV_TEXT, "", "the one folder searched for replacement movies, instead of the mods folders' `movies` folders"},
    {"ZORV_PC_SKIP_MOVIES", PC_ENV_ONE, nullptr, "full-screen movies are skipped (logo `.ipu` movies still play)"},
    {"ZORV_PC_MOVIE_LOG", PC_ENV_SET, nullptr, "logs each movie's ffmpeg input (\"movie: input ...\")"},
    {"ZORV_PC_THEATRE_DIR", PC_ENV_TEXT, "", "the one folder searched for the Dadud Ezuzuro's `names.txt` (lines of a scene key, a bar and a title), instead of the mods folders' `theatre` folders"},
    {"ZORV_PC_THEATRE_ALL", PC_ENV_SET, nullptr, "the Dadud Ezuzuro shows every scene as reached"},
    {"ZORV_PC_NO_SUBTITLES", PC_ENV_ONE, nullptr, "in-game scenes run without subtitles, their text windows advancing by themselves"},
    {"ZORV_PC_THEATRE_PAK", PC_ENV_TEXT, "", "the Dadud Ezuzuro's preview pack, before `theatre.pak` in the mods folder, `../share/zorvanel-pc/theatre.pak` and `theatre.pak` beside the program and `pc/data/theatre.pak`"},
    {"ZORV_PC_THEATRE_SHOT", PC_ENV_TEXT, "", "file that gets each drawn Dadud Ezuzuro picture as a 1280 x 720 PPM"},
    {"ZORV_PC_SCALE", PC_ENV_NUMBER, "2", "window size as a multiple of 640 x 480 (854 x 480 in widescreen), 1 to 8; default 2, 0 or less counts as 1, more as 8; a window larger than the display's usable area is opened as large as fits, in the same proportions"},
    {"ZORV_PC_HEADLESS", PC_ENV_ONE, nullptr, "no window and no events; buttons come only from `ZORV_PC_AUTOPAD` and the control file (also taken when SDL or the window cannot be started)"},
    {"ZORV_PC_FULLSCREEN", PC_ENV_ONE, nullptr, "desktop fullscreen from the first frame (Alt+Return or F11 toggle it, Escape leaves it)"},
    {"ZORV_PC_SHOT_DIR", PC_ENV_TEXT, "", "folder for PPM screenshots `frame_NNNNN.ppm` (854 x 480 in widescreen)"},
    {"ZORV_PC_SHOT_EVERY", PC_ENV_NUMBER, "60", "a screenshot every N frames (default 60; 0 or less counts as 60)"},
    {"ZORV_PC_SHOT_FROM", PC_ENV_NUMBER, "0", "first frame with screenshots (default 0)"},
    {"ZORV_PC_SHOT_TO", PC_ENV_NUMBER, "0xFFFFFFFF", "last frame with screenshots (default: no end)"},
    {"ZORV_PC_SHOW_FBP", PC_ENV_NUMBER, "0", "shows GS frame base N (in 2048-word pages) instead of the displayed one, read back every frame"},
    {"ZORV_PC_LOG_CAM", PC_ENV_SET, nullptr, "effects log actor nulls their skeleton lacks (at most 200 lines a run); the battle camera logs one line a frame; zorvanel2 logs its active camera's eye, angles and field of view once a second (`camera: studio N eye (x, y, z) angles (...) fov F`); zorvanel2's effect records log where their owner's point stands each step (`effect: record N at (x, y, z)`, at most 200 lines a run)"},
    {"ZORV_PC_LOG_ACTORS", PC_ENV_SET, nullptr, "zorvanel2 logs each actor it allocates (`actor: N allocated`) and once a second each root actor's mode and world position (`actor: N (resource 0xID) mode M at (x, y, z)`)"},
    {"ZORV_PC_LOG_EFFECT", PC_ENV_SET, nullptr, "zorvanel2's effect data log each instance started (`effect: record N line slot S: instance I started at frame F`), each burst (`effect: instance I emitted N particles at age A`) and a frame's totals with the particles the pools refused (at most 400 lines a run)"},
    {"ZORV_PC_LOG_DISPLAY", PC_ENV_SET, nullptr, "logs the display registers whenever they change (at most 400 lines)"},
    {"ZORV_PC_GSSTAT", PC_ENV_SET, nullptr, "frame statistics every 60 frames (with the game's own rate, \"game N fps\") and \"hitch:\" lines for flips more than 50 ms apart"},
    {"ZORV_PC_TRACE_FRAME", PC_ENV_NUMBER, "-1", "at that frame, log the next `ZORV_PC_TRACE_DRAWS` draws and transfers"},
    {"ZORV_PC_TRACE_DRAWS", PC_ENV_NUMBER, "100000", "draws and transfers logged from `ZORV_PC_TRACE_FRAME` on (default 100000)"},
    {"ZORV_PC_AUTOPAD", PC_ENV_TEXT, "", "timed presses: `frame:NAME+NAME[/frames],...` (names `START`, `CROSS`, `UP`, `L1`, `LSLEFT` ...; 6 frames by default)"},
    {"ZORV_PC_CONTROL", PC_ENV_TEXT, "", "control file read as it grows: button lines like `CIRCLE+R1/2` (held 2 frames) or `CIRCLE/read` (held for the game's next 6 pad reads however many frames they take, the first logging `control: CIRCLE read (press N)`, N counting such presses from 1), `shot NAME`, `record NAME [frames]` (plain file names, written next to the control file, `.ppm` or `.gifrec` (a GS command-stream recording for `build/gif_replay`, not a picture) added to a name without an extension; 1 to 100000 frames, default 300), `event N`, `fight`, `gameover`, `debugmenu` (zorvanel1: the field debug menu), `scriptmenu` (zorvanel1: the script debug menu), `trace [N]`, `name SECTOR` (zorvanel2: logs the disc file beginning at that sector); the frame number goes to the file `<control>.frame` every 30 frames"},
    {"ZORV_PC_GIF_RECORD", PC_ENV_TEXT, "", "file for a recording of the GS command stream (state snapshot, then each frame's data), replayed by `build/gif_replay FILE OUTDIR` into PPM files"},
    {"ZORV_PC_GIF_RECORD_FRAME", PC_ENV_NUMBER, "1", "first frame of the recording (default 1)"},
    {"ZORV_PC_GIF_RECORD_FRAMES", PC_ENV_NUMBER, "300", "length of the recording in frames, 0 to 100000 (default 300)"},
    {"ZORV_PC_GIF_RECORD_MOVIE", PC_ENV_NUMBER, "0", "wait until that many movies have closed; the recording then starts `ZORV_PC_GIF_RECORD_FRAME` frames later"},
    {"ZORV_PC_CDQ_OLD", PC_ENV_SET, nullptr, "a queued read of a missing file holds the requests after it until another read finishes, instead of being reported done and skipped"},
    {"ZORV_PC_TEXT_SPEED", PC_ENV_NUMBER, "3", "message text speed, 1 to 16 (default 3): a field window types twice that many characters a frame, a menu's question that many"},
    {"ZORV_PC_SBTRACE", PC_ENV_SET, nullptr, "zorvanel2: each script native call is logged (`SB` lines: the thread, the native, its argument count, last argument and result; a run of calls of one native as `SB   ...` every 500th call and `SB   (xN)` at its end)"},
    {"ZORV_PC_PLAY_LOG", PC_ENV_SET, nullptr, "every 30th step of an event scene's play clock logs `play: step S time T vsync V`"},
    {"ZORV_PC_FIELD_LOG", PC_ENV_SET, nullptr,
     "every 30 field frames a `field:` line with the scene, map and the player's position and facing (`zorvanel2` also the ground attribute under the player and its ladder state; `zorvanel1` also its mode, and a line as its main menu opens and closes; `zorvanel2` as its main menu opens, a `menu: opened: cards ...` line with the card row and the commands, and in a cut-scene a `cfe: frame N of START to END` line each cut-scene frame played (none while paused), with screen slot 0's kind and parameter)"},
    {"SDL_VIDEODRIVER", PC_ENV_TEXT, "", "SDL's video driver (`x11`, `wayland`, `offscreen`, ...); unset or empty: the OpenGL renderer asks SDL for `x11,wayland`"},
    {"DISPLAY", PC_ENV_TEXT, "", "the X display of the window; with neither it nor `WAYLAND_DISPLAY` nor `SDL_VIDEODRIVER` there is no display: the program says so and ends with code 1 (unless `ZORV_PC_HEADLESS` is 1)"},
    {"WAYLAND_DISPLAY", PC_ENV_TEXT, "", "the Wayland display of the window (see `DISPLAY`)"},
    {"XDG_DATA_HOME", PC_ENV_TEXT, "", "without `ZORV_SAVE_DIR`: the data folder is `zorvanel-pc` in it"},
    {"HOME", PC_ENV_TEXT, ".", "without `ZORV_SAVE_DIR` and `XDG_DATA_HOME`: the data folder is `~/.local/share/zorvanel-pc`"},
    {"PATH", PC_ENV_TEXT, "/bin:/usr/bin", "folders searched for `ffmpeg` and `ffprobe`, which decode the movies and the replacement music (default `/bin:/usr/bin`)"},
};

// Taken from the array itself, so a row added to the table is counted without a second edit. This
// holds as long as rows stays a true array; with a pointer the division would give a wrong count.
constexpr int ROW_COUNT = (int)(sizeof rows / sizeof rows[0]);

// The names said so far: each once.
const char *unknown_said[8];
// Kept apart from unknown_said because the two messages are independent. Both lists hold the
// caller's pointers, not copies, so a name passed to a reader has to stay valid for the rest of
// the run, as a string literal does.
const char *clamped_said[16];

// A name outside the table is a mistake in the program: said once each.
const PcEnvVar *checked_row(const char *name) {
  // A listed name leaves here, so the list of reported names is walked just for names outside the
  // table.
  if (const PcEnvVar *r = pc_env_row(name)) return r;
  // Slots fill from the front and are emptied together, so the first null slot marks the end of
  // the names in use. The reference lets the loop write the new name straight into that slot.
  for (const char *&s : unknown_said) {
    // Compared by text, not by pointer: the same name written in two source files may be two
    // literals at different addresses and still counts as one.
    if (s && strcmp(s, name) == 0) return nullptr;
    if (!s) {
      // Recorded before the log call, so a look-up of the same name made while pc_log runs would
      // find it here and return instead of logging again.
      s = name;
      pc_log("env: %s is not in the environment table; read as unset", name);
      return nullptr;
    }
  }
  // Reached when eight other names fill the list: a ninth unlisted name is still treated as unset,
  // but without a log line.
  return nullptr;
}

// A value outside its reader's range is said once a variable.
void note_clamped(const char *name, const char *value, s64 lo, s64 hi, s64 taken) {
  // Same walk as in checked_row, but with two ways out: the return for a name already reported
  // skips the message, while the break after storing a new one goes on to it. For example,
  // ZORV_PC_SCALE=12 read with the range 1 to 8 logs "out of range (1 to 8): taken as 8" the first
  // time and nothing on the next read.
  for (const char *&s : clamped_said) {
    if (s && strcmp(s, name) == 0) return;
    if (!s) {
      s = name;
      break;
    }
  }
  // The bounds are cast to long long to match %lld, since s64 is a different type on some targets
  // and a variadic call does not convert it.
  pc_log("env: %s=%s is out of range (%lld to %lld): taken as %lld", name, value, (long long)lo, (long long)hi,
         (long long)taken);
}

// `name`'s value (or `text`, a table default) as a number of [lo, hi].
bool read_number(const char *name, const char *text, int base, s64 lo, s64 hi, s64 *out) {
  // The s64 result is wide enough for both callers: the signed range of long and the unsigned
  // range up to 0xFFFFFFFF.
  PcNumberResult r = pc_parse_number(text, base, lo, hi, out);
  // A null name marks text that did not come from the environment, which is how the readers parse
  // table defaults. Such text can be clamped too, but no message is given, since the user did not
  // set it.
  if (r == PC_NUMBER_CLAMPED && name) note_clamped(name, text, lo, hi, *out);
  // A clamped value counts as a number, so callers get true and use the end of the range. False is
  // left for text that gives no number.
  return r != PC_NUMBER_NONE;
}

// Parses decimal text into a long within lo to hi. Callers rely on *out being left alone on
// failure: they put the fallback there first and ignore the result. The default bounds are the
// limits of long itself, so a larger number is taken to the range before the cast and does not
// wrap.
bool parse_long(const char *v, long *out, const char *name = nullptr, long lo = LONG_MIN, long hi = LONG_MAX) {
  s64 n;
  // Parsed into a local first, so whatever read_number leaves in n on failure does not reach the
  // caller's value.
  if (!read_number(name, v, 10, lo, hi, &n)) return false;
  *out = (long)n;
  return true;
}

// The unsigned counterpart of parse_long, with the same promise that *out is untouched on failure.
// The range is fixed at 0 to 0xFFFFFFFF, so a negative number counts as out of range and does not
// wrap to a large one.
bool parse_u32(const char *v, u32 *out, const char *name = nullptr) {
  s64 n;
  // Base 0 where parse_long passes 10, because table defaults for such variables may be
  // hexadecimal: ZORV_PC_SHOT_TO has 0xFFFFFFFF, which is 4294967295 and would not fit a signed
  // 32-bit value.
  if (!read_number(name, v, 0, 0, 0xFFFFFFFFll, &n)) return false;
  *out = (u32)n;
  return true;
}

}  // namespace

// Forgets which names were reported, so the next unlisted name or clamped value is logged again.
// Values need no reset, as none are kept between calls. Both lists have to be cleared from front
// to back in full, since the look-ups stop at the first null slot.
void pc_env_reset(void) {
  for (const char *&s : unknown_said) s = nullptr;
  for (const char *&s : clamped_said) s = nullptr;
}

// Hands out the table itself, not a copy: the rows are constant, live as long as the program and
// must not be freed. count is written without a check, so it must not be null.
const PcEnvVar *pc_env_table(int *count) {
  *count = ROW_COUNT;
  return rows;
}

// A linear search by exact, case-sensitive name; null means the name is not listed. It logs
// nothing, which makes it the look-up for code that may meet foreign names, while checked_row adds
// the message. The name must not be null, as strcmp reads it.
const PcEnvVar *pc_env_row(const char *name) {
  for (const PcEnvVar &r : rows)
    if (strcmp(r.name, name) == 0) return &r;
  return nullptr;
}

// Gives a readable word for a row's kind, as a constant string that the caller must not free.
// PC_ENV_TEXT has no case of its own and shares the default with any value not listed, so a newly
// added kind would read as "text" until it gets a case here.
const char *pc_env_kind_name(PcEnvKind kind) {
  switch (kind) {
    case PC_ENV_FLAG: return "flag";
    case PC_ENV_SET: return "set";
    case PC_ENV_ONE: return "starts with 1";
    case PC_ENV_NUMBER: return "number";
    default: return "text";
  }
}

// Bypasses the table: no name check, no default, and null when the variable is unset. The pointer
// belongs to the environment, so it must not be freed or written, and a later setenv or putenv of
// the same name can make it stale.
const char *pc_env_raw(const char *name) { return getenv(name); }

// Turns a variable into yes or no by the rule of its row's kind, so the same text can mean
// different things. The value "0" is off for a FLAG such as ZORV_PC_TRACE but on for a SET such as
// ZORV_PC_GSSTAT, where being present is enough. Changing a row's kind in the table therefore
// changes what users' existing settings do.
bool pc_env_flag(const char *name) {
  const char *v = getenv(name);
  // Uses pc_env_row and not checked_row, so a name outside the table is not logged here and is
  // still read from the environment.
  const PcEnvVar *r = pc_env_row(name);
  // Any other name reads by the common rule (the variable is the caller's).
  switch (r ? r->kind : PC_ENV_FLAG) {
    // Even an empty value counts as set; to turn such a switch off the variable has to be removed.
    case PC_ENV_SET: return v != nullptr;
    // Looks at the first character alone: "1" and "10" are on, "yes" and "01" are off.
    case PC_ENV_ONE: return v && v[0] == '1';
    // Takes in FLAG along with the number and text kinds. It too judges by the first character:
    // "yes" and "2" are on, while an empty value, "0" and "01" are off.
    default: return v && v[0] != '\0' && v[0] != '0';
  }
}

// The table's default text, whatever the environment holds. Null has two meanings here: the row
// has no default, or the name is not listed, in which case checked_row has dealt with the message.
const char *pc_env_default(const char *name) {
  const PcEnvVar *r = checked_row(name);
  return r ? r->fallback : nullptr;
}

// The value, or the row's default when the variable is unset. An unlisted name gives null even if
// the environment has it, which is what the logged "read as unset" means. Rows without a default,
// such as ZORV_PC_PROFILE, also give null when unset, so callers have to allow for it.
const char *pc_env_text(const char *name) {
  const PcEnvVar *r = checked_row(name);
  return r ? pc_env_text(name, r->fallback) : nullptr;
}

// Works in two steps: the row's default becomes the fallback, then the two-argument form reads the
// environment over it. For ZORV_PC_TRACE_FRAME, whose default is "-1", that gives -1 when unset
// and 120 for "120". An unlisted name gives 0 without a look at the environment.
long pc_env_long(const char *name) {
  const PcEnvVar *r = checked_row(name);
  long fallback = 0;
  if (!r) return fallback;
  // The result is ignored on purpose: if the default is no number, fallback keeps its 0. No name
  // is passed, so a default does not cause a range message.
  parse_long(r->fallback, &fallback);
  return pc_env_long(name, fallback);
}

// As the one-argument pc_env_long, but for values that need the full unsigned range or may be
// written in hexadecimal. ZORV_PC_PROFILE_TO unset gives 4294967295, which serves as "no end".
u32 pc_env_u32(const char *name) {
  const PcEnvVar *r = checked_row(name);
  u32 fallback = 0;
  if (!r) return fallback;
  // Same arrangement as in pc_env_long: 0 stays if the default gives no number, and no name is
  // passed so that nothing is logged for it.
  parse_u32(r->fallback, &fallback);
  return pc_env_u32(name, fallback);
}

// For callers that must tell "not given" from a number: the table's default is not used, and false
// leaves *out as the caller set it. The check comes first in the &&, so an unlisted name gives
// false without its value being read.
bool pc_env_number(const char *name, long *out) {
  return checked_row(name) && parse_long(getenv(name), out, name);
}

// The bounded form. A value outside lo to hi still returns true, with *out at the end of the range
// and a message logged: with 0 to 14, "20" gives 14. So true does not mean the user's number was
// taken as written.
bool pc_env_number(const char *name, long lo, long hi, long *out) {
  return checked_row(name) && parse_long(getenv(name), out, name, lo, hi);
}

// Reads a number that is sure to lie within lo to hi, whether it comes from the environment, the
// table or neither; lo must not exceed hi. With 1 to 16, ZORV_PC_TEXT_SPEED gives its default 3
// when unset, 8 for "8" and 16 for "40". Mind the argument count: with two arguments the second is
// a fallback, not a bound.
long pc_env_long(const char *name, long lo, long hi) {
  const PcEnvVar *r = checked_row(name);
  long n = 0;
  // Given the same bounds as the environment's value, so a default outside them is pulled in too,
  // silently because no name is passed.
  if (r) parse_long(r->fallback, &n, nullptr, lo, hi);
  // Needed for the starting 0, which stays when the row has no numeric default or the name is
  // unlisted and may lie outside the range: with 1 to 8 it becomes 1.
  n = n < lo ? lo : n > hi ? hi : n;
  // Overwrites n only on success, so unusable text leaves the clamped default in place.
  if (r) parse_long(getenv(name), &n, name, lo, hi);
  return n;
}

// Returns fallback just for an unset variable; one that is set but empty comes back as the empty
// string. The table is not consulted, so an unlisted name is read normally and without a message.
// The result is either the environment's own memory or the caller's pointer, and in neither case a
// copy to free.
const char *pc_env_text(const char *name, const char *fallback) {
  const char *v = getenv(name);
  return v ? v : fallback;
}

// Falls back when the variable gives no number, but a number too large for long is clamped and
// used, with a message. The fallback itself is returned unchecked and may be any long, and the
// table is not consulted.
long pc_env_long(const char *name, long fallback) {
  long n;
  // n has no starting value, so it may be read only after parse_long returned true; the
  // conditional keeps to that.
  return parse_long(getenv(name), &n, name) ? n : fallback;
}

// The unsigned form of the same reader, taking hexadecimal text as parse_u32 does. As the name is
// passed on, a value outside 0 to 0xFFFFFFFF is reported and the clamped value is used, not the
// fallback.
u32 pc_env_u32(const char *name, u32 fallback) {
  u32 n;
  return parse_u32(getenv(name), &n, name) ? n : fallback;
}
