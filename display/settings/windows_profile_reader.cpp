#include "display/settings/windows_profile_reader.h"

#include <windows.h>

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

class SystemProfileReader final : public ProfileReader {
 public:
  std::optional<std::u16string> readValue(std::u16string_view path, std::u16string_view section,
                                          std::u16string_view key) override {
    // A default no INI text can hold tells a missing key from an empty one.
    static constexpr char kMissing[] = "\x01\x02missing\x02\x01";
    const std::string file = encodeSystemText(path);
    const std::string sectionName = encodeSystemText(section);
    const std::string keyName = encodeSystemText(key);
    // The longest value the profile functions hand out.
    std::vector<char> buffer(32768);
    const DWORD length = ::GetPrivateProfileStringA(sectionName.c_str(), keyName.c_str(), kMissing, buffer.data(),
                                                    static_cast<DWORD>(buffer.size()), file.c_str());
    const std::string_view value(buffer.data(), length);
    if (value == kMissing) return std::nullopt;
    return fromCodePage(value);
  }
};

}  // namespace

ProfileReader& systemProfileReader() {
  static SystemProfileReader reader;
  return reader;
}

}  // namespace kismo
