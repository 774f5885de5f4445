// The Windows file system behind the FileSystem interface: thin wrappers over
// CreateFileW, SetFilePointerEx, ReadFile and FindFirstFileExW. Files are
// opened shared for reading, writing and deletion, so another program may
// replace a database while the server reads it; handles are not inherited.
//
// Writing replaces a file whole: the bytes go to a temporary file in the same
// folder, which is flushed and then moved over the file with MoveFileExW.
// A file marked read-only, a folder and a device the target does not take
// are refused. A symbolic link at the path is itself replaced.
#include <windows.h>

#include <atomic>
#include <string>

#include "common/file_system.h"
#include "common/path_separator.h"
#include "common/text.h"

namespace kismo {
namespace {

// wchar_t has 16 bits on Windows, so the units can be read in place. The pointer lives only as
// long as `text`, which is why callers first copy a path view into a named string; that also
// supplies the terminating null.
const wchar_t* wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

// The system's description of a Win32 error code, without the line break
// and full stop that end it.
std::u16string describeError(DWORD code) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the system allocates the text and stores its address in `text`, hence the
  // cast of a pointer to a pointer and the LocalFree below. IGNORE_INSERTS leaves placeholders
  // such as %1 alone, since no arguments are passed for them.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::u16string description;
  if (length != 0 && text != nullptr) {
    description.assign(reinterpret_cast<const char16_t*>(text), length);
    while (!description.empty() &&
           (description.back() == u'\r' || description.back() == u'\n' || description.back() == u'.' ||
            description.back() == u' ')) {
      description.pop_back();
    }
  }
  if (text != nullptr) ::LocalFree(text);
  // Keeps the description from ever being empty, even for a code the system has no text for.
  // openWrite() depends on this to recognize a refusal by its message.
  if (description.empty()) description = asciiToU16("Windows error " + std::to_string(code));
  return description;
}

// Call this directly after the failing function, before another system call can replace the
// thread's error code.
std::u16string lastError() { return describeError(::GetLastError()); }

// An open handle, closed when it goes.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  // May be called repeatedly: an invalid handle counts as closed. The handle is forgotten even
  // when CloseHandle fails, so the destructor does not close it a second time.
  bool close() {
    const bool closed = !valid() || ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

class WindowsInputFile final : public InputFile {
 public:
  explicit WindowsInputFile(HANDLE handle) : handle_(handle) {}

  bool seek(std::int64_t offset) override {
    if (offset < 0) return fail(ERROR_NEGATIVE_SEEK);
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    // fail() records the message and returns false, so the whole expression is true only when the
    // seek worked.
    return ::SetFilePointerEx(handle_.get(), distance, nullptr, FILE_BEGIN) != 0 || fail(::GetLastError());
  }

  std::ptrdiff_t read(char* buffer, std::size_t size) override {
    // ReadFile counts in a DWORD, so one call asks for at most 0x40000000 bytes (1 GiB). A larger
    // request comes back short, and the caller has to read on for the rest.
    const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD count = 0;
    // The comma runs fail() for its message and then returns -1, which sets an error apart from
    // the 0 of the end of the file.
    if (::ReadFile(handle_.get(), buffer, wanted, &count, nullptr) == 0) return fail(::GetLastError()), -1;
    return count;
  }

  std::u16string error() const override { return error_; }

 private:
  bool fail(DWORD code) {
    error_ = describeError(code);
    return false;
  }

  Handle handle_;
  std::u16string error_;
};

// Writes straight into an open device (the console, NUL).
class DeviceOutputFile final : public OutputFile {
 public:
  explicit DeviceOutputFile(HANDLE handle) : handle_(handle) {}

  bool write(std::string_view bytes) override { return writeAll(handle_.get(), bytes, error_); }
  bool close() override { return handle_.close() || (error_ = lastError(), false); }
  std::u16string error() const override { return error_; }

  // Static, with the error passed in, so that ReplacementFile writes through the same loop.
  static bool writeAll(HANDLE handle, std::string_view bytes, std::u16string& error) {
    // Goes on from wherever the last WriteFile stopped. With full writes, 2.5 GiB goes out as 1, 1
    // and 0.5 GiB.
    while (!bytes.empty()) {
      const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
      DWORD written = 0;
      if (::WriteFile(handle, bytes.data(), chunk, &written, nullptr) == 0) {
        error = lastError();
        return false;
      }
      bytes.remove_prefix(written);
    }
    return true;
  }

 private:
  Handle handle_;
  std::u16string error_;
};

// The new contents in a temporary file beside the target, moved over it by
// close(); removed when the object goes without a successful close().
class ReplacementFile final : public OutputFile {
 public:
  ReplacementFile(HANDLE handle, std::u16string temporary, std::u16string target)
      : handle_(handle), temporary_(std::move(temporary)), target_(std::move(target)) {}
  ~ReplacementFile() override {
    // The temporary file is open without sharing, so it cannot be deleted until the handle is
    // closed. After a failed move the handle is closed already, and closing again does nothing.
    if (!stored_) {
      handle_.close();
      ::DeleteFileW(wide(temporary_));
    }
  }
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool write(std::string_view bytes) override { return DeviceOutputFile::writeAll(handle_.get(), bytes, error_); }

  bool close() override {
    // The flush comes first so that the target's name is not given to contents still waiting in
    // the cache. The handle must then be closed, because a file opened without sharing cannot be
    // moved. Any failure leaves stored_ false, and the destructor removes the temporary file.
    if (::FlushFileBuffers(handle_.get()) == 0 || !handle_.close()) {
      error_ = lastError();
      return false;
    }
    // Until this call succeeds the target keeps its old contents. WRITE_THROUGH makes it return
    // only once the move has reached the disk.
    if (::MoveFileExW(wide(temporary_), wide(target_), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
      error_ = lastError();
      return false;
    }
    stored_ = true;
    return true;
  }

  std::u16string error() const override { return error_; }

 private:
  Handle handle_;
  std::u16string temporary_;
  std::u16string target_;
  std::u16string error_;
  bool stored_ = false;
};

class WindowsFileLock final : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE handle) : handle_(handle) {}
  ~WindowsFileLock() override {
    // Names the same range that lockExclusive() locked: offset 0, with both halves of the length
    // at MAXDWORD. This body runs before handle_ is destroyed, so the handle is still open here.
    OVERLAPPED whole{};
    ::UnlockFileEx(handle_.get(), 0, MAXDWORD, MAXDWORD, &whole);
  }

 private:
  Handle handle_;
};

class WindowsDirectoryListing final : public DirectoryListing {
 public:
  WindowsDirectoryListing(HANDLE search, const WIN32_FIND_DATAW& first, std::u16string suffix)
      : search_(search), entry_(first), suffix_(std::move(suffix)) {}
  ~WindowsDirectoryListing() override { ::FindClose(search_); }
  WindowsDirectoryListing(const WindowsDirectoryListing&) = delete;
  WindowsDirectoryListing& operator=(const WindowsDirectoryListing&) = delete;

  std::optional<std::u16string> nextName() override {
    while (pending_) {
      // entry_ already holds the next candidate, the first one coming from FindFirstFileExW. Its
      // name and attributes are copied out before FindNextFileW overwrites them.
      const std::u16string name(reinterpret_cast<const char16_t*>(entry_.cFileName));
      const DWORD attributes = entry_.dwFileAttributes;
      pending_ = ::FindNextFileW(search_, &entry_) != 0;
      constexpr DWORD kSkipped = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                 FILE_ATTRIBUTE_DEVICE;
      // The suffix is compared with case, and an empty one accepts every name. The test for a
      // leading dot also drops the temporary files of temporaryPathFor().
      if ((attributes & kSkipped) == 0 && !name.starts_with(u'.') && name.ends_with(suffix_)) return name;
    }
    return std::nullopt;
  }

 private:
  // A search handle is released with FindClose, not CloseHandle, so it cannot be kept in a Handle.
  HANDLE search_;
  WIN32_FIND_DATAW entry_;
  std::u16string suffix_;
  bool pending_ = true;
};

// The separator or drive colon stays with the folder, so folderOf() followed by nameOf() gives the
// path again: "C:data.txt" splits into "C:" and "data.txt", and a bare "data.txt" has an empty
// folder.
std::u16string folderOf(std::u16string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (isDirectorySeparator(path[i - 1]) || path[i - 1] == u':') return std::u16string(path.substr(0, i));
  }
  return {};
}

std::u16string nameOf(std::u16string_view path) { return std::u16string(path.substr(folderOf(path).size())); }

// A name for the temporary file beside `path` that no other writer uses.
std::u16string temporaryPathFor(std::u16string_view path) {
  // Tells apart files that this process opens within the same clock tick.
  static std::atomic<unsigned> counter{0};
  std::u16string tag;
  // Takes the hexadecimal digits from the lowest up, so a value of 0x1a2 becomes "2a1". With that
  // tag, "x.dat" gets the temporary name ".x.dat.part2a1".
  for (unsigned long long value = (static_cast<unsigned long long>(::GetCurrentProcessId()) << 20) ^
                                  (::GetTickCount64() << 8) ^ counter++;
       value != 0; value >>= 4) {
    tag += u"0123456789abcdef"[value & 15];
  }
  return folderOf(path) + u"." + nameOf(path) + u".part" + tag;
}

class WindowsFileSystem final : public FileSystem {
 public:
  std::unique_ptr<InputFile> openRead(std::u16string_view path, std::u16string& error) override {
    const std::u16string name(path);
    HANDLE handle = ::CreateFileW(wide(name), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = lastError();
      return nullptr;
    }
    return std::make_unique<WindowsInputFile>(handle);
  }

  std::unique_ptr<OutputFile> openWrite(std::u16string_view path, WriteTarget target,
                                        std::u16string& error) override {
    const std::u16string name(path);
    if (name.empty()) return refuse(ERROR_PATH_NOT_FOUND, error);
    const DWORD attributes = ::GetFileAttributesW(wide(name));
    // A path without attributes passes, because the file may not exist yet.
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refuse(ERROR_DIRECTORY, error);
      if (attributes & FILE_ATTRIBUTE_READONLY) return refuse(ERROR_ACCESS_DENIED, error);
    }
    // Devices come before the temporary file, since they are written directly and not replaced by
    // a move. A null result means either no device or a refusal, and only the refusal sets the
    // error.
    if (auto device = openDevice(name, target, error)) return device;
    if (!error.empty()) return nullptr;
    const std::u16string temporary = temporaryPathFor(name);
    // CREATE_NEW fails when the name is taken, so a file that is already there is not overwritten.
    // The share mode of 0 keeps other programs out until close().
    HANDLE handle = ::CreateFileW(wide(temporary), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = lastError();
      return nullptr;
    }
    return std::make_unique<ReplacementFile>(handle, temporary, name);
  }

  std::unique_ptr<FileLock> lockExclusive(std::u16string_view path, std::u16string& error) override {
    const std::u16string name(path);
    // OPEN_ALWAYS creates the file when it is missing, so a lock can be taken before there is
    // anything to protect.
    HANDLE handle = ::CreateFileW(wide(name), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
      error = lastError();
      return nullptr;
    }
    OVERLAPPED whole{};
    // Without LOCKFILE_FAIL_IMMEDIATELY this call waits until another holder lets go. The range
    // may reach beyond the end of the file, so an empty file can be locked too.
    if (::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole) == 0) {
      // Read before CloseHandle, which may change the error code.
      error = lastError();
      ::CloseHandle(handle);
      return nullptr;
    }
    return std::make_unique<WindowsFileLock>(handle);
  }

  bool isOrdinaryFile(std::u16string_view path) override {
    const std::u16string name(path);
    const DWORD attributes = ::GetFileAttributesW(wide(name));
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  }

  std::unique_ptr<DirectoryListing> listFiles(std::u16string_view directory,
                                              std::u16string_view suffix,
                                              std::u16string& error) override {
    // An empty directory means the current one; the "." also makes the call to back() below valid.
    std::u16string pattern(directory.empty() ? u"." : directory);
    if (!isDirectorySeparator(pattern.back())) pattern += kDirectorySeparator;
    // The pattern takes every name and leaves the suffix to nextName(), because a Windows wildcard
    // can match short 8.3 names as well.
    pattern += u'*';
    WIN32_FIND_DATAW first{};
    HANDLE search = ::FindFirstFileExW(wide(pattern), FindExInfoBasic, &first, FindExSearchNameMatch,
                                       nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
      error = lastError();
      return nullptr;
    }
    return std::make_unique<WindowsDirectoryListing>(search, first, std::u16string(suffix));
  }

 private:
  static std::unique_ptr<OutputFile> refuse(DWORD code, std::u16string& error) {
    error = describeError(code);
    return nullptr;
  }

  // An existing character device at `name`, opened for writing when
  // `target` takes devices; null otherwise (with `error` set when refused).
  static std::unique_ptr<OutputFile> openDevice(const std::u16string& name, WriteTarget target,
                                                std::u16string& error) {
    // OPEN_EXISTING neither creates nor truncates, so probing an ordinary file leaves its contents
    // as they were.
    HANDLE handle = ::CreateFileW(wide(name), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    // No error is set here: openWrite() goes on to the temporary file, and creating that reports a
    // folder that is missing or closed to writing.
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    if (::GetFileType(handle) == FILE_TYPE_DISK) {
      ::CloseHandle(handle);
      return nullptr;
    }
    if (target != WriteTarget::fileOrDevice) {
      ::CloseHandle(handle);
      return refuse(ERROR_INVALID_NAME, error);
    }
    return std::make_unique<DeviceOutputFile>(handle);
  }
};

}  // namespace

FileSystem& systemFileSystem() {
  // Built on the first call and shared by all callers; it has no fields of its own.
  static WindowsFileSystem instance;
  return instance;
}

}  // namespace kismo
