// A shared library that exports the four component names as variables, not
// functions: a loader that called them would jump into data.
#define DATA_EXPORT extern "C" __attribute__((visibility("default")))

DATA_EXPORT int DllGetClassObject = 1;
DATA_EXPORT int DllCanUnloadNow = 2;
DATA_EXPORT const int DllRegisterServer = 3;
DATA_EXPORT const int DllUnregisterServer = 4;
