/* Preloaded into the window program of a sanitizer build by the screenshot tests: libraries
 * that SDL and Mesa open at run time are never unloaded, so a leak report always names the
 * library that made the allocation and the suppressions in lsan.supp can match it. (A library
 * unloaded before the leak check leaves "<unknown module>" frames that nothing can match.)
 * The program's own allocations are reported as before. */
#include <dlfcn.h>

int dlclose(void* handle) {
    (void)handle;
    return 0;
}
