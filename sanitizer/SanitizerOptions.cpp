// The sanitizers' settings every program of the sanitizer build starts with; ASAN_OPTIONS adds to
// them and overrides them.
//
// The leak check at exit scans each thread's blocks of the loaded libraries' thread-local data. The
// runtime learns their ranges by guessing how the C library laid out each block: one that happens to
// start 16 bytes into a page it takes for an older layout with a header before it, and it scans the
// range read from that "header", which ends the check with a fatal error. The display driver's
// compiler library keeps such a block for every thread that draws, so a windowed game failed its
// check now and then. Unwatched, the blocks are still scanned whole: they are heap blocks reached
// from the thread's own table of them.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
