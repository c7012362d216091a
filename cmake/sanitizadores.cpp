// Default options of the sanitizers for a program of a KETROVA_SANITIZE build: every error stops the program
// with its stack, and the few reports that are not ours are suppressed by the files of tests/sanitizers.
// Options in ASAN_OPTIONS, LSAN_OPTIONS or UBSAN_OPTIONS still take precedence.

extern "C" {

const char* __asan_default_options() {
  return "abort_on_error=0:detect_stack_use_after_return=0:strict_string_checks=1";
}

const char* __lsan_default_options() { return "suppressions=" KV_SANITIZADORES_DIR "/lsan.supp:print_suppressions=0"; }

const char* __ubsan_default_options() {
  return "print_stacktrace=1:halt_on_error=1:suppressions=" KV_SANITIZADORES_DIR "/ubsan.supp";
}
}
