// A shared library that exports the four component names as variables, not
// functions: a loader that called them would jump into data.
#define DATA_EXPORT __attribute__((visibility("default")))

extern "C" {
DATA_EXPORT extern const int DllRegisterServer;
DATA_EXPORT extern const int DllUnregisterServer;

DATA_EXPORT int DllGetClassObject = 1;
DATA_EXPORT int DllCanUnloadNow = 2;
const int DllRegisterServer = 3;
const int DllUnregisterServer = 4;
}
