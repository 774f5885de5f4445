/*
 * Builds the warning lines for settings that are taken otherwise than written. Each check returns
 * nothing when there is nothing to report, and otherwise starts its line with writtenSetting, so
 * every warning shows the setting and its origin in the same form. The number check works from the
 * text and the value already taken from it, while the file checks ask the file system at the
 * moment of the call.
 */
#include "display/settings/setting_checks.h"

#include "common/file_system.h"
#include "common/path_separator.h"
#include "common/paths.h"
#include "common/text.h"

namespace kismo {
namespace {

std::u16string number(std::int32_t value) { return asciiToU16(std::to_string(value)); }

// An INI integer as it is meant to be written: blanks, a sign and digits.
bool isWholeNumberText(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  // At most one sign is dropped, so "-5" passes but "+-5" fails at its second sign.
  if (!text.empty() && (text.front() == u'+' || text.front() == u'-')) text.remove_prefix(1);
  // Blanks alone or a lone sign leave nothing here and do not count as a number.
  if (text.empty()) return false;
  for (const char16_t c : text) {
    if (c < u'0' || c > u'9') return false;
  }
  return true;
}

// What the program does instead of honouring `taken`, or nothing.
std::optional<std::u16string> substitute(SettingIndex index, std::int32_t taken) {
  // These limits concern two settings only; a FontSize of 0 is reported as 12 points, while a 0
  // elsewhere is left alone.
  if (index == kFontSizeIndex && taken <= 0) {
    return u"the text is drawn at " + number(kWindowFontPoints) + u" points";
  }
  if (index == kFortuneLenIndex && taken < kSmallestLengthLimit) {
    return u"the length limit is " + number(kSmallestLengthLimit);
  }
  return std::nullopt;
}

}  // namespace

std::u16string writtenSetting(const SettingOrigin& origin, std::u16string_view text) {
  const SettingRow& row = kSettingRows[origin.index];
  if (origin.iniFile.empty()) return u"-" + std::u16string(row.option) + u"=" + std::u16string(text);
  return std::u16string(row.iniKey) + u"=" + std::u16string(text) + u" in " + std::u16string(origin.iniFile);
}

std::optional<std::u16string> numberWarning(const SettingOrigin& origin, std::u16string_view text,
                                            std::int32_t taken) {
  // Only INI texts can be misread: an option may rightly be written as True, but the same word
  // under an INI key is read as 0.
  const bool misread = !origin.iniFile.empty() && !isWholeNumberText(text);
  const auto instead = substitute(origin.index, taken);
  if (!misread && !instead) return std::nullopt;
  std::u16string warning = writtenSetting(origin, text);
  // Both faults can meet in one line: FontSize=abc is read as 0, so the text is drawn at 12
  // points. FontSize=12pt is read as 12 and gets only the first part.
  if (misread) {
    warning += u" is not a whole number; it is read as " + number(taken);
    if (kSettingRows[origin.index].kind == SettingKind::kSwitch) warning += taken != 0 ? u" (on)" : u" (off)";
    if (instead) warning += u", so " + *instead;
  } else {
    // `instead` holds a value here, because the early return above took the case where neither
    // fault applies.
    warning += u" cannot be honoured; " + *instead;
  }
  return warning + u".";
}

std::optional<std::u16string> prependFileWarning(const SettingOrigin& origin, std::u16string_view path,
                                                 FileSystem& files) {
  // An empty path means that no heading was asked for, so it brings no warning.
  if (path.empty() || files.isOrdinaryFile(path)) return std::nullopt;
  return writtenSetting(origin, path) + u" names no file; the fortune is saved without a heading.";
}

std::optional<std::u16string> useFortuneFileWarning(const SettingOrigin& origin, std::u16string_view name,
                                                    std::u16string_view fortuneDir, FileSystem& files) {
  if (name.empty()) return std::nullopt;
  // A name such as "jokes" is looked for as jokes.dat; with an empty fortuneDir the search starts
  // from the bare separator, the root directory.
  const auto index = pathInDirectory(fortuneDir.empty() ? std::u16string(1, kDirectorySeparator) : fortuneDir, std::u16string(name) + u".dat");
  if (files.isOrdinaryFile(index)) return std::nullopt;
  return writtenSetting(origin, name) + u": there is no " + index +
         u"; fortunes are drawn from every database of the directory.";
}

}  // namespace kismo
