// The Linux side of FileSystem::openWrite and FileSystem::lockExclusive
// (see common/file_system.h for what they promise). The lock is flock() on
// the file itself, taken again on the new file when the holder before
// replaced it, so it needs no lock file of its own.
//
// The temporary file is ".NAME.partPID.XXXXXX" beside the file: hidden, so
// that listings skip it, and marked with the writer's process id, so that a
// later writer of the same file removes the leftovers of writers that died
// (those whose process no longer exists and whose file is the caller's).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/file_system.h"

namespace kismo {

std::unique_ptr<OutputFile> openPosixReplacement(const std::string& path, WriteTarget target,
                                                 std::u16string& error);

// Where a write to `path` lands (see FileSystem::writeDestination).
std::optional<std::string> posixWriteDestination(const std::string& path, std::u16string& error);

std::unique_ptr<FileLock> lockPosixFile(const std::string& path, std::u16string& error);

}  // namespace kismo
