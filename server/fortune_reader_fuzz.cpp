// Fuzzes the reading of one fortune and its normal form, and the undoing of
// ROT13, with any file bytes, any delimiter and reads cut short anywhere.
// The text read must be exactly the normal form of the bytes before the
// first line feed followed by the delimiter, decoded, and its length must
// be what iLastLen says; a fortune too long for 16 bits must be refused
// with the overflow, never cut.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "common/text.h"
#include "server/fortune_reader.h"
#include "server/rotation.h"
#include "testing/fortune_database.h"
#include "testing/fuzz_check.h"
#include "testing/memory_file_system.h"

namespace {

constexpr std::u16string_view kTextPath = u"/fortunes/db";

struct Expected {
  bool fits = false;
  std::u16string text;
};

// The normal form computed the plain way, without any of the reader's
// shortcuts; a fortune whose marker position or length passes 32767
// characters does not fit.
Expected expectedFortune(const std::string& bytes, char delim) {
  const auto fortune = kismo::testing::cutFortune(bytes, 0, delim);
  const std::size_t decodedLength = kismo::decodeText(fortune.bytes).size();
  Expected expected{true, kismo::testing::normalised(fortune.bytes)};
  expected.fits = !bytes.empty() && (!fortune.delimited || decodedLength + 1 <= 32767) &&
                  expected.text.size() <= 32767;
  return expected;
}

void checkRotation(const std::u16string& text, std::int32_t flags) {
  std::u16string rotated = text;
  kismo::DecodeRotated(rotated, flags);
  FUZZ_CHECK(rotated.size() == text.size());
  if ((flags & 4) == 0) {
    FUZZ_CHECK(rotated == text);
    return;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    if (!letter) FUZZ_CHECK(rotated[i] == c);
    if (letter) FUZZ_CHECK(rotated[i] != c && (rotated[i] < u'a') == (c < u'a'));
  }
  kismo::DecodeRotated(rotated, flags);
  FUZZ_CHECK(rotated == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const auto delim = input.ConsumeIntegral<std::uint8_t>();
  const auto largestRead = input.ConsumeIntegralInRange<std::size_t>(0, 200);
  const auto flags = input.ConsumeIntegral<std::int32_t>();
  const std::string bytes = input.ConsumeRemainingBytesAsString();

  kismo::testing::MemoryFileSystem files;
  files.add(kTextPath, bytes).largestRead = largestRead;
  std::u16string error;
  const auto file = files.openRead(kTextPath, error);
  std::u16string text = u"kept ";
  std::int16_t iLastLen = -1;
  std::u16string sLastError;
  const bool read = kismo::bReadFortune(*file, text, delim, iLastLen, sLastError);

  const Expected expected = expectedFortune(bytes, static_cast<char>(delim));
  FUZZ_CHECK(read == expected.fits);
  if (read) {
    FUZZ_CHECK(text == u"kept " + expected.text);
    FUZZ_CHECK(iLastLen == static_cast<std::int16_t>(expected.text.size()));
    FUZZ_CHECK(sLastError.empty());
    checkRotation(expected.text, flags);
  } else {
    FUZZ_CHECK(iLastLen == -1);
    FUZZ_CHECK(sLastError == (bytes.empty() ? u"ZELNOR: An error occured in bReadFortune! Input past end of file"
                                            : u"ZELNOR: An error occured in bReadFortune! Overflow"));
  }
  return 0;
}
