// libzelnor.so as its clients see it: loaded through the registry, used
// through the `_Fortune` slots and by name, on real fortune databases made
// in process (see testing/fortune_database.h).
#include <dlfcn.h>

#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include <gtest/gtest.h>

#include "common/file_system.h"
#include "common/text.h"
#include "hosting/bstr.h"
#include "hosting/component_loader.h"
#include "hosting/error_description.h"
#include "hosting/self_registration.h"
#include "hosting/type_library.h"
#include "hosting/variant.h"
#include "server/fortune_interface.h"
#include "testing/component_test_support.h"
#include "testing/fortune_database.h"
#include "testing/scripted_random.h"

namespace kismo {
namespace {

using hosting::OwnedBstr;
using hosting::OwnedVariant;
using hosting::testing::builtFile;
using hosting::testing::PrivateRegistry;
using hosting::testing::Ref;

// Registration, dlopen and the shell commands below take this one path, so each check concerns the
// same built file.
const std::string kLibrary = builtFile("libzelnor.so");

// Returns what the command writes to standard output. The exit status is dropped, so a command
// that fails shows only as missing text, and callers must treat an empty result as a failure.
std::string runCommand(const std::string& command) {
  std::string output;
  // The deleter runs pclose on each way out, and unique_ptr skips it when popen gave null.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  if (!pipe) return output;
  std::array<char, 4096> buffer;
  // fread returns 0 at the end of the stream and ends the loop. The last block is usually short,
  // so only `count` characters are appended.
  while (std::size_t count = std::fread(buffer.data(), 1, buffer.size(), pipe.get())) {
    output.append(buffer.data(), count);
  }
  return output;
}

// RTLD_NOLOAD gives a handle only when the library is already in the process, so asking does not
// load it. A handle obtained this way still counts as a reference and must be closed, or the probe
// itself would keep the library loaded.
bool isLoaded() {
  void* handle = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle != nullptr) ::dlclose(handle);
  return handle != nullptr;
}

// A fortune directory with two one-fortune databases, "short" and "long".
class FortuneDirectory {
 public:
  // With one fortune in each database, the file chosen decides the text. The texts have 17 and 39
  // characters, and the limits used in the tests are picked around these two lengths.
  FortuneDirectory() {
    kismo::testing::makeDatabase(dir_, "short", {"Only one fortune."});
    kismo::testing::makeDatabase(dir_, "long", {"A second, longer fortune for the tests."});
  }
  std::u16string path() const { return decodeText(dir_.path().string()); }

 private:
  kismo::testing::TempDir dir_;
};

// The private registry is a member, so it exists before SetUp registers the library and is still
// there when TearDown unloads it.
class ZelnorComponent : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no test runs against an
  // unregistered library.
  void SetUp() override {
    std::u16string error;
    ASSERT_EQ(hosting::runSelfRegistration(decodeText(kLibrary), hosting::RegistrationAction::Register,
                                           error),
              abi::S_OK)
        << encodeUtf8(error);
  }
  // Exactly one library must be unloadable after each test. Local references in the body are gone
  // by now, and a test that unloads the library itself has to load it again before it ends.
  void TearDown() override { EXPECT_EQ(hosting::freeUnusedLibraries(), 1) << "an object was leaked"; }

  // A new Fortune object, bound to the `_Fortune` slots.
  void create(Ref<_Fortune>& fortune) {
    std::u16string error;
    // ASSERT_EQ returns from the enclosing function without a value, so this helper must be void
    // and hands the object back through its parameter.
    ASSERT_EQ(hosting::createInstanceByProgId(kFortuneProgId, IID__Fortune, fortune.out(), error), abi::S_OK)
        << encodeUtf8(error);
  }

  PrivateRegistry registry_;
};

// One way of reaching the seven properties: puts take the value as text,
// gets give it as text; `result` is the last call's HRESULT.
class Client {
 public:
  virtual ~Client() = default;
  virtual void put(const std::u16string& name, const std::u16string& value) = 0;
  virtual std::u16string get(const std::u16string& name) = 0;
  // Each put and get overwrites this, so it has to be checked before the next call, as runSteps
  // does.
  abi::HRESULT result = abi::S_OK;
};

// Borrows the object without taking a reference; the caller's Ref must outlive the client.
class SlotClient final : public Client {
 public:
  explicit SlotClient(_Fortune* fortune) : fortune_(fortune) {}

  void put(const std::u16string& name, const std::u16string& value) override {
    OwnedBstr text(value);
    if (name == u"iLimitLength") {
      // The slot takes an integer, so the text is parsed here: "30" becomes 30. The other puts
      // hand over their text as it is.
      result = fortune_->put_iLimitLength(std::stoi(encodeUtf8(value)));
    } else if (name == u"sFortuneDir") {
      result = fortune_->put_sFortuneDir(text.get());
    } else if (name == u"sPreferedLength") {
      result = fortune_->put_sPreferedLength(text.get());
    } else {
      // Any other name ends up here, so a misspelt property in a step would set sUseFortuneFile.
      result = fortune_->put_sUseFortuneFile(text.get());
    }
  }

  std::u16string get(const std::u16string& name) override {
    if (name == u"iFortuneLen") {
      // Starting from -1 tells a slot that wrote nothing from one that wrote a length of 0.
      std::int16_t length = -1;
      result = fortune_->get_iFortuneLen(&length);
      return asciiToU16(std::to_string(length));
    }
    OwnedBstr text;
    // Any name other than the two above it reads LastError, and that read also empties the stored
    // message.
    result = name == u"sFortune" ? fortune_->get_sFortune(text.put()) : fortune_->get_LastError(text.put());
    return text.str();
  }

 private:
  _Fortune* fortune_;
};

// Goes through IDispatch as a scripting client would. Every value is sent as a string, so a put of
// iLimitLength also needs the server to turn the text into a number. The object is borrowed, as in
// SlotClient.
class NameClient final : public Client {
 public:
  explicit NameClient(abi::IDispatch* object) : object_(object) {}

  void put(const std::u16string& name, const std::u16string& value) override {
    OwnedVariant argument;
    argument.get().vt = abi::VT_BSTR;
    argument.get().bstrVal = hosting::allocBstr(value);
    // Automation requires the new value of a property put to be a named argument with this id.
    // Hence the counts 1, 1: one argument in all, and that one named.
    std::int32_t named = abi::DISPID_PROPERTYPUT;
    abi::DISPPARAMS params{&argument.get(), &named, 1, 1};
    result = object_->Invoke(idOf(name), nullptr, 0, abi::DISPATCH_PROPERTYPUT, &params, nullptr, nullptr,
                             nullptr);
  }

  std::u16string get(const std::u16string& name) override {
    abi::DISPPARAMS none{nullptr, nullptr, 0, 0};
    OwnedVariant value;
    result = object_->Invoke(idOf(name), nullptr, 0, abi::DISPATCH_PROPERTYGET, &none, &value.get(),
                             nullptr, nullptr);
    // Turning the variant into text makes the results comparable with SlotClient: a length of 17
    // is "17" on both ways.
    return hosting::variantToText(value.get());
  }

 private:
  // Looks the name up anew for each call, so the name lookup is exercised at every step along with
  // Invoke.
  std::int32_t idOf(const std::u16string& name) {
    std::int32_t dispid = 0;
    // The parameter type wants a pointer to mutable characters, though the name is only an input.
    auto* names = const_cast<char16_t*>(name.c_str());
    EXPECT_EQ(object_->GetIDsOfNames(nullptr, &names, 1, 0, &dispid), abi::S_OK);
    return dispid;
  }

  abi::IDispatch* object_;
};

// Recognised by its address, not its text, so a step must use this very constant to have only the
// prefix of the message checked.
constexpr const char16_t* kAnyMessage = u"<any ZELNOR message>";

// Holds bare pointers, so a string behind a step, such as the directory path, must live until the
// steps have run.
struct Step {
  const char16_t* name;
  const char16_t* value;  // put this value; null for a get
  const char16_t* expected = nullptr;  // for a get: the value read
};

// Runs `steps` through `client` and returns what it saw, one line a step.
std::vector<std::u16string> runSteps(Client& client, const std::vector<Step>& steps) {
  std::vector<std::u16string> seen;
  for (const auto& step : steps) {
    std::u16string line = step.name;
    if (step.value != nullptr) {
      client.put(step.name, step.value);
      line += u"=" + std::u16string(step.value);
    } else {
      const auto value = client.get(step.name);
      line += u" -> " + value;
      // Only the prefix is checked here, but the whole message goes into the returned line, so the
      // comparison of the two clients still covers its full wording.
      if (step.expected == kAnyMessage) {
        EXPECT_EQ(value.rfind(u"ZELNOR: ", 0), 0u) << encodeUtf8(line);
      } else {
        EXPECT_EQ(value, step.expected) << encodeUtf8(line);
      }
    }
    // Failed draws are held to S_OK too: a draw without a result reports through LastError, not
    // through the HRESULT.
    EXPECT_EQ(client.result, abi::S_OK) << encodeUtf8(line);
    seen.push_back(line);
  }
  return seen;
}

TEST_F(ZelnorComponent, EveryPropertyHasTheSameEffectsThroughItsSlotAndByName) {
  FortuneDirectory fortunes;
  const auto dir = fortunes.path();
  // The order matters, since each put acts on the gets after it. "Long" with a limit of 30 rules
  // out the 17 characters and leaves a message; the first LastError read returns it and the second
  // finds it gone. Later, "short" with the limit still at 12 rules out the 39 characters until the
  // limit is raised to 32767.
  const std::vector<Step> steps = {
      {u"iFortuneLen", nullptr, u"0"},
      {u"LastError", nullptr, u""},
      {u"sFortuneDir", dir.c_str()},
      {u"sUseFortuneFile", u"short"},
      {u"sFortune", nullptr, u"Only one fortune."},
      {u"iFortuneLen", nullptr, u"17"},
      {u"LastError", nullptr, u""},
      {u"sPreferedLength", u"Long"},
      {u"iLimitLength", u"30"},
      {u"sFortune", nullptr, u""},
      {u"iFortuneLen", nullptr, u"0"},
      {u"LastError", nullptr, kAnyMessage},
      {u"LastError", nullptr, u""},
      {u"iLimitLength", u"5"},  // becomes 12, which the 17 characters reach
      {u"sFortune", nullptr, u"Only one fortune."},
      {u"sPreferedLength", u"short"},
      {u"sUseFortuneFile", u"long"},
      {u"sFortune", nullptr, u""},
      {u"iLimitLength", u"32767"},
      {u"sFortune", nullptr, u"A second, longer fortune for the tests."},
      {u"iFortuneLen", nullptr, u"39"},
  };
  // Each client gets an object of its own, so neither run can see settings or messages left by the
  // other.
  Ref<_Fortune> bySlot, byName;
  create(bySlot);
  create(byName);
  SlotClient slots(bySlot.get());
  NameClient names(byName.get());
  EXPECT_EQ(runSteps(slots, steps), runSteps(names, steps));
}

// Makes one object fail and then reads the other, which must still show its initial length and an
// empty message.
TEST_F(ZelnorComponent, EveryCreationRunsClassInitializeAndGivesAnObjectOfItsOwn) {
  Ref<_Fortune> first, second;
  create(first);
  create(second);
  ASSERT_NE(first.get(), second.get());
  OwnedBstr missing(u"/no/such/fortune/folder");
  ASSERT_EQ(first->put_sFortuneDir(missing.get()), abi::S_OK);
  OwnedBstr text;
  ASSERT_EQ(first->get_sFortune(text.put()), abi::S_OK);
  EXPECT_EQ(text.str(), u"");

  std::int16_t length = -1;
  ASSERT_EQ(second->get_iFortuneLen(&length), abi::S_OK);
  EXPECT_EQ(length, 0);
  ASSERT_EQ(second->get_LastError(text.put()), abi::S_OK);
  EXPECT_EQ(text.str(), u"");  // the first object's failure stays with it
  // Reading the second object's LastError must not have used up the first one's message, so this
  // read comes last.
  ASSERT_EQ(first->get_LastError(text.put()), abi::S_OK);
  EXPECT_EQ(text.str().rfind(u"ZELNOR: ", 0), 0u);
}

// The server yields to the host's event processing during a draw; the host's
// pump (exported by this test program) may release the client's reference.
std::function<void()> pendingEventHandler;

// The host's random generator, exported by this test program as the display
// program exports its own: the server draws from it and re-seeds it.
testing::ScriptedRandom hostRandom;

}  // namespace
}  // namespace kismo

// Exported with C linkage and default visibility so that the library can find it in the running
// program by its plain name. The handler is taken out before it runs: it fires once, and a yield
// that occurs inside it finds nothing to call.
extern "C" __attribute__((visibility("default"))) void kismo_process_pending_events() {
  if (auto handler = std::exchange(kismo::pendingEventHandler, nullptr)) handler();
}

// Forwards to the scripted generator, whose `seedings` count shows how often the server re-seeded.
extern "C" __attribute__((visibility("default"))) void kismo_random_seed_from_clock() {
  kismo::hostRandom.seedFromClock();
}

extern "C" __attribute__((visibility("default"))) double kismo_random_next() { return kismo::hostRandom.next(); }

namespace kismo {
namespace {

// Counting the seedings reveals the catalogue builds, because bInitFiles seeds just before it
// builds and does neither while the catalogue is ready.
TEST_F(ZelnorComponent, TheServerDrawsFromTheHostsGeneratorAndReseedsItAtEveryCatalogueBuild) {
  FortuneDirectory dir;
  Ref<_Fortune> fortune;
  create(fortune);
  OwnedBstr path(dir.path());
  // Scripts the number before each read, so the test decides which fortune comes.
  const auto draw = [&](double number) {
    hostRandom.script({number});
    OwnedBstr text;
    EXPECT_EQ(fortune->get_sFortune(text.put()), abi::S_OK);
    return text.str();
  };

  // hostRandom is shared by the tests of this program, so the count is taken relative to its
  // present value.
  const int seedingsBefore = hostRandom.seedings;
  ASSERT_EQ(fortune->put_sFortuneDir(path.get()), abi::S_OK);
  const auto first = draw(0.0);
  const auto second = draw(0.99);
  EXPECT_EQ(hostRandom.seedings, seedingsBefore + 1);  // one catalogue build
  EXPECT_EQ(draw(0.0), first);
  EXPECT_NE(first, second);
  // Compared as a set because the order in which the directory lists the two databases is not
  // fixed.
  EXPECT_EQ((std::set<std::u16string>{first, second}),
            (std::set<std::u16string>{u"Only one fortune.", u"A second, longer fortune for the tests."}));

  // Writes the same path again: the catalogue is discarded on any write, even one that changes
  // nothing.
  ASSERT_EQ(fortune->put_sFortuneDir(path.get()), abi::S_OK);
  EXPECT_EQ(draw(0.99), second);
  EXPECT_EQ(hostRandom.seedings, seedingsBefore + 2);  // a write discards the catalogue
}

// The client's only reference goes away while get_sFortune is still running, so the component has
// to keep the object alive by itself until the call is finished.
TEST_F(ZelnorComponent, AnObjectReleasedDuringItsOwnDrawOutlivesTheDraw) {
  FortuneDirectory dir;
  Ref<_Fortune> fortune;
  create(fortune);
  OwnedBstr path(dir.path());
  ASSERT_EQ(fortune->put_sFortuneDir(path.get()), abi::S_OK);
  // The handler empties the Ref during the call, so the call is made through a plain pointer.
  // After it returns, the object may be gone and the pointer must not be used.
  _Fortune* object = fortune.get();
  pendingEventHandler = [&] { fortune.reset(); };
  OwnedBstr text;
  EXPECT_EQ(object->get_sFortune(text.put()), abi::S_OK);
  // An empty Ref proves that the handler really ran during the draw; without this the test could
  // pass with no release at all.
  EXPECT_FALSE(fortune);
  EXPECT_NE(text.str(), u"");
}

// 32768 is the first value that does not fit a signed 16-bit integer. The put is refused through
// the slot and by name, and each way has its own means of reporting the error.
TEST_F(ZelnorComponent, ALimitAbove32767FailsWithOverflowAndChangesNothing) {
  FortuneDirectory fortunes;
  Ref<_Fortune> fortune;
  create(fortune);
  OwnedBstr dir(fortunes.path()), file(u"short"), mode(u"SHORT");
  ASSERT_EQ(fortune->put_sFortuneDir(dir.get()), abi::S_OK);
  ASSERT_EQ(fortune->put_sUseFortuneFile(file.get()), abi::S_OK);
  ASSERT_EQ(fortune->put_sPreferedLength(mode.get()), abi::S_OK);
  ASSERT_EQ(fortune->put_iLimitLength(20), abi::S_OK);

  EXPECT_EQ(fortune->put_iLimitLength(32768), abi::E_OVERFLOW_ERROR);
  Ref<abi::IErrorDescription> errors;
  ASSERT_EQ(fortune->QueryInterface(&abi::IID_IErrorDescription, errors.out()), abi::S_OK);
  OwnedBstr description;
  EXPECT_EQ(errors->GetErrorDescription(description.put()), abi::S_OK);
  EXPECT_EQ(description.str(), u"Overflow");

  Ref<abi::IDispatch> byName;
  ASSERT_EQ(fortune->QueryInterface(&abi::IID_IDispatch, byName.out()), abi::S_OK);
  // A plain VARIANT is enough here, since a VT_I4 value owns no memory that would need freeing.
  abi::VARIANT value = hosting::emptyVariant();
  value.vt = abi::VT_I4;
  value.lVal = 32768;
  std::int32_t named = abi::DISPID_PROPERTYPUT;
  abi::DISPPARAMS params{&value, &named, 1, 1};
  abi::EXCEPINFO exception{};
  // Dispid 2 is iLimitLength, the second property in the type library. By name, the failure comes
  // back as DISP_E_EXCEPTION, with the real code and text in `exception`.
  EXPECT_EQ(byName->Invoke(2, nullptr, 0, abi::DISPATCH_PROPERTYPUT, &params, nullptr, &exception, nullptr),
            abi::DISP_E_EXCEPTION);
  EXPECT_EQ(hosting::bstrToString(exception.description), u"Overflow");
  EXPECT_EQ(exception.scode, abi::E_OVERFLOW_ERROR);
  // The caller of Invoke owns the strings in EXCEPINFO and has to free them.
  hosting::freeBstr(exception.source);
  hosting::freeBstr(exception.description);

  // The limit of 20 still holds: the 17-character fortune is short enough.
  OwnedBstr text;
  ASSERT_EQ(fortune->get_sFortune(text.put()), abi::S_OK);
  EXPECT_EQ(text.str(), u"Only one fortune.");
  // The successful draw has replaced the earlier failure, so there is no description left to give.
  EXPECT_EQ(errors->GetErrorDescription(description.put()), abi::S_FALSE);
}

// Reading LastError empties it, so the null check has to come before the message is taken;
// otherwise the last read here would find nothing.
TEST_F(ZelnorComponent, NullOutPointersAreRefusedWithoutLosingTheError) {
  Ref<_Fortune> fortune;
  create(fortune);
  OwnedBstr missing(u"/no/such/fortune/folder");
  ASSERT_EQ(fortune->put_sFortuneDir(missing.get()), abi::S_OK);
  OwnedBstr text;
  ASSERT_EQ(fortune->get_sFortune(text.put()), abi::S_OK);
  EXPECT_EQ(fortune->get_sFortune(nullptr), abi::E_POINTER);
  EXPECT_EQ(fortune->get_iFortuneLen(nullptr), abi::E_POINTER);
  EXPECT_EQ(fortune->get_LastError(nullptr), abi::E_POINTER);
  ASSERT_EQ(fortune->get_LastError(text.put()), abi::S_OK);
  EXPECT_NE(text.str(), u"");
}

TEST_F(ZelnorComponent, TheLibraryStaysLoadedWhileAnObjectOrLockExists) {
  // Drops a library that SetUp may have left loaded, so that the counts below start from a known
  // state.
  hosting::freeUnusedLibraries();
  Ref<_Fortune> fortune;
  create(fortune);
  EXPECT_EQ(hosting::freeUnusedLibraries(), 0);
  EXPECT_TRUE(isLoaded());
  fortune.reset();
  EXPECT_EQ(hosting::freeUnusedLibraries(), 1);
  EXPECT_FALSE(isLoaded());

  // A lock taken through the class factory holds it as well.
  void* handle = ::dlopen(kLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(handle, nullptr);
  auto getClassObject = reinterpret_cast<abi::DllGetClassObjectFn>(::dlsym(handle, "DllGetClassObject"));
  auto canUnloadNow = reinterpret_cast<abi::DllCanUnloadNowFn>(::dlsym(handle, "DllCanUnloadNow"));
  Ref<abi::IClassFactory> factory;
  ASSERT_EQ(getClassObject(&CLSID_Fortune, &abi::IID_IClassFactory, factory.out()), abi::S_OK);
  ASSERT_EQ(factory->LockServer(1), abi::S_OK);
  // A second reference to the factory lets the first be released while the lock is held, and is
  // later used to undo that lock.
  Ref<abi::IClassFactory> keep;
  ASSERT_EQ(factory->QueryInterface(&abi::IID_IClassFactory, keep.out()), abi::S_OK);
  factory.reset();
  EXPECT_EQ(canUnloadNow(), abi::S_FALSE);
  ASSERT_EQ(keep->LockServer(0), abi::S_OK);
  // The lock is gone, but `keep` still refers to the factory, and a live factory also holds the
  // library.
  EXPECT_EQ(canUnloadNow(), abi::S_FALSE);
  // Must happen before dlclose, because releasing the factory runs code inside the library.
  keep.reset();
  EXPECT_EQ(canUnloadNow(), abi::S_OK);
  ::dlclose(handle);
  // Loaded once more so that TearDown finds one library to unload.
  create(fortune);
}

TEST_F(ZelnorComponent, RegistrationEntersAndRemovesExactlyItsEntries) {
  const std::string others = "[ProgID:Other.Thing]\nCLSID={AAAAAAAA-AAAA-AAAA-AAAA-AAAAAAAAAAAA}\n";
  // Replaces what SetUp registered with a single foreign entry, which both registering and
  // unregistering must leave as it is.
  registry_.folder().write("registry.ini", others);
  std::u16string error;
  ASSERT_EQ(hosting::runSelfRegistration(decodeText(kLibrary), hosting::RegistrationAction::Register, error),
            abi::S_OK);
  // The registry is expected to hold the absolute path with links resolved, whatever form kLibrary
  // has.
  const std::string absolute = std::filesystem::canonical(kLibrary).string();
  const std::string expected = others +
      "[ProgID:Zelnor.Fortune]\nCLSID={E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}\n"
      "[CLSID:{E89D51FB-6AD1-46AC-B7CE-7CA53E0CCF86}]\nProgID=Zelnor.Fortune\nInprocServer=" + absolute +
      "\nTypeLib={9CF39548-CDB1-4DCB-B828-DCE87A563215}\n"
      "[TypeLib:{9CF39548-CDB1-4DCB-B828-DCE87A563215}]\nName=Zelnor\nHelpText=Kismo OLE Server\n"
      "Version=1.0\nFile=" + absolute + "\n";
  // The whole file is compared, so the order of sections and keys counts as well as their values.
  EXPECT_EQ(kismo::testing::readFile(registry_.path()), expected);
  ASSERT_EQ(hosting::runSelfRegistration(decodeText(kLibrary), hosting::RegistrationAction::Unregister,
                                         error),
            abi::S_OK);
  EXPECT_EQ(kismo::testing::readFile(registry_.path()), others);
  // Loaded once more so that TearDown finds one library to unload.
  ASSERT_EQ(hosting::runSelfRegistration(decodeText(kLibrary), hosting::RegistrationAction::Register, error),
            abi::S_OK);
  Ref<_Fortune> fortune;
  create(fortune);
}

TEST(ZelnorLibrary, ExportsJustTheFourEntryPointsAndNeedsNoLibraryOfOurs) {
  // nm sorts by name, which is why the expected list is alphabetical; awk keeps the third column,
  // the symbol name.
  const auto symbols = runCommand("nm -D --defined-only '" + kLibrary + "' | awk '{print $3}'");
  EXPECT_EQ(symbols, "DllCanUnloadNow\nDllGetClassObject\nDllRegisterServer\nDllUnregisterServer\n");
  // sed keeps just the name between the square brackets of each NEEDED entry.
  const auto needed = runCommand("readelf -d '" + kLibrary + "' | sed -n 's/.*(NEEDED).*\\[\\(.*\\)\\]/\\1/p'");
  // These are the permitted dependencies; the library need not use all of them.
  std::set<std::string> system = {"libstdc++.so.6", "libm.so.6", "libgcc_s.so.1", "libc.so.6",
                                  "ld-linux-x86-64.so.2"};
#if defined(__SANITIZE_ADDRESS__)
  // A sanitized build links the sanitizers' runtimes into every library.
  system.insert({"libasan.so.8", "libubsan.so.1"});
#endif
  std::istringstream lines(needed);
  std::string library;
  int count = 0;
  while (std::getline(lines, library)) {
    EXPECT_TRUE(system.count(library)) << library;
    ++count;
  }
  // Without this, empty output from a failed command would skip the loop and pass unnoticed.
  EXPECT_GT(count, 0);
}

// Reads the data from the library's file through the file system, with no object created.
TEST(ZelnorLibrary, CarriesItsTypeLibraryAndVersionBlockAsData) {
  std::u16string error;
  const auto library = hosting::readTypeLibrary(systemFileSystem(), decodeText(kLibrary), error);
  ASSERT_TRUE(library) << encodeUtf8(error);
  EXPECT_EQ(library->name, u"Zelnor");
  EXPECT_EQ(library->helpText, u"Kismo OLE Server");
  EXPECT_EQ(library->id, LIBID_Zelnor);
  EXPECT_EQ(library->classId, CLSID_Fortune);
  EXPECT_EQ(library->className, u"Fortune");
  EXPECT_EQ(library->progId, u"Zelnor.Fortune");
  EXPECT_EQ(library->interfaceId, IID__Fortune);
  EXPECT_EQ(library->interfaceName, u"_Fortune");
  struct Expected {
    const char16_t* name;
    std::uint16_t vt;
    hosting::PropertyAccess access;
  };
  // The order is part of the contract: the loop expects dispids to count from 1, so iFortuneLen is
  // 1 and sUseFortuneFile is 7. The limit is a VT_I4, wide enough for 32768 to reach the server
  // and be refused there.
  const Expected properties[] = {
      {u"iFortuneLen", abi::VT_I2, hosting::PropertyAccess::Read},
      {u"iLimitLength", abi::VT_I4, hosting::PropertyAccess::Write},
      {u"sFortune", abi::VT_BSTR, hosting::PropertyAccess::Read},
      {u"sFortuneDir", abi::VT_BSTR, hosting::PropertyAccess::Write},
      {u"LastError", abi::VT_BSTR, hosting::PropertyAccess::Read},
      {u"sPreferedLength", abi::VT_BSTR, hosting::PropertyAccess::Write},
      {u"sUseFortuneFile", abi::VT_BSTR, hosting::PropertyAccess::Write},
  };
  // Fatal on a mismatch, so the loop below cannot index past a shorter list.
  ASSERT_EQ(library->properties.size(), std::size(properties));
  for (std::size_t i = 0; i < std::size(properties); ++i) {
    EXPECT_EQ(library->properties[i].name, properties[i].name);
    EXPECT_EQ(library->properties[i].dispid, static_cast<std::int32_t>(i + 1));
    EXPECT_EQ(library->properties[i].vt, properties[i].vt);
    EXPECT_EQ(library->properties[i].access, properties[i].access);
  }
  EXPECT_TRUE(hosting::isSelfRegistering(systemFileSystem(), decodeText(kLibrary), error));
}

}  // namespace
}  // namespace kismo
