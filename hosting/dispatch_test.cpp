// Dispatch through interface slots and by name, on objects of the sample
// component loaded from its library file.
#include <gtest/gtest.h>

#include "common/text.h"
#include "hosting/bstr.h"
#include "hosting/component_loader.h"
#include "hosting/error_description.h"
#include "hosting/sample/sample_interface.h"
#include "hosting/self_registration.h"
#include "hosting/variant.h"
#include "testing/component_test_support.h"

namespace kismo::hosting {
namespace {

using sample::ISample;
using testing::Ref;

// Gives each test one ISample object, created by its ProgID after the sample library has
// registered itself. `registry` is a member, so it exists before SetUp runs and outlives `object`,
// which is declared after it. Tests may hold further references only in locals, because TearDown
// checks that nothing is left alive.
class SampleDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::u16string error;
    // Registration has to come first, since the creation below finds the class through its ProgID.
    // A fatal failure in either step keeps the test body from running.
    ASSERT_EQ(runSelfRegistration(decodeText(testing::builtFile("libkismo_sample.so")),
                                  RegistrationAction::Register, error),
              abi::S_OK);
    ASSERT_EQ(createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, object.out(), error),
              abi::S_OK)
        << encodeUtf8(error);
  }
  void TearDown() override {
    // The object must go before the unload attempt, because a live object keeps its library
    // loaded. The expected 1 is the sample library; a reference that a test forgot to release
    // would make it 0.
    object.reset();
    EXPECT_EQ(freeUnusedLibraries(), 1) << "an object was leaked";
  }

  std::int32_t idOf(const char16_t* name) {
    std::int32_t dispid = 0;
    // The interface takes names as non-const pointers, but the lookup only reads them, so casting
    // a literal is harmless here.
    auto* names = const_cast<char16_t*>(name);
    EXPECT_EQ(object->GetIDsOfNames(nullptr, &names, 1, 0, &dispid), abi::S_OK) << encodeUtf8(name);
    return dispid;
  }

  abi::HRESULT getByName(const char16_t* name, OwnedVariant& result, abi::EXCEPINFO* exception = nullptr) {
    abi::DISPPARAMS none{nullptr, nullptr, 0, 0};
    clearVariant(result.get());  // Invoke writes over what it is given
    return object->Invoke(idOf(name), nullptr, 0, abi::DISPATCH_PROPERTYGET, &none, &result.get(),
                          exception, nullptr);
  }

  // Takes over `value`: its BSTR, if it has one, is freed here whether or not the put succeeds, so
  // the caller must not clear it again. The value is passed as a named DISPID_PROPERTYPUT
  // argument.
  abi::HRESULT putByName(const char16_t* name, abi::VARIANT value, abi::EXCEPINFO* exception = nullptr) {
    std::int32_t named = abi::DISPID_PROPERTYPUT;
    abi::DISPPARAMS params{&value, &named, 1, 1};
    const auto result = object->Invoke(idOf(name), nullptr, 0, abi::DISPATCH_PROPERTYPUT, &params,
                                       nullptr, exception, nullptr);
    clearVariant(value);
    return result;
  }

  // The result owns a new BSTR. Either putByName frees it or the test calls clearVariant on it.
  static abi::VARIANT text(std::u16string_view value) {
    abi::VARIANT v = emptyVariant();
    v.vt = abi::VT_BSTR;
    v.bstrVal = allocBstr(value);
    return v;
  }

  static abi::VARIANT longValue(std::int32_t value) {
    abi::VARIANT v = emptyVariant();
    v.vt = abi::VT_I4;
    v.lVal = value;
    return v;
  }

  // Reads the object's last failure through its second interface. Asking does not clear the
  // record, and an object without a failure answers S_FALSE with a null string, which reads here
  // as empty text.
  std::u16string errorDescription() {
    Ref<abi::IErrorDescription> errors;
    EXPECT_EQ(object->QueryInterface(&abi::IID_IErrorDescription, errors.out()), abi::S_OK);
    OwnedBstr description;
    errors->GetErrorDescription(description.put());
    return description.str();
  }

  testing::PrivateRegistry registry;
  Ref<ISample> object;
};

TEST_F(SampleDispatch, SlotsAndNamesReachTheSameProperties) {
  OwnedBstr name;
  ASSERT_EQ(object->get_sName(name.put()), abi::S_OK);
  EXPECT_EQ(name.str(), u"initial");

  ASSERT_EQ(putByName(u"SNAME", text(u"by name")), abi::S_OK);
  ASSERT_EQ(object->get_sName(name.put()), abi::S_OK);
  EXPECT_EQ(name.str(), u"by name");

  OwnedBstr slotValue(u"by slot");
  ASSERT_EQ(object->put_sName(slotValue.get()), abi::S_OK);
  EXPECT_EQ(slotValue.str(), u"by slot");  // the caller's string stays the caller's
  OwnedVariant result;
  ASSERT_EQ(getByName(u"sname", result), abi::S_OK);
  EXPECT_EQ(result.get().vt, abi::VT_BSTR);
  EXPECT_EQ(variantToText(result.get()), u"by slot");

  ASSERT_EQ(putByName(u"lLimit", text(u"100")), abi::S_OK);  // converted to a Long
  ASSERT_EQ(object->put_lLimit(200), abi::S_OK);
  std::int16_t writes = 0;
  ASSERT_EQ(object->get_iWrites(&writes), abi::S_OK);
  // Four puts have succeeded: sName and lLimit, each once by name and once through its slot. The
  // gets in between are not counted.
  EXPECT_EQ(writes, 4);
  // `result` still holds the text of the earlier get; getByName clears it before Invoke stores the
  // short over it.
  ASSERT_EQ(getByName(u"iWrites", result), abi::S_OK);
  EXPECT_EQ(result.get().vt, abi::VT_I2);
  EXPECT_EQ(result.get().iVal, 4);
}

TEST_F(SampleDispatch, EveryCreationGivesAFreshObjectOfItsOwn) {
  // Brings the first object's write count to 1, so a creation that handed out the same state again
  // would show 1 below, not 0.
  ASSERT_EQ(object->put_lLimit(1), abi::S_OK);
  Ref<ISample> other;
  std::u16string error;
  ASSERT_EQ(createInstanceByProgId(sample::kSampleProgId, sample::IID_ISample, other.out(), error), abi::S_OK);
  EXPECT_NE(other.get(), object.get());
  std::int16_t writes = -1;
  ASSERT_EQ(other->get_iWrites(&writes), abi::S_OK);
  EXPECT_EQ(writes, 0);
}

TEST_F(SampleDispatch, AnOverflowReachesTheCallerWithItsDescription) {
  // 32768 fits the slot's 32-bit parameter but is one more than a 16-bit integer can hold (32767).
  // The failure therefore comes from inside the object, not from converting the argument.
  EXPECT_EQ(object->put_lLimit(32768), abi::E_OVERFLOW_ERROR);
  EXPECT_EQ(errorDescription(), u"Overflow");
  // Starting at -1 shows that the 0 was written by the slot: the failed put was not counted.
  std::int16_t writes = -1;
  ASSERT_EQ(object->get_iWrites(&writes), abi::S_OK);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(errorDescription(), u"");  // a successful access forgets the failure

  abi::EXCEPINFO exception{};
  // The argument already is a Long, so conversion succeeds and the slot itself fails. Its code
  // then appears in scode, while Invoke returns DISP_E_EXCEPTION.
  EXPECT_EQ(putByName(u"lLimit", longValue(32768), &exception), abi::DISP_E_EXCEPTION);
  EXPECT_EQ(bstrToString(exception.description), u"Overflow");
  EXPECT_EQ(bstrToString(exception.source), u"Kismo.Sample");
  EXPECT_EQ(exception.scode, abi::E_OVERFLOW_ERROR);
  // Invoke allocated both strings for its caller. They are freed only after the comparisons above
  // have read them.
  freeBstr(exception.source);
  freeBstr(exception.description);
  EXPECT_EQ(putByName(u"lLimit", longValue(32768)), abi::DISP_E_EXCEPTION);  // no EXCEPINFO wanted
}

TEST_F(SampleDispatch, BadCallsByNameAreRefusedWithTheirCodes) {
  // Shared by several cases, which is possible because a put converts a copy and leaves its
  // argument alone. It is freed once, after the loop.
  abi::VARIANT argument = text(u"x");
  abi::VARIANT two[2] = {emptyVariant(), emptyVariant()};
  std::int32_t named = abi::DISPID_PROPERTYPUT;
  std::int32_t wrongName = 5;
  OwnedVariant result;
  struct Case {
    const char* label;
    std::int32_t dispid;
    std::uint16_t flags;
    abi::DISPPARAMS params;
    abi::HRESULT expected;
  };
  // Dispid 1 is iWrites (read-only), 2 is lLimit (write-only) and 3 is sName (both ways). The
  // order of the checks matters for the expected codes: the put to dispid 1 is refused for its
  // missing put slot before "x" is converted, while the same text sent to lLimit reaches the
  // conversion and gives a type mismatch.
  const Case cases[] = {
      {"put of a read-only property", 1, abi::DISPATCH_PROPERTYPUT, {&argument, &named, 1, 1}, abi::DISP_E_MEMBERNOTFOUND},
      {"get of a write-only property", 2, abi::DISPATCH_PROPERTYGET, {nullptr, nullptr, 0, 0}, abi::DISP_E_MEMBERNOTFOUND},
      {"unknown dispid", 99, abi::DISPATCH_PROPERTYGET, {nullptr, nullptr, 0, 0}, abi::DISP_E_MEMBERNOTFOUND},
      {"method call of a property", 3, abi::DISPATCH_METHOD, {nullptr, nullptr, 0, 0}, abi::DISP_E_MEMBERNOTFOUND},
      {"text that is no number", 2, abi::DISPATCH_PROPERTYPUT, {&argument, &named, 1, 1}, abi::DISP_E_TYPEMISMATCH},
      {"get with an argument", 3, abi::DISPATCH_PROPERTYGET, {&argument, nullptr, 1, 0}, abi::DISP_E_BADPARAMCOUNT},
      {"put without a value", 3, abi::DISPATCH_PROPERTYPUT, {nullptr, nullptr, 0, 0}, abi::DISP_E_BADPARAMCOUNT},
      {"put with two values", 3, abi::DISPATCH_PROPERTYPUT, {two, &named, 2, 1}, abi::DISP_E_BADPARAMCOUNT},
      {"put with another named argument", 3, abi::DISPATCH_PROPERTYPUT, {&argument, &wrongName, 1, 1}, abi::DISP_E_BADPARAMCOUNT},
  };
  // Each case is copied because Invoke takes a non-const DISPPARAMS pointer.
  for (auto c : cases) {
    abi::EXCEPINFO exception{};
    // 77 is a marker no refusal writes: a failed conversion must replace it with 0, the index of
    // the only argument.
    std::uint32_t argErr = 77;
    EXPECT_EQ(object->Invoke(c.dispid, nullptr, 0, c.flags, &c.params, &result.get(), &exception, &argErr),
              c.expected)
        << c.label;
    // These refusals come from the dispatcher, before a slot could record a description, so
    // EXCEPINFO must stay as it was passed in.
    EXPECT_EQ(exception.description, nullptr) << c.label;
    if (c.expected == abi::DISP_E_TYPEMISMATCH) {
      EXPECT_EQ(argErr, 0u) << c.label;
    }
  }
  clearVariant(argument);
  // A positional value without the named marker is accepted.
  argument = text(u"positional");
  abi::DISPPARAMS positional{&argument, nullptr, 1, 0};
  EXPECT_EQ(object->Invoke(3, nullptr, 0, abi::DISPATCH_PROPERTYPUT, &positional, nullptr, nullptr, nullptr),
            abi::S_OK);
  clearVariant(argument);
}

TEST_F(SampleDispatch, NamesAreFoundWithoutRegardToCaseAndUnknownOnesAreMarked) {
  EXPECT_EQ(idOf(u"IWRITES"), 1);
  EXPECT_EQ(idOf(u"llimit"), 2);
  char16_t* names[] = {const_cast<char16_t*>(u"sFortune"), const_cast<char16_t*>(u"sName")};
  std::int32_t ids[2] = {0, 0};
  // With a count of 1 only the first name, the unknown one, is looked at.
  EXPECT_EQ(object->GetIDsOfNames(nullptr, names, 1, 0, ids), abi::DISP_E_UNKNOWNNAME);
  EXPECT_EQ(ids[0], -1);
  // A property takes no named parameters: the second name is unknown.
  EXPECT_EQ(object->GetIDsOfNames(nullptr, names + 1, 2, 0, ids), abi::DISP_E_UNKNOWNNAME);
  // The call as a whole fails, yet the id of the known first name is still delivered.
  EXPECT_EQ(ids[0], 3);
}

TEST_F(SampleDispatch, NullOutPointersAreRefused) {
  char16_t* names[] = {const_cast<char16_t*>(u"sName")};
  std::int32_t id = 0;
  abi::DISPPARAMS none{nullptr, nullptr, 0, 0};
  EXPECT_EQ(object->get_iWrites(nullptr), abi::E_POINTER);
  EXPECT_EQ(object->get_sName(nullptr), abi::E_POINTER);
  EXPECT_EQ(object->QueryInterface(&abi::IID_IDispatch, nullptr), abi::E_POINTER);
  EXPECT_EQ(object->GetIDsOfNames(nullptr, nullptr, 1, 0, &id), abi::E_POINTER);
  EXPECT_EQ(object->GetIDsOfNames(nullptr, names, 1, 0, nullptr), abi::E_POINTER);
  EXPECT_EQ(object->GetTypeInfoCount(nullptr), abi::E_POINTER);
  // A get without a place for its value is refused before the slot runs.
  EXPECT_EQ(object->Invoke(3, nullptr, 0, abi::DISPATCH_PROPERTYGET, &none, nullptr, nullptr, nullptr),
            abi::E_POINTER);
  // Null params are an error only for a put, which needs a value; a get takes them as no
  // arguments.
  EXPECT_EQ(object->Invoke(3, nullptr, 0, abi::DISPATCH_PROPERTYPUT, nullptr, nullptr, nullptr, nullptr),
            abi::E_POINTER);
  Ref<abi::IErrorDescription> errors;
  ASSERT_EQ(object->QueryInterface(&abi::IID_IErrorDescription, errors.out()), abi::S_OK);
  EXPECT_EQ(errors->GetErrorDescription(nullptr), abi::E_POINTER);
}

TEST_F(SampleDispatch, QueryInterfaceAnswersItsInterfacesAndCountsReferences) {
  for (const abi::GUID* iid : {&abi::IID_IUnknown, &abi::IID_IDispatch, &sample::IID_ISample}) {
    Ref<abi::IUnknown> same;
    ASSERT_EQ(object->QueryInterface(iid, same.out()), abi::S_OK);
    // All three ids must give the same pointer, since clients compare IUnknown pointers to tell
    // objects apart. IErrorDescription is left out because it is a separate base with an address
    // of its own.
    EXPECT_EQ(static_cast<void*>(same.get()), static_cast<void*>(object.get()));
  }
  // Starts as a non-null value to show that a refused QueryInterface sets the pointer to null.
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(object->QueryInterface(&abi::IID_IClassFactory, &none), abi::E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  // The references taken in the loop are released by now, so only the one in `object` remains: the
  // count goes from 1 to 2 and back.
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->Release(), 1u);
}

}  // namespace
}  // namespace kismo::hosting
