#include "display/settings/windows_profile_reader.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/system_text.h"

namespace kismo {
namespace {

std::u16string fromCodePage(std::string_view bytes) {
  if (bytes.empty()) return {};
  const int length = static_cast<int>(bytes.size());
  const int size = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
  std::u16string text(static_cast<std::size_t>(size), u'\0');
  ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, reinterpret_cast<wchar_t*>(text.data()), size);
  return text;
}

// What GetPrivateProfileStringA hands out for `section` and `key` of `file`;
// with a null key or section, the names as a list of texts each ended by a
// null character.
std::string profileString(const char* section, const char* key, const std::string& file) {
  // The longest value the profile functions hand out.
  std::vector<char> buffer(32768);
  const DWORD length = ::GetPrivateProfileStringA(section, key, "", buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  file.c_str());
  return std::string(buffer.data(), length);
}

std::vector<std::string> nameList(const std::string& names) {
  std::vector<std::string> list;
  for (std::size_t start = 0; start < names.size();) {
    const std::size_t end = std::min(names.find('\0', start), names.size());
    if (end > start) list.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  return list;
}

// Each read takes every key of the file through the profile functions, so
// values follow the platform's own rules (quotes, blanks, case).
class SystemProfileReader final : public ProfileReader {
 public:
  Profile read(std::u16string_view path) override {
    const std::string file = encodeSystemText(path);
    IniDocument document;
    for (const auto& section : nameList(profileString(nullptr, nullptr, file))) {
      IniSection& read = document.sections().emplace_back(IniSection{fromCodePage(section), {}});
      for (const auto& key : nameList(profileString(section.c_str(), nullptr, file))) {
        read.entries.push_back({fromCodePage(key), fromCodePage(profileString(section.c_str(), key.c_str(), file))});
      }
    }
    return Profile(std::move(document));
  }
};

}  // namespace

ProfileReader& systemProfileReader() {
  static SystemProfileReader reader;
  return reader;
}

}  // namespace kismo
