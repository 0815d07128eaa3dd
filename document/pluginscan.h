// Plug-in model modules found beside the program when the document is made.
#pragma once

#include <filesystem>

class Cpelkolib;

// The directory of the running executable; empty when it cannot be found.
std::filesystem::path ExecutableDir();

// Offers every regular file "*.so" of `dir` except the engine itself to
// LoadDll, in the order of the directory listing. Files that are no plug-in
// add nothing.
void LoadPlugins(Cpelkolib &lib, const std::filesystem::path &dir);
