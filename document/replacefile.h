// Every file pelko writes (documents, CSV, graph pictures) is written here,
// so that it is never seen half-written and never loses what it was.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "document/bytesink.h"

// Makes a file's content: hands it to put in pieces and returns 0, or an
// errno value (-1 for a failure without one) when it could not make it all.
using ContentMaker = std::function<int(const ByteSink &put)>;

// Writes what make produces into the file at path.
// - A regular file, or none yet: the content goes into a new file beside
//   it, which takes its place once written whole. An existing file keeps its
//   owner, group and permissions (one whose owner or group a new file could
//   not be given is refused); a symbolic link keeps pointing at the file it
//   names, which is replaced. The file beside it has a short name
//   (".pelko-*.tmp"), so that any name the folder takes works; one left by a
//   process that was killed is removed by the next write of the same target.
// - A file with other hard links is written through, so that every name
//   keeps it: the content is made whole beside it first and then copied in,
//   room taken first. Only a failure during that copy leaves it part written.
// - An existing file the user may not write is refused; so is one without
//   any write bit when pelko runs as root, who could write it anyway.
// - Anything else that can be written (a pipe, a device, pelko's own
//   standard output as /dev/stdout or /dev/fd/N) is written directly:
//   renaming over it would put a plain file in its place.
// - A directory, a disk device, a socket, a pipe that no program reads
//   from, and a symbolic link to nothing, are refused.
// When anything fails a replaced file is left as it was and nothing is left
// beside it.
//
// Returns an empty text, or the failure naming the file:
// "Could not write \"<path>\": <reason>."
std::string ReplaceFile(const std::string &path, const ContentMaker &make);

// A write made after long work, its target looked at before: a place
// that cannot be written is refused at once, and a pipe or device is
// opened at once and held until the write, so that a pipe nothing reads
// from fails now instead of holding pelko after the work.
class PendingWrite {
 public:
  explicit PendingWrite(std::string path);
  ~PendingWrite();
  PendingWrite(const PendingWrite &) = delete;
  PendingWrite &operator=(const PendingWrite &) = delete;

  // Why the write cannot be made, in ReplaceFile's words; empty when
  // nothing is seen to stop it.
  const std::string &Problem() const { return problem; }
  const std::string &Path() const { return path; }
  // Writes as ReplaceFile does, once.
  std::string Write(const ContentMaker &make);

  struct Target;

 private:
  std::string path;
  std::string problem;
  std::unique_ptr<Target> target;
};
