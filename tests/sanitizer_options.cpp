// Linked into the test programs of the sanitizer build only: points LeakSanitizer at the list of leaks that
// belong to system libraries.

extern "C" const char* __lsan_default_options() {
    return "suppressions=" VORLATINE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
