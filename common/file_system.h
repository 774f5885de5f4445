// The file services that Kismo and Zelnor see. The logic never calls the
// operating system directly; tests swap in fakes or fault-injecting wrappers.
//
// Paths are UTF-16 with "/" as the directory separator; a byte of a path that
// is not UTF-8 travels as an escape (see decodePath in common/text.h). Every
// file is opened with a fresh handle and closed when its object is destroyed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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

  // A path that names this very file for as long as it stays open, whatever
  // is later done to the name it was opened by (on Linux its descriptor's
  // /proc/self/fd/N); empty where the system has none, as for a file in memory.
  virtual std::u16string heldPath() const { return {}; }
};

// The new contents of a file, written whole or not at all. The bytes go to a
// temporary file beside it; close() flushes that file's data to disk and
// renames it over the file, so a reader, a concurrent writer or a crash sees
// the old contents or the new ones whole, never a mix. The folder is not
// flushed: a crash soon after close() may undo the rename, and then the old
// contents are what is found, whole. Destroyed without a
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

enum class FileKind { ordinary, folder, link, other };

// What the system records of a file besides its contents.
struct FileStatus {
  FileKind kind = FileKind::other;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  // The permission bits, the set-id and sticky bits included (07777).
  std::uint32_t mode = 0;
  std::uint64_t size = 0;
};

// The user the process acts as, for deciding who else may change a file.
struct FileUser {
  std::uint32_t user = 0;
  std::uint32_t group = 0;
  // Whether `group` is the user's alone: the primary group, and its entry
  // lists no other member.
  bool groupIsOwn = false;
};

// Looks at one step on the way to a file (see FileSystem::openInspected):
// its path as reached and its status. Nothing lets the walk go on; a reason
// stops it.
using PathInspector =
    std::function<std::optional<std::u16string>(std::u16string_view path, const FileStatus& status)>;

// The most that is read of a file taken whole, such as an INI file, the
// registry or the import's record: 16 MiB, far more than any of them holds
// in use, and few enough that its text and parsed form fit in memory.
inline constexpr std::size_t kWholeFileLimit = std::size_t{16} << 20;

// The message for a file at `path` larger than `limit` bytes: "PATH: larger
// than 16 MiB, more than such a file may hold".
std::u16string fileTooLargeMessage(std::u16string_view path, std::size_t limit = kWholeFileLimit);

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


  // The status of what is at `path`, after following symbolic links;
  // nothing when nothing is there or it cannot be reached, with `error`.
  // (The defaults of this and the calls below serve a file system that
  // records no owners or modes, such as the Windows one: it knows ordinary
  // files only, makes no folders and opens nothing by inspection.)
  virtual std::optional<FileStatus> status(std::u16string_view path, std::u16string& error) {
    if (isOrdinaryFile(path)) return FileStatus{FileKind::ordinary};
    error = u"No such file";
    return std::nullopt;
  }

  // Whether anything is at `path`, after following symbolic links.
  bool exists(std::u16string_view path);

  // Makes the folder `path` and every missing folder above it (0777 less
  // the umask). True when `path` is a folder afterwards; else `error` says
  // why not.
  virtual bool createFolders(std::u16string_view path, std::u16string& error) {
    (void)path;
    error = u"Folders cannot be made here";
    return false;
  }

  // Whether the process may add and replace files in the folder `path`.
  virtual bool mayWriteInto(std::u16string_view folder) {
    (void)folder;
    return false;
  }

  // The user the process acts as.
  virtual FileUser user() { return {}; }

  // Opens the ordinary file at `path` for reading, walking to it one step at
  // a time from the root folder and following each symbolic link by hand.
  // Every step is shown to `inspect` before the walk goes on: each folder
  // passed ("/" first), each link and, last, the file, each with the status
  // of the very step taken (on Linux read from the descriptor it was opened
  // through). So a check that passes holds for the file returned, however
  // the names are changed meanwhile. Nothing when a step is missing, a step
  // is objected to (`error` is then the objection) or the end is not an
  // ordinary file.
  virtual std::unique_ptr<InputFile> openInspected(std::u16string_view path, const PathInspector& inspect,
                                                   std::u16string& error) {
    (void)inspect;
    error = std::u16string(path) + u": the way to it cannot be inspected here";
    return nullptr;
  }

  // Reads a whole ordinary file of at most `limit` bytes (a larger one is
  // not read past the limit). Nothing when it is missing, unreadable or
  // larger, with `error` naming the file and saying why.
  std::optional<std::string> readWholeFile(std::u16string_view path, std::u16string& error,
                                           std::size_t limit = kWholeFileLimit);

  // The same without a limit or a reason.
  std::optional<std::string> readWholeFile(std::u16string_view path);
};

// The process's file system.
FileSystem& systemFileSystem();

}  // namespace kismo
