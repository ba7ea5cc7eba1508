#include "platform/windows/devices.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/device_codes.h"
#include "platform/windows/text.h"

namespace platform {
namespace {

// The handle, as a number, of the pipe on which a started program names the
// one to start after it.
constexpr wchar_t kRequests[] = L"NOTICE_CAPTURE_NEXT";

std::wstring SelfPath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return L"";
    // A count equal to the buffer size means the path was cut off, so only a smaller one is taken;
    // otherwise the buffer doubles, from 260 to 520 and so on.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool IsFile(const std::wstring& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Started suspended, so that nothing of it runs before this program has let
// its files go.
HANDLE Launch(const std::wstring& path, HANDLE& thread) {
  std::wstring commandLine = L"\"" + path + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // Inherits the console and the request pipe, which is the only inheritable handle.
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr, nullptr,
                      &startup, &process))
    return nullptr;
  thread = process.hThread;
  return process.hProcess;
}

// The programs the first one starts go with it however it ends: killed from
// the task manager, it must not leave one reading keys from a console given
// back to the shell. Only this process holds the job, so the system closes
// it, and ends the programs in it, when this process ends. nullptr where
// jobs cannot be had (a job of the caller's that allows none inside it):
// the programs then run as they did before.
HANDLE ProgramsJob() {
  static HANDLE job = [] {
    HANDLE made = CreateJobObjectW(nullptr, nullptr);
    if (made == nullptr) return made;
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (!SetInformationJobObject(made, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
      CloseHandle(made);
      return HANDLE{nullptr};
    }
    return made;
  }();
  return job;
}

// Before the program's first instruction runs: it was started suspended.
void TieToThisProgram(HANDLE process) {
  if (HANDLE job = ProgramsJob()) AssignProcessToJobObject(job, process);
}

// A request that starts with this is no program's name but the line a
// program leaves on standard error as it ends: the first program writes it
// once it has given the console back, where the shell shows it.
constexpr char kErrorLine = '!';

HANDLE RequestPipeOfStarter() {
  std::string value = EnvironmentValue(kRequests);
  if (value.empty()) return nullptr;
  char* end = nullptr;
  unsigned long long number = std::strtoull(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != '\0') return nullptr;
  HANDLE pipe = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(number));
  // An inherited handle has the same value in the child, so the number can be used as it stands
  // once it proves to be a pipe.
  return GetFileType(pipe) == FILE_TYPE_PIPE ? pipe : nullptr;
}

std::string TakeRequest(HANDLE requests) {
  std::string name;
  DWORD waiting = 0;
  // Peeking first keeps this from blocking: this process holds the write end open too, so a read
  // on the empty pipe would wait without ever seeing its end.
  while (PeekNamedPipe(requests, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0) {
    char bytes[64];
    DWORD got = 0;
    if (!ReadFile(requests, bytes, std::min<DWORD>(waiting, sizeof bytes), &got, nullptr) || got == 0) break;
    name.append(bytes, got);
  }
  // Only the last whole request counts: a program ends right after making one
  // (or after handing over its line for standard error).
  std::string last;
  // From "A\nB\nC" this takes "B", since C has no newline after it.
  for (size_t start = 0, end; (end = name.find('\n', start)) != std::string::npos; start = end + 1)
    last = name.substr(start, end - start);
  return last;
}

}  // namespace

Date WindowsClock::Today() {
  if (pinned_) return *pinned_;
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wDay, now.wMonth, now.wYear};
}

void WindowsClock::Pause(int milliseconds) {
  screen_.Flush();
  // A negative count cast to DWORD would become a wait of weeks or one without end.
  if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

void BeepSpeaker::Tone(int hertz, int ticks) {
  screen_.Flush();
  // Multiplying before dividing keeps the precision in whole numbers: 18 ticks give 180000 / 182 =
  // 989 ms.
  DWORD length = static_cast<DWORD>(ticks * 10000 / 182);  // clock ticks of 1/18.2 s
  ULONGLONG started = GetTickCount64();
  // Beep takes 37 to 32767 Hz.
  Beep(static_cast<DWORD>(std::clamp(hertz, 37, 32767)), length);
  ULONGLONG took = GetTickCount64() - started;
  if (took < length) Sleep(static_cast<DWORD>(length - took));
}

std::wstring SiblingExecutable(std::wstring_view self, std::string_view programName) {
  size_t slash = self.find_last_of(L"\\/");
  if (slash == std::wstring_view::npos || programName.empty()) return L"";
  std::wstring name;
  for (char c : programName) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    // Refusing dots, colons and slashes keeps the result in the executable's own folder.
    if (!plain) return L"";
    name += static_cast<wchar_t>(c);
  }
  return std::wstring(self.substr(0, slash + 1)) + name + L".exe";
}

int ProcessPrograms::Start(std::string_view programName) {
  std::wstring path = SiblingExecutable(SelfPath(), programName);
  // Checked before anything is let go, so a missing program costs nothing.
  if (path.empty() || !IsFile(path)) {
    lastFailure_ = "no se pudo iniciar " + std::string(programName) + ": " +
                   (path.empty() ? std::string("no es un nombre de programa") : Narrow(path) + ": no existe");
    return kProgramNotFound;
  }
  screen_.Flush();
  if (HANDLE starter = RequestPipeOfStarter()) {
    std::string request = std::string(programName) + "\n";
    DWORD put = 0;
    if (WriteFile(starter, request.data(), static_cast<DWORD>(request.size()), &put, nullptr) && put == request.size()) {
      files_.CloseAll();
      // The console stays as it is for the next program: no flicker between screens.
      ExitProcess(0);
    }
  }
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  HANDLE requests = nullptr, requestsEnd = nullptr;
  if (!CreatePipe(&requests, &requestsEnd, &inheritable, 0)) return kProgramNotFound;
  SetHandleInformation(requests, HANDLE_FLAG_INHERIT, 0);
  SetEnvironmentVariableW(kRequests, std::to_wstring(reinterpret_cast<uintptr_t>(requestsEnd)).c_str());
  HANDLE thread = nullptr;
  HANDLE process = Launch(path, thread);
  if (process == nullptr) {
    lastFailure_ = "no se pudo iniciar " + std::string(programName) + ": " + Narrow(path) + ": error " +
                   std::to_string(GetLastError());
    SetEnvironmentVariableW(kRequests, nullptr);
    CloseHandle(requests);
    CloseHandle(requestsEnd);
    return kProgramNotFound;
  }
  files_.CloseAll();
  console_.SetWaitingForProgram(true);
  TieToThisProgram(process);
  ResumeThread(thread);
  CloseHandle(thread);
  RunInTurn(process, requests);
}

void ProcessPrograms::RunInTurn(void* process, void* requests) {
  for (;;) {
    WaitForSingleObject(process, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process, &status);
    CloseHandle(process);
    std::string next = TakeRequest(requests);
    if (next.empty() || next[0] == kErrorLine) {
      console_.Restore();
      if (!next.empty()) WriteStandard(true, next.substr(1) + "\n");
      ExitProcess(status);
    }
    HANDLE thread = nullptr;
    process = Launch(SiblingExecutable(SelfPath(), next), thread);
    if (process == nullptr) {
      console_.Restore();
      ExitProcess(kProgramNotFound);
    }
    TieToThisProgram(process);
    ResumeThread(thread);
    CloseHandle(thread);
  }
}

void ProcessPrograms::Halt(std::string_view reason) {
  screen_.Flush();
  // A key typed before the screen stood is no answer to it.
  keyboard_.DropTypedAhead();
  keyboard_.Wait();
  console_.Restore();
  ReportOnStandardError(name_ + ": " + std::string(reason));
  ExitProcess(1);
}

void ProcessPrograms::ReportOnStandardError(const std::string& line) {
  if (HANDLE starter = RequestPipeOfStarter()) {
    std::string request = kErrorLine + line + "\n";
    DWORD put = 0;
    if (WriteFile(starter, request.data(), static_cast<DWORD>(request.size()), &put, nullptr) && put == request.size())
      return;
  }
  WriteStandard(true, line + "\n");
}

}  // namespace platform
