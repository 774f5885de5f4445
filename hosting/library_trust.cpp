/*
 * Applies the ownership and mode rules to the steps that FileSystem::openInspected reports while
 * it opens a library. The caller's identity is read once, before the walk. A text from
 * othersMayChange is the reason for refusal; nullopt lets the step pass.
 */
#include "hosting/library_trust.h"

#include <optional>

namespace kismo::hosting {
namespace {

constexpr std::uint32_t kWritableByGroup = 0020;
constexpr std::uint32_t kWritableByOthers = 0002;
constexpr std::uint32_t kSticky = 01000;

// Why the step at `path` lets another user change what is loaded.
std::optional<std::u16string> othersMayChange(const FileUser& caller, std::u16string_view path,
                                              const FileStatus& step) {
  const std::u16string name(path);
  // The owner is tested before the kind, so a link can still be refused for its owner although its
  // mode is skipped.
  if (step.owner != 0 && step.owner != caller.user) return name + u" belongs to another user";
  if (step.kind == FileKind::link) return std::nullopt;
  // This exemption precedes both write tests, so root's folder with mode 01777 passes; a sticky
  // file gets no exemption.
  const bool rootsStickyFolder = step.kind == FileKind::folder && step.owner == 0 && (step.mode & kSticky) != 0;
  if (rootsStickyFolder) return std::nullopt;
  if ((step.mode & kWritableByOthers) != 0) return name + u" may be written by any user";
  const bool callersOwnGroup = step.group == caller.group && caller.groupIsOwn;
  if ((step.mode & kWritableByGroup) != 0 && !callersOwnGroup) return name + u" may be written by its group";
  return std::nullopt;
}

}  // namespace

std::unique_ptr<InputFile> openTrustedLibrary(FileSystem& files, std::u16string_view path,
                                              std::u16string& error) {
  const FileUser caller = files.user();
  return files.openInspected(
      path, [&](std::u16string_view step, const FileStatus& status) { return othersMayChange(caller, step, status); },
      error);
}

}  // namespace kismo::hosting
