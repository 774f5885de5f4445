/*
 * Serves calls by name from a property table: a name becomes a dispid, the dispid a table entry,
 * and the entry's function pointer runs the slot on the object. Arguments are checked and
 * converted before the slot is called, so a refused call never reaches the object. A failed slot
 * keeps its own code unless the caller's CallError holds a description afterwards; then the code
 * moves into EXCEPINFO.
 */
#include "hosting/dispatch_table.h"

#include "common/text.h"
#include "hosting/bstr.h"
#include "hosting/variant.h"

namespace kismo::hosting {
namespace {

constexpr std::int32_t kUnknownDispid = -1;

abi::HRESULT getProperty(const PropertyEntry& property, void* object,
                         const abi::DISPPARAMS* params, abi::VARIANT* result) {
  if (property.get == nullptr) return abi::DISP_E_MEMBERNOTFOUND;
  if (params != nullptr && (params->argCount != 0 || params->namedArgCount != 0)) {
    return abi::DISP_E_BADPARAMCOUNT;
  }
  // callGetSlot fills the VARIANT only on success, so it is emptied first: a failed get then
  // leaves an empty result, not the caller's old bytes.
  if (result == nullptr) return abi::E_POINTER;
  *result = emptyVariant();
  return property.get(object, result);
}

// The value of a put: one argument, either positional or named
// DISPID_PROPERTYPUT.
abi::HRESULT putProperty(const PropertyEntry& property, void* object,
                         const abi::DISPPARAMS* params, std::uint32_t* argErr) {
  if (property.put == nullptr) return abi::DISP_E_MEMBERNOTFOUND;
  if (params == nullptr) return abi::E_POINTER;
  if (params->argCount != 1 || params->args == nullptr) return abi::DISP_E_BADPARAMCOUNT;
  if (params->namedArgCount > 1 ||
      (params->namedArgCount == 1 &&
       (params->namedArgs == nullptr || params->namedArgs[0] != abi::DISPID_PROPERTYPUT))) {
    return abi::DISP_E_BADPARAMCOUNT;
  }
  // The slot only borrows the converted value. A BSTR in it still belongs to `value`, so a slot
  // that keeps the text has to copy it.
  OwnedVariant value;
  const abi::HRESULT converted = convertVariant(params->args[0], property.vt, value.get());
  if (abi::failed(converted)) {
    // A put has a single argument, so the one that failed to convert is at index 0. Other refusals
    // leave argErr untouched.
    if (argErr != nullptr) *argErr = 0;
    return converted;
  }
  return property.put(object, value.get());
}

// Overwrites `exception` without freeing what it held. The two strings allocated here pass to the
// caller of Invoke, who frees them.
void fillException(abi::EXCEPINFO& exception, std::u16string_view source,
                   const CallError& error, abi::HRESULT code) {
  exception = abi::EXCEPINFO{};
  exception.source = allocBstr(source);
  exception.description = allocBstr(error.description);
  exception.scode = code;
}

}  // namespace

const PropertyEntry* Dispatcher::findByName(std::u16string_view name) const {
  for (const auto& property : properties) {
    if (equalsIgnoringAsciiCase(property.name, name)) return &property;
  }
  return nullptr;
}

const PropertyEntry* Dispatcher::findById(std::int32_t dispid) const {
  for (const auto& property : properties) {
    if (property.dispid == dispid) return &property;
  }
  return nullptr;
}

abi::HRESULT Dispatcher::idsOfNames(char16_t** names, std::uint32_t count,
                                    std::int32_t* dispids) const {
  if (names == nullptr || dispids == nullptr) return abi::E_POINTER;
  if (count == 0) return abi::E_INVALIDARG;
  abi::HRESULT result = abi::S_OK;
  // Every output is marked unknown before the lookup, so a failed call still leaves defined
  // values: for a known name with dispid 3 followed by a second name, the ids are 3 and -1.
  for (std::uint32_t i = 0; i < count; ++i) dispids[i] = kUnknownDispid;
  const PropertyEntry* property =
      names[0] == nullptr ? nullptr : findByName(std::u16string_view(names[0]));
  if (property != nullptr) dispids[0] = property->dispid;
  if (property == nullptr || count > 1) result = abi::DISP_E_UNKNOWNNAME;
  return result;
}

abi::HRESULT Dispatcher::invoke(void* object, const CallError& lastError, std::int32_t dispid,
                                std::uint16_t flags, abi::DISPPARAMS* params,
                                abi::VARIANT* result, abi::EXCEPINFO* exception,
                                std::uint32_t* argErr) const {
  const PropertyEntry* property = findById(dispid);
  if (property == nullptr) return abi::DISP_E_MEMBERNOTFOUND;
  abi::HRESULT outcome = abi::DISP_E_MEMBERNOTFOUND;
  // The get bit is tested first, so a call that sets it together with the method or put bit is
  // served as a get.
  if (flags & abi::DISPATCH_PROPERTYGET) {
    outcome = getProperty(*property, object, params, result);
  } else if (flags & abi::DISPATCH_PROPERTYPUT) {
    outcome = putProperty(*property, object, params, argErr);
  } else {
    return outcome;
  }
  // Only a failure the slot itself described becomes an exception; the
  // dispatcher's own refusals above keep their codes.
  if (abi::failed(outcome) && !lastError.description.empty()) {
    // A caller that passed no EXCEPINFO still gets DISP_E_EXCEPTION, but the slot's own code is
    // then not reported.
    if (exception != nullptr) fillException(*exception, source, lastError, outcome);
    return abi::DISP_E_EXCEPTION;
  }
  return outcome;
}

}  // namespace kismo::hosting
