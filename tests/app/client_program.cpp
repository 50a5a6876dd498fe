// A client for tests to find and to end. Given the name of an event, it opens a minimized main
// frame and then sets that event.

#include <windows.h>

int main(int argc, char** argv) {
  if (argc > 1) {
    WNDCLASSW frame_class = {};
    frame_class.lpfnWndProc = ::DefWindowProcW;
    frame_class.lpszClassName = L"qxapp_frame_base";
    ::RegisterClassW(&frame_class);
    const HWND frame = ::CreateWindowW(frame_class.lpszClassName, L"Client", WS_OVERLAPPEDWINDOW, 0,
                                       0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ::SetPropW(frame, L"multiscrwnd", reinterpret_cast<HANDLE>(1));
    ::ShowWindow(frame, SW_SHOWMINNOACTIVE);
    ::SetEvent(::OpenEventA(EVENT_MODIFY_STATE, FALSE, argv[1]));
  }
  for (MSG message; ::GetMessageW(&message, nullptr, 0, 0) > 0;) ::DispatchMessageW(&message);
}
