// A client that draws 100,000 fortunes from one object of libzelnor.so,
// failures included, must find the process's open descriptors and heap
// where they stood after the first draws.
#include <gtest/gtest.h>

#include "common/text.h"
#include "hosting/bstr.h"
#include "hosting/component_loader.h"
#include "hosting/self_registration.h"
#include "server/fortune_interface.h"
#include "testing/component_test_support.h"
#include "testing/fortune_database.h"
#include "testing/memory_in_use.h"

namespace kismo {
namespace {

using hosting::OwnedBstr;
using hosting::testing::builtFile;
using hosting::testing::PrivateRegistry;
using hosting::testing::Ref;

// Draws once and reads what a client reads; true when a fortune came.
bool drawOnce(_Fortune* fortune) {
  OwnedBstr text;
  std::int16_t length = -1;
  EXPECT_EQ(fortune->get_sFortune(text.put()), abi::S_OK);
  EXPECT_EQ(fortune->get_iFortuneLen(&length), abi::S_OK);
  if (length > 0) return true;
  OwnedBstr error;
  EXPECT_EQ(fortune->get_LastError(error.put()), abi::S_OK);
  EXPECT_TRUE(error.str().starts_with(u"ZELNOR: ")) << encodeUtf8(error.str());
  return false;
}

TEST(ZelnorEndurance, HundredThousandDrawsGiveBackTheirDescriptorsAndMemory) {
  PrivateRegistry registry;
  std::u16string error;
  ASSERT_EQ(hosting::runSelfRegistration(decodeText(builtFile("libzelnor.so")), hosting::RegistrationAction::Register,
                                         error),
            abi::S_OK)
      << encodeUtf8(error);
  testing::TempDir dir;
  testing::makeDatabase(dir, "sayings", {"One.", "Two,\ttabbed.", "Three\non two lines."});
  testing::makeDatabase(dir, "more", {"Four.", "Five."});
  const auto orphan = testing::makeDatabase(dir, "orphan", {"Six."});
  std::filesystem::remove(orphan);  // its draws fail with a message

  {
    Ref<_Fortune> fortune;
    ASSERT_EQ(hosting::createInstanceByProgId(kFortuneProgId, IID__Fortune, fortune.out(), error), abi::S_OK)
        << encodeUtf8(error);
    OwnedBstr directory(decodeText(dir.path().string()));
    ASSERT_EQ(fortune->put_sFortuneDir(directory.get()), abi::S_OK);

    for (int draw = 0; draw < 1000; ++draw) drawOnce(fortune.get());
    const int descriptors = testing::openDescriptorCount();
    const std::size_t memory = testing::bytesInUse();

    int fortunes = 0;
    for (int draw = 0; draw < 100000; ++draw) fortunes += drawOnce(fortune.get()) ? 1 : 0;
    EXPECT_GT(fortunes, 50000);
    EXPECT_LT(fortunes, 100000);

    EXPECT_EQ(testing::openDescriptorCount(), descriptors);
    // Room for the odd allocation of the test framework, not for a leak of
    // even one byte per draw.
    EXPECT_LT(testing::bytesInUse(), memory + 16 * 1024);
  }
  EXPECT_EQ(hosting::freeUnusedLibraries(), 1);
}

}  // namespace
}  // namespace kismo
