// A shared library without the plug-in creator.
extern "C" __attribute__((visibility("default"))) int PELKO_SomethingElse() { return 1; }
