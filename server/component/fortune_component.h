// Zelnor's one creatable class as a component: the property table of the
// dual interface `_Fortune` (dispatch identifiers 1 to 7 in slot order) and
// the description that registration and the embedded type library are made
// from.
#pragma once

#include "hosting/component_description.h"
#include "hosting/dispatch_table.h"
#include "server/fortune_interface.h"

namespace kismo {

inline constexpr hosting::PropertyEntry kFortuneProperties[] = {
    hosting::readProperty<&_Fortune::get_iFortuneLen>(u"iFortuneLen", 1),
    hosting::writeProperty<&_Fortune::put_iLimitLength>(u"iLimitLength", 2),
    hosting::readProperty<&_Fortune::get_sFortune>(u"sFortune", 3),
    hosting::writeProperty<&_Fortune::put_sFortuneDir>(u"sFortuneDir", 4),
    hosting::readProperty<&_Fortune::get_LastError>(u"LastError", 5),
    hosting::writeProperty<&_Fortune::put_sPreferedLength>(u"sPreferedLength", 6),
    hosting::writeProperty<&_Fortune::put_sUseFortuneFile>(u"sUseFortuneFile", 7),
};

inline constexpr hosting::ComponentDescription kFortuneComponent = {
    .progId = kFortuneProgId,
    .classId = CLSID_Fortune,
    .className = u"Fortune",
    .interfaceId = IID__Fortune,
    .interfaceName = u"_Fortune",
    .properties = kFortuneProperties,
    .libraryId = LIBID_Zelnor,
    .libraryName = u"Zelnor",
    .helpText = u"Kismo OLE Server",
    .majorVersion = 1,
    .minorVersion = 0,
};

// A new Fortune object (Class_Initialize has run) holding one reference.
abi::IUnknown* createFortuneObject();

}  // namespace kismo
