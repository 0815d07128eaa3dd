// What waits for a user (a file dialog, the save prompt, a message box) can
// be answered by a function instead, so that tests drive the window without
// anyone at it. One hook per function type; empty unless installed.
#pragma once

#include <utility>

template <typename Hook>
Hook &InstalledHook() {
  static Hook hook;
  return hook;
}

// Installs hook and returns the previous one; an empty hook restores the
// user's dialog.
template <typename Hook>
Hook InstallHook(Hook hook) {
  return std::exchange(InstalledHook<Hook>(), std::move(hook));
}
