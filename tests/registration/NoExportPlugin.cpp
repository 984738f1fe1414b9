// A library of the plug-in name pattern without ImportFiles (as the conversion libraries are).
extern "C" __attribute__((visibility("default"))) int ProcessFile(const char*) { return 0; }
