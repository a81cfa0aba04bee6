// The plug-in's fixed texts. Sources are UTF-8; the build turns every literal
// into the Shift_JIS bytes the host expects (-fexec-charset=CP932).
#pragma once

#include "frame/version.h"

namespace kovinard {

inline constexpr char kPluginName[] = "Kovinard plugin ver" KOVINARD_VERSION_TEXT;

inline constexpr char kLoadErrorFormat[] =
    "プラグイン「%s」でエラーが発生しました。\r\nAL-Mail32とプラグインのバージョンを確認してください";
inline constexpr char kLoadErrorCaption[] = "プラグインエラー";

inline constexpr char kAboutCaption[] = "Wexorim - プラグイン情報";
inline constexpr char kAboutText[] = "Kovinard plugins　Ver. " KOVINARD_VERSION_TEXT
                                     "\n"
                                     "　　for AL-Mail32 Version 1.10以降\n"
                                     "\n"
                                     "機能：\n"
                                     "・メニューからハニーorダーリンにメール出来る\n"
                                     "・メール表示画面をたくさん出せるようにした\n"
                                     "・View画面・送信画面とも引用文の色が3レベルまで変わる\n"
                                     "・Ctrl+右or左矢印で、引用マーク(\">\")がついたり消したり\n"
                                     "・ハニーorダーリンからのメールでビットマップが立ちあがる\n"
                                     "・受信時のメール振り分け\n";

// Shown once, with kLoadErrorCaption, when the mailbox directory's path
// leaves no room for the picture's path after it; %s is kPluginName.
inline constexpr char kMailboxPathTooLongFormat[] =
    "メールボックスのフォルダのパスが長すぎるため（239バイトまで）、その plugins フォルダの"
    "絵 Kovinard.bmp を読み込めません。\r\n"
    "プラグイン「%s」は動作しません。Kovinard.bmp を AL-Mail32 を起動したフォルダの "
    "plugins フォルダに置くか、メールボックスを短いパスのフォルダに移してください。";

// Start-up looks for the popup picture at these places, in order; the last
// one is appended to the host's mailbox directory.
inline constexpr char kPicturePathPlugins[] = "plugins\\Kovinard.bmp";
inline constexpr char kPicturePathCurrent[] = "Kovinard.bmp";

}  // namespace kovinard
