// Default options of the sanitizers for a program of a KETROVA_SANITIZE build: every error stops the program
// with its stack, and the few reports that are not ours are suppressed by the files of tests/sanitizers (the
// program itself runs under them on an X display too).
// Options in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still take precedence. The leak checker's tracer crashed
// at exit in programs with several threads when the runtime intercepted __tls_get_addr (GCC 12's libasan): it does
// not intercept it. The browser engine of the customer map (Qt WebEngine's Chromium) frees some of its own objects
// with a size other than the one they were made with; the sized-delete check is off for that (the same fault in our
// code, a delete through a base without a virtual destructor, is a compiler warning, and warnings are errors).

extern "C" {

const char* __asan_default_options() {
  return "suppressions=" KV_SANITIZADORES_DIR
         "/asan.supp:abort_on_error=0:detect_stack_use_after_return=0:"
         "strict_string_checks=1:intercept_tls_get_addr=0:new_delete_type_mismatch=0";
}

const char* __lsan_default_options() {
  return "suppressions=" KV_SANITIZADORES_DIR "/lsan.supp:print_suppressions=0:intercept_tls_get_addr=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1:suppressions=" KV_SANITIZADORES_DIR "/ubsan.supp";
}
}
