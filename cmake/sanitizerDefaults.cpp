// Linked into every program of the sanitizer build: the sanitizers' default
// options, so that a run reports the same way from make, ctest or a shell.
// Leaks inside the font libraries' caches (fontconfig, pango, expat hold
// their caches until exit) and of memory that GLib, GIO and D-Bus allocate
// for the toolkit (GTK's file chooser loses a few strings of the folder it
// reads in the background; the desktop settings it asks for over D-Bus stay
// allocated) are not ours and are suppressed. The toolkit's libraries have
// no frame pointers, so the stack of such a block ends in the library that
// allocated it; a leaked object of ours is allocated by our code and still
// reported. Every other leak, memory error or undefined behaviour ends the
// program with an error.
extern "C" {

const char* __asan_default_options() { return "detect_leaks=1"; }

const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }

// Quiet when nothing but the suppressed leaks was found: programs whose
// standard error is checked stay silent.
const char* __lsan_default_options() { return "print_suppressions=0"; }

const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango-1.0.so\n"
           "leak:libexpat.so\n"
           "leak:libglib-2.0.so\n"
           "leak:libgio-2.0.so\n"
           "leak:libdbus-1.so\n";
}

}
