// A library of the conversion-library name that lacks ProcessFile.
extern "C" __attribute__((visibility("default"))) int SomethingElse() { return 1; }
