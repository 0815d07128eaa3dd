// Writing a file so that it is never seen half-written: the new content goes
// into a file beside the target, which then takes the target's place.
#pragma once

#include <functional>
#include <string>

// write fills the file at the path it is given (it may open it anew and
// truncate it) and returns 0, or an errno value, or -1 for a failure
// without one. A target that exists keeps its permissions; a symbolic link
// keeps pointing at the file it names, which is replaced. When anything
// fails the target is left as it was and nothing is left beside it. Returns
// 0 or the failure as write does.
int ReplaceFileContents(const std::string &path,
                        const std::function<int(const std::string &)> &write);

// The same for a write that only tells success; a failure is reported with
// a message naming the file and the problem, and gives false.
bool ReplaceFile(const std::string &path, const std::function<bool(const std::string &)> &write);
