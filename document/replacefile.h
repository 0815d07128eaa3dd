// Every file pelko writes (documents, CSV, graph pictures) is written here,
// so that it is never seen half-written: the new content goes into a file
// beside the target, which then takes the target's place.
#pragma once

#include <functional>
#include <string>

#include "document/bytesink.h"

// write fills the file at the path it is given (it may open it anew and
// truncate it) and returns 0, or an errno value, or -1 for a failure
// without one. A target that exists keeps its permissions; a symbolic link
// keeps pointing at the file it names, which is replaced. A target that is
// no regular file (a device, a pipe) cannot be replaced and is written
// directly. When anything fails a replaced target is left as it was and
// nothing is left beside it.
//
// Returns an empty text, or the failure naming the file:
// "Could not write \"<path>\": <reason>."
std::string ReplaceFile(const std::string &path,
                        const std::function<int(const std::string &)> &write);

// The same for content made in pieces: produce hands each piece to the
// sink it is given. After a failed write the remaining pieces are dropped.
std::string ReplaceFileBytes(const std::string &path,
                             const std::function<void(const ByteSink &put)> &produce);
