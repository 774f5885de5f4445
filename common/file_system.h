// The file services that Kismo and Zelnor see. The logic never calls the
// operating system directly; tests swap in fakes or fault-injecting wrappers.
//
// Paths are UTF-16 with "/" as the directory separator. Every file is opened
// with a fresh handle and closed when its object is destroyed.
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

// A file opened for writing, created or emptied by the opening.
class OutputFile {
 public:
  virtual ~OutputFile() = default;

  // Writes all of `bytes`. False on failure; error() says why.
  virtual bool write(std::string_view bytes) = 0;

  // Flushes and closes. False when the data could not be stored.
  virtual bool close() = 0;

  virtual std::u16string error() const = 0;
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

  // Creates or empties a file for writing. Nothing on failure, with `error`.
  virtual std::unique_ptr<OutputFile> openWrite(std::u16string_view path,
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

  // Reads a whole ordinary file; nothing when it is missing or unreadable.
  std::optional<std::string> readWholeFile(std::u16string_view path);
};

// The process's file system.
FileSystem& systemFileSystem();

}  // namespace kismo
