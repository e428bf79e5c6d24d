/*
 * Each accessor returns the string its macro expands to, fixed when this one object is compiled.
 */
#include "tests/support/checkout_paths.h"

const char* test_program() { return BRINDLEMOX_PROGRAM; }
const char* test_data() { return BRINDLEMOX_TEST_DATA; }
const char* test_virtual_pad() { return BRINDLEMOX_VIRTUAL_PAD; }
const char* test_slow_listen() { return BRINDLEMOX_SLOW_LISTEN; }
const char* test_slow_rename() { return BRINDLEMOX_SLOW_RENAME; }
