// The file services that Kismo and Zelnor see. The logic never calls the
// operating system directly; tests swap in fakes or fault-injecting wrappers.
//
// Paths are UTF-16 with "/" as the directory separator; a byte of a path that
// is not UTF-8 travels as an escape (see decodePath in common/text.h). Every
// file is opened with a fresh handle and closed when its object is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kismo {

// A file opened for reading raw bytes.
class InputFile {
 public:
  virtual ~InputFile() = default;

  // Moves to `offset` bytes from the start. False for a negative offset or a
  // failed seek; error() then says why.
  virtual bool seek(std::int64_t offset) = 0;

  // Reads up to `size` bytes into `buffer`. Returns the count read, 0 at the
  // end of the file, or -1 on a read error (see error()).
  virtual std::ptrdiff_t read(char* buffer, std::size_t size) = 0;

  // The description of the last failure, as the system words it.
  virtual std::u16string error() const = 0;
};

// The new contents of a file, written whole or not at all. The bytes go to a
// temporary file beside it; close() flushes that to disk and renames it over
// the file, so a reader, a concurrent writer or a crash sees the old
// contents or the new ones whole, never a mix. Destroyed without a
// successful close(), it leaves the file as it was and removes the temporary
// file. (A character device is written directly instead; see WriteTarget.)
class OutputFile {
 public:
  virtual ~OutputFile() = default;

  // Writes all of `bytes`. False on failure; error() says why.
  virtual bool write(std::string_view bytes) = 0;

  // Stores what was written in the file's place. False when it could not be
  // stored; the file is then as it was.
  virtual bool close() = 0;

  // The same without waiting for the disk, for a writer of many files: a
  // crash of the system may still lose the new contents (the file may even
  // be left empty) until FileSystem::flush has made them durable.
  virtual bool closeUnflushed() { return close(); }

  virtual std::u16string error() const = 0;
};

// When the new contents of a file must be on the disk: before close()
// returns, or later, at a FileSystem::flush.
enum class Flush { now, later };

// What a write may put new contents in place of.
enum class WriteTarget {
  // A regular file, or a new one where nothing is.
  file,
  // Also a character device (/dev/null, a terminal), written directly.
  fileOrDevice,
  // A regular file or a new one; a symbolic link there is itself replaced
  // by the new file, never followed.
  fileInsteadOfLink,
};

// An exclusive lock, held until the object is destroyed.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The names in one directory, one per call.
class DirectoryListing {
 public:
  virtual ~DirectoryListing() = default;

  // The next name (without its directory), or nothing when none is left.
  virtual std::optional<std::u16string> nextName() = 0;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens a file read-only. Nothing on failure, with `error` set.
  virtual std::unique_ptr<InputFile> openRead(std::u16string_view path,
                                              std::u16string& error) = 0;

  // Opens the new contents of the file at `path` (see OutputFile). Nothing
  // on failure, with `error`: also for a FIFO, socket, folder or a device
  // that `target` does not take, which is refused without being opened.
  // A symbolic link (unless `target` replaces links) is followed only where
  // the system's protection of links
  // in shared folders would follow it: the link belongs to the caller or to
  // the folder's owner, or the folder is not both sticky and writable by
  // anyone. A file the caller may not write is refused. The new file keeps
  // the old one's mode; a new one gets 0666 less the umask.
  virtual std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                                std::u16string& error) = 0;

  // Waits for the exclusive lock on the file at `path` (created empty when
  // missing) and holds it until the result is destroyed. The lock stays
  // with the name when a holder replaces the file through openWrite, so
  // writers that read, change and replace a shared file take it around all
  // three steps and never lose each other's changes.
  virtual std::unique_ptr<FileLock> lockExclusive(std::u16string_view path,
                                                  std::u16string& error) = 0;

  // True for a regular file after following symbolic links; directories,
  // devices, sockets and FIFOs never count. Hidden names count here.
  virtual bool isOrdinaryFile(std::u16string_view path) = 0;

  // Lists the ordinary files in `directory` whose names end in `suffix`
  // (letter case as written), skipping hidden names (those starting with
  // "."). Nothing when the directory cannot be listed, with `error` set.
  virtual std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory,
                                                      std::u16string_view suffix,
                                                      std::u16string& error) = 0;

  // Waits until everything written to the file system that holds `folder`
  // is on the disk. False, with `error`, when it cannot be done.
  virtual bool flush(std::u16string_view folder, std::u16string& error) {
    (void)folder;
    (void)error;
    return true;
  }

  // Where a write to `path` lands: `path` with the symbolic links at its
  // end followed as openWrite follows them (only where the system's
  // protection of links in shared folders would). Nothing, with `error`,
  // for a link that is not followed or cannot be read. A path where nothing
  // is yet lands on itself, and so does every path of a file system without
  // links.
  virtual std::optional<std::u16string> writeDestination(std::u16string_view path, std::u16string& error) {
    (void)error;
    return std::u16string(path);
  }

  // `path` with every symbolic link on the way replaced by what it names, so
  // that a reader that uses the result keeps reaching the same files when a
  // link is switched meanwhile. `path` as given when it cannot be resolved
  // (nothing is there), and on a file system without links.
  virtual std::u16string resolveLinks(std::u16string_view path) { return std::u16string(path); }

  // Reads a whole ordinary file; nothing when it is missing or unreadable.
  std::optional<std::string> readWholeFile(std::u16string_view path);
};

// The process's file system.
FileSystem& systemFileSystem();

}  // namespace kismo
