// The plug-in's fixed texts. Sources are UTF-8; the build turns every literal
// into the Shift_JIS bytes the host expects (-fexec-charset=CP932).
#pragma once

#include "frame/version.h"
#include "receipt/rule_report.h"

namespace kovinard {

inline constexpr char kPluginName[] = "Kovinard plugin ver" KOVINARD_VERSION_TEXT;

inline constexpr char kLoadErrorFormat[] =
    "プラグイン「%s」でエラーが発生しました。\r\nAL-Mail32とプラグインのバージョンを確認してください";
inline constexpr char kLoadErrorCaption[] = "プラグインエラー";

inline constexpr char kAboutCaption[] = "Wexorim - プラグイン情報";
inline constexpr char kAboutText[] =
    "Kovinard plugins　Ver. " KOVINARD_VERSION_TEXT "\n"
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

// What the rules do with a mail and what is wrong with them, in the words of
// the settings dialog's trial and of the rule checker.
inline constexpr RuleReportTexts kRuleReportJapanese = {
    "規則の数（RuleNumber）が %1 で、%2 を超えています。読み込まれるのは最初の %2 件だけです",
    "規則%1 がないか NULL で始まっていますが、RuleNumber は %2 です。そこから後の規則は読み込まれません",
    "規則%1「%2」は、ヘッダ名・検索文字列・フォルダのパスに分けられません。規則として使われず、試されません",
    "規則%1「%2」：%3の終わりのコロンの後が空白ではなく%4です。この文字は区切りとして捨てられるので、"
    "%5は「%6」として読み込まれます",
    "「%1」",
    "バイト 0x%1",
    "ヘッダ名",
    "検索文字列",
    "フォルダのパス",
    "規則%1 は %2 バイトあります。読み込まれるのは最初の 255 バイトだけなので、フォルダのパスは「%3」に切れます",
    "規則%1 はメールを受け取ることがありません。先に規則%2 が同じヘッダ「%3」で試され、その検索文字列「%4」は"
    "「%5」に含まれるからです",
    "お知らせのウィンドウ：出ます（%1。最初の From: 行にアドレス %2 があります）",
    "お知らせのウィンドウ：出ません（最初の From: 行にハニーとダーリンのどちらのアドレスもありません）",
    "ハニー",
    "ダーリン",
    "受け取る規則：規則%1（ヘッダ「%2」、検索文字列「%3」、フォルダ「%4」）",
    "受け取る規則：なし",
    "結果：0。メールはフォルダに取り込まれ、郵便受けにもコピーが残ります（郵便受けにコピーを残す：オン）",
    "結果：取り込みに成功すると 4。メールはフォルダに入り、郵便受けには残りません（郵便受けにコピーを残す：オフ）。"
    "取り込みに失敗すると 0 で、郵便受けに残ります",
    "結果：0。メールは郵便受けに入ります",
    "規則ごとの結果（上から順に）：",
    "  規則%1：規則として分けられない値なので、試されません",
    "  規則%1（%2）：「%2」で始まるヘッダの行がないので合いません",
    "  規則%1（%2）：値「%3」で試しました。「%4」を含まないので合いません",
    "→規則%1（%2）：値「%3」で試しました。「%4」を含むので、この規則がメールを受け取ります",
    "  規則%1 から後：規則%2 が先に受け取るので、試されません",
};

// Trying a mail in the settings dialog.
inline constexpr char kTrialCaption[] = "メールを試す";
inline constexpr char kTrialPickTitle[] = "試すメールのファイルを選んでください";
// Pairs of a name and a pattern, ended by an empty name.
inline constexpr char kTrialFileFilter[] = "すべてのファイル (*.*)\0*.*\0";
inline constexpr char kTrialUnreadableFormat[] =
    "メールのファイル「%s」を読めません。\r\n"
    "ほかのプログラムがこのファイルを開いていないか、読み取りの権限があるかを確かめてください。";
inline constexpr char kTrialDirectoryFormat[] = "「%s」はフォルダです。メールのファイルを選んでください。";
inline constexpr char kTrialEmptyFormat[] =
    "メールのファイル「%s」は空（0 バイト）です。試すヘッダがありません。";
inline constexpr char kTrialMailLine[] = "メール：%1";
inline constexpr char kTrialAsListed[] =
    "上の一覧の規則と「大文字小文字を区別する」「郵便受けにコピーを残す」を、OK を押す前のいまの状態で"
    "試しました。何も保存せず、メールを動かしもしません。";
inline constexpr char kTrialCaseSensitive[] = "大文字小文字を区別する：オン";
inline constexpr char kTrialCaseFolded[] = "大文字小文字を区別する：オフ（A～Z と a～z を同じとみなします）";
inline constexpr char kTrialProblemsHeading[] = "規則の問題：";
inline constexpr char kTrialNoProblems[] = "規則の問題：見つかりません";

// Start-up looks for the popup picture at these places, in order; the last
// one is appended to the host's mailbox directory.
inline constexpr char kPicturePathPlugins[] = "plugins\\Kovinard.bmp";
inline constexpr char kPicturePathCurrent[] = "Kovinard.bmp";

}  // namespace kovinard
