#include "platform/windows/session_end.h"

#include <windows.h>

namespace platform {
namespace {

// USER32's calls, looked up where it is loaded already; linking them would
// load it into every program.
struct User32 {
  decltype(&RegisterClassW) registerClass = nullptr;
  decltype(&CreateWindowExW) createWindow = nullptr;
  decltype(&GetMessageW) getMessage = nullptr;
  decltype(&DispatchMessageW) dispatchMessage = nullptr;
  decltype(&DefWindowProcW) defaultProcedure = nullptr;
};
User32 user32;
void (*sessionEnd)() = nullptr;

template <class Function>
bool Look(HMODULE module, const char* name, Function& into) {
  into = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return into != nullptr;
}

LRESULT CALLBACK SessionWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  intptr_t result = 0;
  if (AnswerSessionMessage(message, wParam, result, [] { sessionEnd(); })) return result;
  return user32.defaultProcedure(window, message, wParam, lParam);
}

struct Start {
  HANDLE ready = nullptr;
  bool made = false;
};

DWORD WINAPI WindowThread(void* parameter) {
  Start& start = *static_cast<Start*>(parameter);
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = SessionWindow;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"NoticeCaptureSessionEnd";
  HWND window = nullptr;
  if (user32.registerClass(&windowClass) != 0)
    // A top-level window, never shown: a message-only window is not told of
    // a session's end.
    window = user32.createWindow(0, windowClass.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                 instance, nullptr);
  start.made = window != nullptr;
  SetEvent(start.ready);  // `start` is gone after this
  if (window == nullptr) return 1;
  MSG message;
  while (user32.getMessage(&message, nullptr, 0, 0) > 0) user32.dispatchMessage(&message);
  return 0;
}

}  // namespace

bool AnswerSessionMessage(unsigned message, uintptr_t wParam, intptr_t& result, const std::function<void()>& end) {
  switch (message) {
    case WM_QUERYENDSESSION:
      // Nothing is left unsaved: every stored notice is on the disk.
      result = TRUE;
      return true;
    case WM_ENDSESSION:
      result = 0;
      if (wParam != FALSE) end();
      return true;
    default:
      return false;
  }
}

bool WatchSessionEnd(void (*end)()) {
  if (sessionEnd != nullptr) return true;
  HMODULE module = GetModuleHandleW(L"user32.dll");
  if (module == nullptr) return false;
  if (!(Look(module, "RegisterClassW", user32.registerClass) && Look(module, "CreateWindowExW", user32.createWindow) &&
        Look(module, "GetMessageW", user32.getMessage) && Look(module, "DispatchMessageW", user32.dispatchMessage) &&
        Look(module, "DefWindowProcW", user32.defaultProcedure)))
    return false;
  sessionEnd = end;
  Start start{CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  if (start.ready == nullptr) return false;
  HANDLE thread = CreateThread(nullptr, 0, WindowThread, &start, 0, nullptr);
  if (thread != nullptr) {
    WaitForSingleObject(start.ready, INFINITE);
    CloseHandle(thread);
  }
  CloseHandle(start.ready);
  return start.made;
}

}  // namespace platform
