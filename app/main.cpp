#include "app/cpelkoapp.h"

int main(int argc, char *argv[]) { return CpelkoApp::Run(argc, argv); }
