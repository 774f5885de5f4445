// dispcall [-0] PROGID [NAME=VALUE | NAME]...
//
// Creates one object by its programmatic name and works through the
// arguments in order: NAME=VALUE puts the property NAME by name with VALUE,
// converted to the property's type as the registered type library gives it
// (without a type library the text goes as it is and the object converts
// it); NAME gets the property and prints its value, followed by a line feed
// or, with -0, by a NUL byte, so that values holding line breaks can be
// split. A failed call prints its description on standard error and ends
// with status 1. Arguments are taken as path bytes (decodePath), so that a
// folder whose name is not UTF-8 reaches the object as it is.
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "common/file_system.h"
#include "common/installation.h"
#include "common/text.h"
#include "hosting/bstr.h"
#include "hosting/component_loader.h"
#include "hosting/embedded_data.h"
#include "hosting/hresult_text.h"
#include "hosting/registry.h"
#include "hosting/type_library.h"
#include "hosting/variant.h"

namespace {

using namespace kismo;

struct Options {
  char terminator = '\n';
  std::u16string progId;
  int firstCall = 0;
};

std::optional<Options> parseOptions(int argc, char** argv) {
  Options options;
  int next = 1;
  if (next < argc && std::strcmp(argv[next], "-0") == 0) {
    options.terminator = '\0';
    ++next;
  }
  if (next >= argc) return std::nullopt;
  options.progId = decodePath(argv[next]);
  options.firstCall = next + 1;
  return options;
}

// Says what went wrong with one call; DISP_E_EXCEPTION carries its own words.
std::u16string describeFailure(abi::HRESULT result, const abi::EXCEPINFO& exception) {
  if (result == abi::DISP_E_EXCEPTION && exception.description != nullptr) {
    return hosting::bstrToString(exception.description);
  }
  return hosting::describeHresult(result);
}

class PropertyCaller {
 public:
  PropertyCaller(abi::IDispatch* object, std::optional<hosting::TypeLibrary> types, char terminator)
      : object_(object), types_(std::move(types)), terminator_(terminator) {}

  // Runs one argument; false (after printing why) when it failed.
  bool run(const std::u16string& argument) {
    const auto equals = argument.find(u'=');
    const std::u16string name = argument.substr(0, equals);
    std::int32_t dispid = 0;
    auto* names = const_cast<char16_t*>(name.c_str());
    const abi::HRESULT found = object_->GetIDsOfNames(nullptr, &names, 1, 0, &dispid);
    if (abi::failed(found)) return report(name, hosting::describeHresult(found));
    if (equals == std::u16string::npos) return get(name, dispid);
    return put(name, dispid, argument.substr(equals + 1));
  }

 private:
  bool get(const std::u16string& name, std::int32_t dispid) {
    abi::DISPPARAMS none{nullptr, nullptr, 0, 0};
    hosting::OwnedVariant value;
    abi::EXCEPINFO exception{};
    const abi::HRESULT result = object_->Invoke(dispid, nullptr, 0, abi::DISPATCH_PROPERTYGET, &none,
                                                &value.get(), &exception, nullptr);
    if (abi::failed(result)) return report(name, describeFailure(result, exception), exception);
    const std::string text = encodeUtf8(hosting::variantToText(value.get()));
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc(terminator_, stdout);
    return true;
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
    if (abi::failed(result)) return report(name, describeFailure(result, exception), exception);
    return true;
  }

  bool report(const std::u16string& name, const std::u16string& why,
              const abi::EXCEPINFO& exception = {}) {
    hosting::freeBstr(exception.source);
    hosting::freeBstr(exception.description);
    hosting::freeBstr(exception.helpFile);
    std::fprintf(stderr, "kismo-dispcall: %s: %s\n", encodeUtf8(name).c_str(), encodeUtf8(why).c_str());
    return false;
  }

  abi::IDispatch* object_;
  std::optional<hosting::TypeLibrary> types_;
  char terminator_;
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
                        options.terminator);
  int status = 0;
  for (int i = options.firstCall; i < argc && status == 0; ++i) {
    if (!caller.run(decodePath(argv[i]))) status = 1;
  }
  object->Release();
  hosting::freeUnusedLibraries();
  return std::fflush(stdout) == 0 ? status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const auto options = parseOptions(argc, argv);
  if (!options) {
    std::fputs("usage: kismo-dispcall [-0] PROGID [NAME=VALUE | NAME]...\n", stderr);
    return 2;
  }
  return runCalls(*options, argc, argv);
}
