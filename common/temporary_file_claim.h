// A temporary file that a termination request must not leave behind. While
// a claim lives, SIGTERM, SIGINT and SIGHUP (where they would simply end the
// process) first remove the claimed files, then end the process as they
// would have. A crash or SIGKILL still leaves the file; writers remove such
// leftovers of their own the next time (see posix_file_replacement.cpp).
#pragma once

#include <string>

namespace kismo {

class TemporaryFileClaim {
 public:
  explicit TemporaryFileClaim(const std::string& path);
  ~TemporaryFileClaim();
  TemporaryFileClaim(const TemporaryFileClaim&) = delete;
  TemporaryFileClaim& operator=(const TemporaryFileClaim&) = delete;

 private:
  int slot_;  // -1 when every slot was taken; the file is then unguarded
};

}  // namespace kismo
