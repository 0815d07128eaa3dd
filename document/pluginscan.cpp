#include "document/pluginscan.h"

#include <string>
#include <system_error>

#include "pelko/pelkolib.h"

namespace fs = std::filesystem;

fs::path ExecutableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

void LoadPlugins(Cpelkolib &lib, const fs::path &dir) {
  if (dir.empty()) return;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.ends_with(".so") || name == "libpelkolib.so") continue;
    // Opening a pipe or a device may wait for ever: only regular files
    // (or links to them) are offered.
    std::error_code type;
    if (it->is_regular_file(type)) lib.LoadDll(it->path().c_str());
  }
}
