// Zelnor.dll under the platform's COM, as clients on Windows reach it: by
// its programmatic name through CoCreateInstance, late-bound by name through
// IDispatch, bound to the `_Fortune` slots, from the type library, and from
// scripts run by the system's script host. regsvr32 registers the DLL in
// the test's Wine prefix first.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "server/component/fortune_component.h"
#include "testing/fortune_database.h"
#include "testing/windows_programs.h"

// After our own headers: the platform's macros (S_OK, VT_BSTR, ...) would
// otherwise rewrite the names of the hosting's binary interface.
#include <windows.h>

#include <oleauto.h>

namespace kismo {
namespace {

// The tab and the newline make normalisation matter: drawn texts are compared with the normalised
// forms, not with these strings.
const std::vector<std::string> kFortunes = {"Hello\tworld", "Second\nfortune", "third"};

using testing::besideThisProgram;
using testing::inQuotes;

// Registered while globals are initialised, so its set-up runs before the first test. GoogleTest
// takes ownership of the object and deletes it.
const auto* const kRegistration = ::testing::AddGlobalTestEnvironment(new testing::ZelnorRegistration);

// A Fortune object created by name, driven late-bound by property names.
class LateBoundFortune {
 public:
  // A constructor cannot use the ASSERT macros, so a failure here is recorded and leaves `object_`
  // null. Each test therefore asserts that object() is not null before it calls anything else.
  LateBoundFortune() {
    CLSID clsid{};
    EXPECT_EQ(::CLSIDFromProgID(L"Zelnor.Fortune", &clsid), S_OK);
    EXPECT_EQ(::CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                 reinterpret_cast<void**>(&object_)),
              S_OK);
  }
  ~LateBoundFortune() {
    if (object_ != nullptr) object_->Release();
  }
  // Lends the pointer without adding a reference; it is valid only while this object lives.
  IDispatch* object() const { return object_; }

  // Gives DISPID_UNKNOWN when the lookup fails, so the Invoke that follows fails too. The cast is
  // there because GetIDsOfNames takes names as writable strings, though it only reads them.
  DISPID idOf(const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    auto* names = const_cast<LPOLESTR>(name);
    EXPECT_EQ(object_->GetIDsOfNames(IID_NULL, &names, 1, LOCALE_USER_DEFAULT, &id), S_OK) << name;
    return id;
  }

  // Reads a property of any type that converts to text, so iFortuneLen comes back as digits such
  // as "0". A failed Invoke is recorded as a test failure.
  std::wstring getText(const wchar_t* name) {
    VARIANT result;
    ::VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXPECT_EQ(object_->Invoke(idOf(name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                              &result, nullptr, nullptr),
              S_OK);
    // Converts in place, which VariantChangeType allows when source and destination are the same
    // VARIANT. The text must be copied out before VariantClear frees the BSTR.
    EXPECT_EQ(::VariantChangeType(&result, &result, 0, VT_BSTR), S_OK);
    std::wstring text(result.bstrVal, ::SysStringLen(result.bstrVal));
    ::VariantClear(&result);
    return text;
  }

  // Puts `value` and returns the call's result, with the exception's details.
  HRESULT put(const wchar_t* name, VARIANT value, EXCEPINFO* exception = nullptr) {
    // IDispatch expects the new value of a property as a named argument with this identifier;
    // hence one argument in all, and one of them named.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    return object_->Invoke(idOf(name), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                           exception, nullptr);
  }

  // The caller keeps ownership of the argument in a put, so the BSTR is freed here whatever the
  // call returned.
  HRESULT putText(const wchar_t* name, const std::wstring& text) {
    VARIANT value;
    value.vt = VT_BSTR;
    value.bstrVal = ::SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    const HRESULT result = put(name, value);
    ::SysFreeString(value.bstrVal);
    return result;
  }

 private:
  IDispatch* object_ = nullptr;
};

// Widens character by character, which is right only while the sample fortunes are plain ASCII.
std::set<std::wstring> normalisedFortunes() {
  std::set<std::wstring> texts;
  for (const auto& fortune : kFortunes) {
    const auto text = testing::normalised(fortune);
    texts.emplace(text.begin(), text.end());
  }
  return texts;
}

TEST(ZelnorCom, LateBoundClientDrawsFortunesAndReadsLastError) {
  testing::TempDir dir;
  testing::makeDatabase(dir, "sample", kFortunes);
  LateBoundFortune fortune;
  ASSERT_NE(fortune.object(), nullptr);

  // Names match without regard to case.
  ASSERT_EQ(fortune.putText(L"SFORTUNEDIR", dir.path().wstring()), S_OK);
  // Which fortune comes up is not fixed, so each draw is checked for membership in the set. The
  // length is read after the text because it describes the fortune just drawn.
  for (int draw = 0; draw < 5; ++draw) {
    const auto text = fortune.getText(L"sFortune");
    EXPECT_TRUE(normalisedFortunes().contains(text)) << draw;
    EXPECT_EQ(fortune.getText(L"iFortuneLen"), std::to_wstring(text.size()));
    EXPECT_EQ(fortune.getText(L"LastError"), L"");
  }

  // A failed draw still returns S_OK to the client: the text is empty, the length is 0 and the
  // reason is found in LastError. Reading LastError empties it, so the second read must give
  // nothing.
  ASSERT_EQ(fortune.putText(L"sFortuneDir", (dir.path() / "missing").wstring()), S_OK);
  EXPECT_EQ(fortune.getText(L"sFortune"), L"");
  EXPECT_EQ(fortune.getText(L"iFortuneLen"), L"0");
  EXPECT_TRUE(fortune.getText(L"LastError").starts_with(L"ZELNOR: An error occured in bGetFortuneFiles! "));
  EXPECT_EQ(fortune.getText(L"LastError"), L"");
}

// A limit of 40000 is above 32767, so the put fails. Through Invoke the caller sees
// DISP_E_EXCEPTION, and the real code and description arrive in the EXCEPINFO, whose strings the
// caller must free.
TEST(ZelnorCom, OverflowReachesTheCallerWithItsNameAndChangesNothing) {
  LateBoundFortune fortune;
  ASSERT_NE(fortune.object(), nullptr);
  VARIANT limit;
  limit.vt = VT_I4;
  limit.lVal = 40000;
  EXCEPINFO exception{};
  EXPECT_EQ(fortune.put(L"iLimitLength", limit, &exception), DISP_E_EXCEPTION);
  EXPECT_EQ(static_cast<std::uint32_t>(exception.scode), 0x800A0006u);
  ASSERT_NE(exception.bstrDescription, nullptr);
  EXPECT_STREQ(exception.bstrDescription, L"Overflow");
  ::SysFreeString(exception.bstrSource);
  ::SysFreeString(exception.bstrDescription);
  ::SysFreeString(exception.bstrHelpFile);

  // The largest accepted limit. The VARIANT is reused with its type still VT_I4.
  limit.lVal = 32767;
  EXPECT_EQ(fortune.put(L"iLimitLength", limit), S_OK);
}

TEST(ZelnorCom, TheSameSlotsReachAClientBoundToTheInterface) {
  testing::TempDir dir;
  testing::makeDatabase(dir, "sample", kFortunes);
  LateBoundFortune created;
  ASSERT_NE(created.object(), nullptr);
  _Fortune* fortune = nullptr;
  // QueryInterface adds a reference of its own, which the Release at the end of the test gives
  // back; `created` keeps and releases its own.
  ASSERT_EQ(created.object()->QueryInterface(reinterpret_cast<const IID&>(IID__Fortune),
                                             reinterpret_cast<void**>(&fortune)),
            S_OK);
  BSTR directory = ::SysAllocString(dir.path().wstring().c_str());
  EXPECT_EQ(fortune->put_sFortuneDir(reinterpret_cast<abi::BSTR>(directory)), S_OK);
  ::SysFreeString(directory);
  abi::BSTR text = nullptr;
  EXPECT_EQ(fortune->get_sFortune(&text), S_OK);
  // Starts at a value no length can have, so a call that stored nothing would be noticed.
  std::int16_t length = -1;
  EXPECT_EQ(fortune->get_iFortuneLen(&length), S_OK);
  EXPECT_EQ(length, static_cast<std::int16_t>(::SysStringLen(reinterpret_cast<BSTR>(text))));
  EXPECT_TRUE(normalisedFortunes().contains(reinterpret_cast<const wchar_t*>(text)));
  ::SysFreeString(reinterpret_cast<BSTR>(text));
  // Without Invoke in between, the slot's own error code comes back directly instead of
  // DISP_E_EXCEPTION.
  EXPECT_EQ(fortune->put_iLimitLength(40000), static_cast<HRESULT>(0x800A0006));
  fortune->Release();
}

// Compares the type information the object hands out with the property table compiled into the
// test, so a name or dispatch identifier changed on one side alone fails here.
TEST(ZelnorCom, TypeLibraryDescribesTheInterfaceTable) {
  LateBoundFortune fortune;
  ASSERT_NE(fortune.object(), nullptr);
  UINT count = 0;
  ASSERT_EQ(fortune.object()->GetTypeInfoCount(&count), S_OK);
  ASSERT_EQ(count, 1u);
  ITypeInfo* info = nullptr;
  ASSERT_EQ(fortune.object()->GetTypeInfo(0, LOCALE_USER_DEFAULT, &info), S_OK);

  TYPEATTR* attributes = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attributes), S_OK);
  // The hosting layer has its own GUID type with the platform's layout, hence the cast.
  EXPECT_TRUE(IsEqualGUID(attributes->guid, reinterpret_cast<const GUID&>(IID__Fortune)));
  // The attributes belong to the type information and must go back through it before it is
  // released.
  info->ReleaseTypeAttr(attributes);
  for (const auto& property : kFortuneProperties) {
    // A writable copy with a terminating null, as GetIDsOfNames needs; the table's name is a view
    // of char16_t.
    std::wstring name(property.name.begin(), property.name.end());
    auto* names = name.data();
    MEMBERID id = MEMBERID_NIL;
    EXPECT_EQ(info->GetIDsOfNames(&names, 1, &id), S_OK) << name;
    EXPECT_EQ(id, property.dispid) << name;
  }

  ITypeLib* library = nullptr;
  UINT index = 0;
  ASSERT_EQ(info->GetContainingTypeLib(&library, &index), S_OK);
  BSTR name = nullptr;
  BSTR help = nullptr;
  // Index -1 asks for the documentation of the library itself and not of one of its types.
  ASSERT_EQ(library->GetDocumentation(-1, &name, &help, nullptr, nullptr), S_OK);
  EXPECT_STREQ(name, L"Zelnor");
  EXPECT_STREQ(help, L"Kismo OLE Server");
  ::SysFreeString(name);
  ::SysFreeString(help);
  library->Release();
  info->Release();

  // The registered type library, as browsers of the registry see it.
  wchar_t text[64] = {};
  // The size goes in as bytes, not characters, and is overwritten with the size of the data.
  // RegQueryValueW reads the key's default value, and the last part of the path is the library's
  // version, 1.0.
  LONG size = sizeof text;
  EXPECT_EQ(::RegQueryValueW(HKEY_CLASSES_ROOT, L"TypeLib\\{9CF39548-CDB1-4DCB-B828-DCE87A563215}\\1.0", text, &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(text, L"Kismo OLE Server");
}

TEST(ZelnorCom, VersionBlockMarksTheLibraryAsSelfRegistering) {
  const auto dll = besideThisProgram(L"Zelnor.dll");
  DWORD ignored = 0;
  // The size is 0 when the file has no version block, which leaves the vector empty and stops the
  // test at the next line.
  std::vector<char> block(::GetFileVersionInfoSizeW(dll.c_str(), &ignored));
  ASSERT_FALSE(block.empty());
  ASSERT_TRUE(::GetFileVersionInfoW(dll.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
  void* value = nullptr;
  UINT length = 0;
  // Only the presence of the entry counts; its value is not looked at.
  EXPECT_TRUE(::VerQueryValueW(block.data(), L"\\StringFileInfo\\040904B0\\OLESelfRegister", &value, &length));
}

// The system's script host runs each script with the database folder as its
// argument and writes what the script saw.
TEST(ZelnorCom, ScriptsReachTheObjectThroughTheScriptHost) {
  testing::TempDir dir;
  // A single fortune makes the draw predictable, so the whole output can be compared: "only one"
  // has 8 characters and gives the line "8:only one:".
  testing::makeDatabase(dir, "sample", {"only one"});
  // Both scripts take the same steps and echo one line for each: a draw, a limit that overflows,
  // and a draw from a missing folder. They store the text before reading iFortuneLen, since the
  // length follows the draw. In JScript `>>> 0` turns the negative error number into an unsigned
  // one before it is printed in hexadecimal. The cut at 46 characters keeps the fixed start of the
  // message, including the blank after the exclamation mark.
  const struct {
    const char* file;
    const char* script;
  } scripts[] = {
      {"draw.js",
       "var f = new ActiveXObject('Zelnor.Fortune');\n"
       "f.sFortuneDir = WScript.Arguments(0);\n"
       "var text = f.sFortune;\n"
       "WScript.Echo(f.iFortuneLen + ':' + text + ':' + f.LastError);\n"
       "try { f.iLimitLength = 40000; WScript.Echo('no error'); }\n"
       "catch (e) { WScript.Echo((e.number >>> 0).toString(16) + ':' + e.description); }\n"
       "f.sFortuneDir = WScript.Arguments(0) + '\\\\missing';\n"
       "var none = f.sFortune;\n"
       "WScript.Echo(f.iFortuneLen + ':' + none + ':' + f.LastError.substring(0, 46));\n"},
      {"draw.vbs",
       "Set f = CreateObject(\"Zelnor.Fortune\")\n"
       "f.sFortuneDir = WScript.Arguments(0)\n"
       "text = f.sFortune\n"
       "WScript.Echo f.iFortuneLen & \":\" & text & \":\" & f.LastError\n"
       "On Error Resume Next\n"
       "f.iLimitLength = 40000\n"
       "WScript.Echo LCase(Hex(Err.Number)) & \":\" & Err.Description\n"
       "On Error GoTo 0\n"
       "f.sFortuneDir = WScript.Arguments(0) & \"\\missing\"\n"
       "none = f.sFortune\n"
       "WScript.Echo f.iFortuneLen & \":\" & none & \":\" & Left(f.LastError, 46)\n"},
  };
  for (const auto& script : scripts) {
    const auto path = dir.write(script.file, script.script);
    const auto output = dir.path() / (std::string(script.file) + ".out");
    // The script is written to the temporary folder, and that folder is also its argument, because
    // the database lies there too.
    EXPECT_EQ(testing::runProgram(L"cscript //nologo " + inQuotes(std::filesystem::path(path)) + L" " + inQuotes(dir.path()), output), 0u) << script.file;
    const auto seen = testing::readFile(output);
    // VBScript names an error of its own facility by its short number.
    const std::string overflow = std::string(script.file).ends_with(".js") ? "800a0006" : "6";
    // The last line starts with "0::" because the length is 0 and the text between the colons is
    // empty.
    EXPECT_EQ(seen, "8:only one:\r\n" + overflow + ":Overflow\r\n0::ZELNOR: An error occured in bGetFortuneFiles! \r\n") << script.file;
  }
}

}  // namespace
}  // namespace kismo
