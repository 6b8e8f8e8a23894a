# Sourced by the ThreadSanitizer scripts, from the checkout's top: the
# native 64-bit build's folder and its shim of the platform's types.h, which
# insists on 32-bit pointers (the code these scripts build does not care).
out=build-tsan
mkdir -p "$out/shim/platform/console"
grep -v 'sizeof(void \*) == 4' platform/console/types.h > "$out/shim/platform/console/types.h"
