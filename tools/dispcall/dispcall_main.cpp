// dispcall [-0] [--raw] PROGID [NAME=VALUE | NAME]...
//
// Creates one object by its programmatic name and works through the
// arguments in order: NAME=VALUE puts the property NAME by name with VALUE,
// converted to the property's type as the registered type library gives it
// (without a type library the text goes as it is and the object converts
// it); NAME gets the property and prints its value, followed by a line feed
// or, with -0, by a NUL byte, so that values holding line breaks can be
// split. A failed call prints its description on standard error and ends
// with status 1. So does a get that comes back empty while the object's
// LastError holds a message (a fortune that could not be drawn): the message
// goes to standard error; --raw prints the empty value and goes on instead.
// Arguments are taken as path bytes (decodePath), so that a folder whose
// name is not UTF-8 reaches the object as it is.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "common/out_of_memory.h"
#include "common/program_location.h"
#include "common/text.h"
#include "common/version.h"
#include "hosting/bstr.h"
#include "hosting/component_loader.h"
#include "hosting/embedded_data.h"
#include "hosting/hresult_text.h"
#include "hosting/registry.h"
#include "hosting/type_library.h"
#include "hosting/variant.h"

namespace {

using namespace kismo;

constexpr const char* kUsage = "usage: kismo-dispcall [-0] [--raw] PROGID [NAME=VALUE | NAME]...\n";

constexpr const char* kHelp =
    "Creates one object by its programmatic name and, argument by argument,\n"
    "puts a property (NAME=VALUE) or gets one and prints it on a line of its own.\n"
    "  -0       end each value printed with a NUL byte instead of a line feed\n"
    "  --raw    print an empty value as it is, even when the object's LastError\n"
    "           holds a message (by default the message goes to standard error\n"
    "           and the status is 1)\n"
    "  --help, --version\n"
    "A fortune: kismo-dispcall Zelnor.Fortune sFortuneDir=/usr/share/kismo/fortunes sFortune\n";

struct Options {
  char terminator = '\n';
  bool raw = false;
  std::u16string progId;
  int firstCall = 0;
};

enum class Request { kCalls, kHelp, kVersion, kUsageError };

Request parseOptions(int argc, char** argv, Options& options) {
  int next = 1;
  for (; next < argc && argv[next][0] == '-'; ++next) {
    const std::string_view flag = argv[next];
    if (flag == "--help" || flag == "-h") return Request::kHelp;
    if (flag == "--version") return Request::kVersion;
    if (flag == "-0") {
      options.terminator = '\0';
    } else if (flag == "--raw") {
      options.raw = true;
    } else {
      return Request::kUsageError;
    }
  }
  if (next >= argc) return Request::kUsageError;
  options.progId = decodePath(argv[next]);
  options.firstCall = next + 1;
  return Request::kCalls;
}

// Says what went wrong with one call; DISP_E_EXCEPTION carries its own words.
std::u16string describeFailure(abi::HRESULT result, const abi::EXCEPINFO& exception) {
  if (result == abi::DISP_E_EXCEPTION && exception.description != nullptr) {
    return hosting::bstrToString(exception.description);
  }
  return hosting::describeHresult(result);
}

void freeException(abi::EXCEPINFO& exception) {
  hosting::freeBstr(exception.source);
  hosting::freeBstr(exception.description);
  hosting::freeBstr(exception.helpFile);
}

class PropertyCaller {
 public:
  PropertyCaller(abi::IDispatch* object, std::optional<hosting::TypeLibrary> types, const Options& options)
      : object_(object), types_(std::move(types)), options_(options) {}

  // Runs one argument; false (after printing why) when it failed.
  bool run(const std::u16string& argument) {
    const auto equals = argument.find(u'=');
    const std::u16string name = argument.substr(0, equals);
    std::int32_t dispid = 0;
    const abi::HRESULT found = idOf(name, dispid);
    if (abi::failed(found)) return report(name, hosting::describeHresult(found));
    if (equals == std::u16string::npos) return get(name, dispid);
    return put(name, dispid, argument.substr(equals + 1));
  }

 private:
  // The value of a property get, or why it failed.
  struct Got {
    bool ok;
    std::u16string text;
  };

  abi::HRESULT idOf(std::u16string name, std::int32_t& dispid) {
    auto* names = name.data();
    return object_->GetIDsOfNames(nullptr, &names, 1, 0, &dispid);
  }

  Got getText(std::int32_t dispid) {
    abi::DISPPARAMS none{nullptr, nullptr, 0, 0};
    hosting::OwnedVariant value;
    abi::EXCEPINFO exception{};
    const abi::HRESULT result = object_->Invoke(dispid, nullptr, 0, abi::DISPATCH_PROPERTYGET, &none,
                                                &value.get(), &exception, nullptr);
    if (abi::failed(result)) {
      Got failure{false, describeFailure(result, exception)};
      freeException(exception);
      return failure;
    }
    return {true, hosting::variantToText(value.get())};
  }

  bool get(const std::u16string& name, std::int32_t dispid) {
    const Got got = getText(dispid);
    if (!got.ok) return report(name, got.text);
    if (got.text.empty() && !options_.raw) {
      if (const auto why = lastError(name)) return report(name, *why);
    }
    const std::string bytes = encodeUtf8(got.text);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fputc(options_.terminator, stdout);
    return true;
  }

  // The message the object's LastError holds after an empty get of `name`;
  // nothing when it holds none or the object has no LastError.
  std::optional<std::u16string> lastError(const std::u16string& name) {
    constexpr std::u16string_view kLastError = u"LastError";
    std::int32_t dispid = 0;
    if (equalsIgnoringAsciiCase(name, kLastError) || abi::failed(idOf(std::u16string(kLastError), dispid))) {
      return std::nullopt;
    }
    const Got got = getText(dispid);
    if (!got.ok || got.text.empty()) return std::nullopt;
    return got.text;
  }

  bool put(const std::u16string& name, std::int32_t dispid, const std::u16string& text) {
    hosting::OwnedVariant value;
    value.get().vt = abi::VT_BSTR;
    value.get().bstrVal = hosting::allocBstr(text);
    const hosting::PropertyInfo* property = types_ ? types_->findProperty(name) : nullptr;
    hosting::OwnedVariant typed;
    if (property != nullptr && property->access != hosting::PropertyAccess::Read) {
      if (abi::failed(hosting::convertVariant(value.get(), property->vt, typed.get()))) {
        return report(name, u"\"" + text + u"\" is not a value of type " +
                                asciiToU16(hosting::typeName(property->vt)));
      }
      std::swap(value.get(), typed.get());
    }
    std::int32_t named = abi::DISPID_PROPERTYPUT;
    abi::DISPPARAMS params{&value.get(), &named, 1, 1};
    abi::EXCEPINFO exception{};
    const abi::HRESULT result = object_->Invoke(dispid, nullptr, 0, abi::DISPATCH_PROPERTYPUT,
                                                &params, nullptr, &exception, nullptr);
    if (abi::succeeded(result)) return true;
    const std::u16string why = describeFailure(result, exception);
    freeException(exception);
    return report(name, why);
  }

  bool report(const std::u16string& name, const std::u16string& why) {
    std::fprintf(stderr, "kismo-dispcall: %s: %s\n", encodeUtf8(name).c_str(), encodeUtf8(why).c_str());
    return false;
  }

  abi::IDispatch* object_;
  std::optional<hosting::TypeLibrary> types_;
  const Options& options_;
};

int runCalls(const Options& options, int argc, char** argv) {
  abi::IDispatch* object = nullptr;
  std::u16string error;
  if (abi::failed(hosting::createInstanceByProgId(options.progId, abi::IID_IDispatch,
                                                  reinterpret_cast<void**>(&object), error))) {
    std::fprintf(stderr, "kismo-dispcall: %s\n", encodeUtf8(error).c_str());
    return 1;
  }
  std::u16string typeError;
  const auto registry = hosting::registryNaming(
      systemFileSystem(), hosting::registrySearchPath(systemFileSystem(), runningProgramDirectory()), options.progId, typeError);
  PropertyCaller caller(object,
                        hosting::readRegisteredTypeLibrary(systemFileSystem(), registry.value_or(u""),
                                                           options.progId, typeError),
                        options);
  int status = 0;
  for (int i = options.firstCall; i < argc && status == 0; ++i) {
    if (!caller.run(decodePath(argv[i]))) status = 1;
  }
  object->Release();
  hosting::freeUnusedLibraries();
  return std::fflush(stdout) == 0 ? status : 1;
}

int run(int argc, char** argv) {
  Options options;
  switch (parseOptions(argc, argv, options)) {
    case Request::kHelp:
      std::fputs(kUsage, stdout);
      std::fputs(kHelp, stdout);
      return 0;
    case Request::kVersion:
      std::fputs("kismo-dispcall " KISMO_VERSION "\n", stdout);
      return 0;
    case Request::kUsageError:
      std::fputs(kUsage, stderr);
      return 2;
    case Request::kCalls:
      break;
  }
  return runCalls(options, argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
  return kismo::runReportingOutOfMemory("kismo-dispcall", [&] { return run(argc, argv); });
}
