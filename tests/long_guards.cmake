# Tests that start well over a hundred decoder and probe processes (each
# cycle probes the movie and starts its decoder): on a loaded host every
# start takes up to a second, past the usual hang guard, without a hang.
# Read by ctest after the discovered tests are defined.
set_tests_properties(Movie.OpenCloseCyclesLeaveNothing Music.DropsMidDecodeLeaveNothing PROPERTIES TIMEOUT 600)

# The game's process tests that take screenshots: each shot waits for the
# renderer to draw its frame, and a loaded host under the emulator renders
# several times slower than the game runs.
set_tests_properties(
  Zorvanel1.BootsRotatesAtThirtyFramesAndShowsTheControlThreadsColourWithTheSoundDriver
  Zorvanel1.WidescreenDrawsTheTriangleNarrower
  Zorvanel1.LoadsTheBootSoundBankAndShowsAnotherColourWhileAFaceButtonIsHeld
  Zorvanel1.ShowsTheStandInsTextInTheDiscsFontAndListsTheCardsSaves
  PROPERTIES TIMEOUT 300)

# Held buttons judged by the pictures of given frames: in the suite's first
# wave of long process tests the game on this emulated host has been seen
# not to show the press, which it shows alone and beside busy processes;
# run by itself until that interference is found.
set_tests_properties(Zorvanel1.LoadsTheBootSoundBankAndShowsAnotherColourWhileAFaceButtonIsHeld PROPERTIES RUN_SERIAL TRUE)
