// For targets that draw text: the caches the font and text libraries keep for the life of the
// process are not leaks (the same list as tests/lsan.supp). Include in one file of a target.
#pragma once

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libpango\nleak:libharfbuzz\nleak:libcairo\nleak:libglib\n"
           "leak:libgobject\n";
}
