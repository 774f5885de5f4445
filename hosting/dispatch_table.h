// The property table behind a dual interface. One table serves every way of
// reaching a property: a call by name (GetIDsOfNames, then Invoke) looks the
// property up here and ends in the same interface slot that a client bound to
// the slots calls directly, so both paths have the same effects. The type
// library embedded in the component file is written from the same table.
//
// A table entry is made from the slot methods themselves:
//
//   constexpr PropertyEntry kProperties[] = {
//       readProperty<&IThing::get_iCount>(u"iCount", 1),
//       writeProperty<&IThing::put_sName>(u"sName", 2),
//   };
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "hosting/component_abi.h"

namespace kismo::hosting {

enum class PropertyAccess { Read, Write, ReadWrite };

struct PropertyEntry {
  std::u16string_view name;
  std::int32_t dispid;
  std::uint16_t vt;
  PropertyAccess access;
  // Calls the get slot of `object` (the interface pointer) and stores the
  // value in `out`; null for a write-only property.
  abi::HRESULT (*get)(void* object, abi::VARIANT* out);
  // Calls the put slot with `in`, which already holds the property's type;
  // null for a read-only property.
  abi::HRESULT (*put)(void* object, const abi::VARIANT& in);
};

// What a property slot's value type is as a VARIANT.
template <typename T>
struct VariantOf;

template <>
struct VariantOf<std::int16_t> {
  static constexpr std::uint16_t vt = abi::VT_I2;
  static void store(abi::VARIANT& v, std::int16_t value) { v.iVal = value; }
  static std::int16_t load(const abi::VARIANT& v) { return v.iVal; }
};

template <>
struct VariantOf<std::int32_t> {
  static constexpr std::uint16_t vt = abi::VT_I4;
  static void store(abi::VARIANT& v, std::int32_t value) { v.lVal = value; }
  static std::int32_t load(const abi::VARIANT& v) { return v.lVal; }
};

// A String returned by a get slot moves into the VARIANT; one passed to a put
// slot stays the caller's.
template <>
struct VariantOf<abi::BSTR> {
  static constexpr std::uint16_t vt = abi::VT_BSTR;
  static void store(abi::VARIANT& v, abi::BSTR value) { v.bstrVal = value; }
  static abi::BSTR load(const abi::VARIANT& v) { return v.bstrVal; }
};

// The object and value types of a get slot, HRESULT (KISMO_CALL Interface::*)(T*).
template <typename Method>
struct GetSlot;

template <typename Interface, typename T>
struct GetSlot<abi::HRESULT (KISMO_CALL Interface::*)(T*)> {
  using Object = Interface;
  using Value = T;
};

// The object and value types of a put slot, HRESULT (KISMO_CALL Interface::*)(T).
template <typename Method>
struct PutSlot;

template <typename Interface, typename T>
struct PutSlot<abi::HRESULT (KISMO_CALL Interface::*)(T)> {
  using Object = Interface;
  using Value = T;
};

template <auto Getter>
abi::HRESULT callGetSlot(void* object, abi::VARIANT* out) {
  using Slot = GetSlot<decltype(Getter)>;
  typename Slot::Value value{};
  const abi::HRESULT result = (static_cast<typename Slot::Object*>(object)->*Getter)(&value);
  if (abi::succeeded(result)) {
    out->vt = VariantOf<typename Slot::Value>::vt;
    VariantOf<typename Slot::Value>::store(*out, value);
  }
  return result;
}

template <auto Setter>
abi::HRESULT callPutSlot(void* object, const abi::VARIANT& in) {
  using Slot = PutSlot<decltype(Setter)>;
  return (static_cast<typename Slot::Object*>(object)->*Setter)(
      VariantOf<typename Slot::Value>::load(in));
}

template <auto Getter>
constexpr PropertyEntry readProperty(std::u16string_view name, std::int32_t dispid) {
  using Value = typename GetSlot<decltype(Getter)>::Value;
  return {name, dispid, VariantOf<Value>::vt, PropertyAccess::Read, &callGetSlot<Getter>, nullptr};
}

template <auto Setter>
constexpr PropertyEntry writeProperty(std::u16string_view name, std::int32_t dispid) {
  using Value = typename PutSlot<decltype(Setter)>::Value;
  return {name, dispid, VariantOf<Value>::vt, PropertyAccess::Write, nullptr, &callPutSlot<Setter>};
}

template <auto Getter, auto Setter>
constexpr PropertyEntry readWriteProperty(std::u16string_view name, std::int32_t dispid) {
  using Value = typename GetSlot<decltype(Getter)>::Value;
  static_assert(std::is_same_v<Value, typename PutSlot<decltype(Setter)>::Value>);
  return {name,       dispid, VariantOf<Value>::vt, PropertyAccess::ReadWrite, &callGetSlot<Getter>,
          &callPutSlot<Setter>};
}

// The description of the error behind a failed slot call, as the object
// recorded it; empty when the failure carries none.
struct CallError {
  std::u16string description;
};

// The dispatch half of a dual interface over one property table.
struct Dispatcher {
  std::span<const PropertyEntry> properties;
  // Names the object in EXCEPINFO's source (its programmatic name).
  std::u16string_view source;

  // GetIDsOfNames: the first name is a property name, matched without
  // regard to case; properties take no named parameters, so every further
  // name is unknown. Unknown names get dispid -1 and DISP_E_UNKNOWNNAME.
  abi::HRESULT idsOfNames(char16_t** names, std::uint32_t count, std::int32_t* dispids) const;

  // Invoke on `object` (the interface pointer the slots belong to).
  // PROPERTYGET takes no argument; PROPERTYPUT takes one, positional or
  // named DISPID_PROPERTYPUT, converted to the property's type. A slot that
  // fails with a description in `lastError` gives DISP_E_EXCEPTION with
  // that description and the slot's code in `exception`. `lastError` is the
  // record the slots write; the caller empties it before the call, so that
  // only the slot called here can fill it. A get writes over `result`
  // without clearing it first, so the caller passes an empty VARIANT (one it
  // has not initialised may hold anything, and freeing that would be worse
  // than a leak).
  abi::HRESULT invoke(void* object, const CallError& lastError, std::int32_t dispid,
                      std::uint16_t flags, abi::DISPPARAMS* params, abi::VARIANT* result,
                      abi::EXCEPINFO* exception, std::uint32_t* argErr) const;

  const PropertyEntry* findByName(std::u16string_view name) const;
  const PropertyEntry* findById(std::int32_t dispid) const;
};

}  // namespace kismo::hosting
