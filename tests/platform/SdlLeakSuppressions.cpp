// The leak checker's suppressions for the programs that run the SDL backend: fontconfig loses a
// little memory while it parses its configuration files, and D-Bus, which SDL's X11 video driver
// starts, keeps some to the end (inside the libraries, once per process).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}
