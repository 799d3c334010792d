// Linked into the test binaries that load the GL driver. LeakSanitizer stops every thread to
// scan for leaks at exit, and Mesa's render threads can make that scan itself crash
// ("Tracer caught signal 11") after every test has passed; what those libraries keep is
// not ours anyway (see the suppressions in TestMain.cpp). AddressSanitizer's other checks
// stay on.
extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}
