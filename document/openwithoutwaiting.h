// Opening a file that may be a pipe. A plain open() of a pipe waits until a
// program holds its other end, for ever when none comes; every file pelko
// opens by name goes through here instead.
#pragma once

#include <sys/stat.h>

#include <string>

// Opens path for reading (O_RDONLY) or writing (O_WRONLY), close-on-exec,
// and returns the descriptor, its reads and writes waiting as usual; st
// gets what the descriptor is. Returns -errno on failure:
// - a pipe opened to write that no program reads from: ENXIO;
// - a pipe opened to read that no program writes to opens, and reads as
//   empty;
// - a directory: EISDIR.
int OpenWithoutWaiting(const std::string &path, int access, struct stat &st);
