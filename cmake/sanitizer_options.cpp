// Run-time defaults of AddressSanitizer, built into every executable of the sanitizer build.
//
// intercept_tls_get_addr=0: LeakSanitizer's own record of the thread-local blocks of libraries
// loaded at run time (libjpeg, loaded by Qt's image plugin, has one) guesses a block's bounds from
// a header that the C library no longer writes. When a block happens to start 16 bytes past a page
// boundary the guess reads garbage, and the leak check at exit crashes ("Tracer caught signal 11",
// exit status 1) in about one run of a few hundred that decode a JPEG. Without the record the leak
// check still sees those blocks: it counts what the dynamic loader allocates as reachable and
// scans it.
extern "C" const char *__asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
