// The library entry point: binds the host's functions or refuses to load.
#include <windows.h>

#include "host/host_api.h"
#include "frame/plugin_texts.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH: {
      pluginInstance = instance;
      if (BindHostApi()) return TRUE;
      char message[256];
      wsprintfA(message, kovinard::kLoadErrorFormat, kovinard::kPluginName);
      MessageBoxA(nullptr, message, kovinard::kLoadErrorCaption, MB_ICONERROR);
      return FALSE;
    }
    case DLL_PROCESS_DETACH:
      ReleaseHostApi();
      return TRUE;
    default:
      return TRUE;
  }
}
