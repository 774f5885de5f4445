/*
 * Joins prefix, text and line feed into one UTF-8 string, so that a warning goes out in a single
 * write, and flushes it at once.
 */
#include "display/program/warnings.h"

#include <cstdio>
#include <string>

#include "common/text.h"

namespace kismo {
namespace {

class StandardErrorWarnings final : public Warnings {
 public:
  void warn(std::u16string_view text) override {
    const std::string line = "Kismo: warning: " + encodeUtf8(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
};

}  // namespace

Warnings& standardErrorWarnings() {
  static StandardErrorWarnings warnings;
  return warnings;
}

}  // namespace kismo
