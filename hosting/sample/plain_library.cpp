// A shared library that is no component: it exports one function of its own
// and none of the four component exports, and carries no version block.
extern "C" __attribute__((visibility("default"))) int plainLibraryAnswer() { return 42; }
