/*
 * Starts child programs and waits for them to end, and through that has regsvr32 register a DLL
 * before the tests and unregister it after them; the DLL is looked for beside the test executable,
 * whatever the working directory.
 */
#include "testing/windows_programs.h"

#include <windows.h>

#include <objbase.h>

namespace kismo::testing {

std::filesystem::path besideThisProgram(const wchar_t* name) {
  wchar_t path[MAX_PATH] = {};
  ::GetModuleFileNameW(nullptr, path, MAX_PATH);
  return std::filesystem::path(path).parent_path() / name;
}

std::wstring inQuotes(const std::filesystem::path& path) { return L"\"" + path.wstring() + L"\""; }

unsigned long runProgram(std::wstring commandLine, const std::filesystem::path& output) {
  // TRUE makes the handle inheritable, without which the child could not write to the file.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE out = INVALID_HANDLE_VALUE;
  STARTUPINFOW start{};
  start.cb = sizeof start;
  if (!output.empty()) {
    out = ::CreateFileW(output.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    start.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  }
  PROCESS_INFORMATION process{};
  // CreateProcessW may modify the command line buffer, hence the writable copy taken by value.
  const bool started = ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &start, &process);
  // The child holds its own inherited handle, so closing this one does not cut off its output.
  if (out != INVALID_HANDLE_VALUE) ::CloseHandle(out);
  if (!started) {
    ADD_FAILURE() << "cannot start a program, error " << ::GetLastError();
    return 255;
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 255;
  ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return code;
}

void ZelnorRegistration::SetUp() {
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  // /s suppresses regsvr32's message boxes, which would otherwise hold up the endless wait in
  // runProgram.
  ASSERT_EQ(runProgram(L"regsvr32 /s " + inQuotes(besideThisProgram(L"Zelnor.dll"))), 0u);
}

void ZelnorRegistration::TearDown() {
  EXPECT_EQ(runProgram(L"regsvr32 /s /u " + inQuotes(besideThisProgram(L"Zelnor.dll"))), 0u);
  ::CoUninitialize();
}

}  // namespace kismo::testing
