// The words of trying a mail in the settings dialog. Sources are UTF-8; the
// build writes every literal in Shift_JIS (-fexec-charset=CP932).
#pragma once

namespace kovinard {

inline constexpr char kTrialCaption[] = "メールを試す";
inline constexpr char kTrialPickTitle[] = "試すメールのファイルを選んでください";
// Pairs of a name and a pattern, ended by an empty name.
inline constexpr char kTrialFileFilter[] = "すべてのファイル (*.*)\0*.*\0";
inline constexpr char kTrialUnreadableFormat[] =
    "メールのファイル「%s」を読めません。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、読み取りの権限があるかを確かめてください。";
inline constexpr char kTrialDirectoryFormat[] =
    "「%s」はフォルダです。メールのファイルを選んでください。";
inline constexpr char kTrialEmptyFormat[] =
    "メールのファイル「%s」は空（0 バイト）です。試すヘッダがありません。";
inline constexpr char kTrialMailLine[] = "メール：%1";
inline constexpr char kTrialAsListed[] =
    "上の一覧の規則と「大文字小文字を区別する」「郵便受けにコピーを残す」を、OK を押す前のいまの状態で"
    "試しました。何も保存せず、メールを動かしもしません。";
inline constexpr char kTrialCaseSensitive[] = "大文字小文字を区別する：オン";
inline constexpr char kTrialCaseFolded[] =
    "大文字小文字を区別する：オフ（A～Z と a～z を同じとみなします）";
inline constexpr char kTrialProblemsHeading[] = "規則の問題：";
inline constexpr char kTrialNoProblems[] = "規則の問題：見つかりません";

}  // namespace kovinard
