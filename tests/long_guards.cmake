# Tests that start well over a hundred decoder and probe processes (each
# cycle probes the movie and starts its decoder): on a loaded host every
# start takes up to a second, past the usual hang guard, without a hang.
# Read by ctest after the discovered tests are defined.
set_tests_properties(Movie.OpenCloseCyclesLeaveNothing Music.DropsMidDecodeLeaveNothing PROPERTIES TIMEOUT 600)
