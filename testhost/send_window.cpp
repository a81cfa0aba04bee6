// The send (compose) window: menus 301 to 303 and a rich-edit editor.
#include <richedit.h>

#include "testhost/standin_host.h"
#include "testhost/standin_internal.h"

namespace standin {

using namespace internal;

namespace {

// The client's editor colour for unquoted text, from its own Mailbox.ini.
COLORREF HostTextColour() {
  std::string path = Config().mailboxDir + "Mailbox.ini";
  return GetPrivateProfileIntA("Editor", "TextColor", 0, path.c_str());
}

void SetDefaultFormat(HWND editor) {
  CHARFORMATA format = {};
  format.cbSize = sizeof format;
  format.dwMask = CFM_COLOR | CFM_FACE | CFM_SIZE | CFM_CHARSET;
  format.crTextColor = HostTextColour();
  format.yHeight = 200;  // 10 points
  format.bCharSet = SHIFTJIS_CHARSET;
  lstrcpynA(format.szFaceName, "ＭＳ ゴシック", LF_FACESIZE);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
}

}  // namespace

HWND CreateSendWindow(const std::string& recipient, const std::string& body) {
  // The window is sized so that its editor is exactly sendEditorWidth wide.
  RECT frame = {0, 0, Config().sendEditorWidth, 420};
  AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, TRUE, 0);
  HWND send = CreateTopLevel(kSendClass, "メール作成", WindowKind::Send, 120, 80,
                             frame.right - frame.left, frame.bottom - frame.top);
  if (!send) return nullptr;
  windows[send].recipient = recipient;
  CreateWindowExA(0, "STATIC", ("宛先: " + recipient).c_str(), WS_CHILD | WS_VISIBLE, 4, 4, 560, 18,
                  send, nullptr, GetModuleHandleA(nullptr), nullptr);
  HWND editor = CreateRichEdit(send, ES_AUTOVSCROLL | ES_WANTRETURN, Config().sendEditorWidth);
  windows[send].editor = editor;
  FitEditor(send);
  if (Config().sendEditorCreated) Config().sendEditorCreated(editor);
  // The client's order: the plug-in hears of the window, its menus are built,
  // and only then is it shown, filled and given its default format. The show
  // comes first because the plug-in hooks the editor at the window's first
  // show; the text and the format set after it reach that hook as they do in
  // the client.
  if (auto sendCreate = STANDIN_PLUGIN_ENTRY(APCSendCreate)) sendCreate(send);
  BuildMenuBar(send, {{301, "ファイル(&F)"}, {302, "編集(&E)"}, {303, "ツール(&T)"}},
               "APCSendInitMenu");
  if (Config().sendShownByPosition)
    SetWindowPos(send, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  else
    ShowWindow(send, SW_SHOW);
  SetDefaultFormat(editor);
  SendMessageA(editor, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(body.c_str()));
  SetFocus(editor);
  return send;
}

HWND SendEditor(HWND send) { return internal::EditorOf(send); }

std::string SendRecipient(HWND send) {
  HostWindow* info = Find(send);
  return info ? info->recipient : std::string();
}

std::vector<HWND> SendWindows() { return WindowsOfKind(WindowKind::Send); }

void CloseSendWindow(HWND send) {
  if (!Find(send)) return;
  if (auto sendClose = STANDIN_PLUGIN_ENTRY(APCSendClose)) sendClose(send);
  DestroyWindow(send);
  Forget(send);
}

}  // namespace standin
