// Writing a file so that it is never seen half-written: the new content goes
// into a file beside the target, which then takes the target's place.
#pragma once

#include <functional>
#include <string>

// write fills the file at the path it is given (it may open it anew and
// truncate it) and returns false when it fails. A target that exists keeps
// its permissions; a symbolic link keeps pointing at the file it names,
// which is replaced. When anything fails the target is left as it was and
// the message names the problem; false.
bool ReplaceFile(const std::string &path, const std::function<bool(const std::string &)> &write);
