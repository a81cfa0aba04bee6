/*
 * Supplies the rule checker's messages in English and Japanese as constant tables and picks one of
 * them by language. Each table starts with a pointer to the wording of the rule report, which is a
 * table of its own, and goes on with the checker's other messages. Strings are matched to members
 * by position alone, so both languages must keep the same order, and a new message has to go into
 * both at the same place. The tables are local to this file and are reached through
 * CheckerTextsFor.
 */
#include "rulecheck/checker_texts.h"

#include "receipt/rule_report_japanese.h"

namespace kovinard {

namespace {

// The order is that of the members of RuleReportTexts. As they are all const char*, a string left
// out or swapped still compiles and puts messages in the wrong place; only one too many is
// refused. A pattern may use a number twice: with 600 stored, the first reads "RuleNumber is 600,
// above 500: only the first 500 rules are ever loaded". Some short entries are no lines of their
// own: CheckSeparators puts the field words into %3 and %5 of the separator pattern and the
// described byte into %4. The 255 is written out and has to follow kRuleFieldSize - 1.
constexpr RuleReportTexts kRuleReportEnglish = {
    "RuleNumber is %1, above %2: only the first %2 rules are ever loaded",
    "Rule%1 is missing or begins with NULL, but RuleNumber is %2: the rules after the gap are never read",
    "Rule%1 \"%2\" cannot be split into header name, search text and folder path: it is no rule and never tried",
    "Rule%1 \"%2\": after the colon that ends its %3 comes %4, not a blank; that byte is dropped as the "
    "separator, so the %5 loads as \"%6\"",
    "\"%1\"",
    "the byte 0x%1",
    "header name",
    "search text",
    "folder path",
    "Rule%1 is %2 bytes long: only its first 255 bytes are read, so its folder path is cut to \"%3\"",
    "Rule%1 can never take a mail: Rule%2 tries the same header \"%3\" first, and its search text \"%4\" is "
    "contained in \"%5\"",
    "popup: yes, for the %1: the first From: line holds the address %2",
    "popup: no, the first From: line holds neither partner's address",
    "Honey",
    "Darling",
    "rule: Rule%1: header \"%2\", search \"%3\", folder \"%4\"",
    "rule: none",
    "result: 0; the mail is imported into the rule's folder and a copy stays in the mailbox (copym 1)",
    "result: 4 when the import succeeds: the mail is in the rule's folder and left out of the mailbox "
    "(copym 0); 0 and the mailbox if the import fails",
    "result: 0; the mail goes to the mailbox",
    "the rules in their order:",
    "  Rule%1: no rule (its value cannot be split), never tried",
    "  Rule%1 (%2): no header line begins with \"%2\", so it does not match",
    "  Rule%1 (%2) tried on the decoded value \"%3\": it does not contain \"%4\"",
    "=> Rule%1 (%2) tried on the decoded value \"%3\": it contains \"%4\", so this rule takes the mail",
    "  Rule%1 and later: not tried, Rule%2 takes the mail first",
};

// Neighbouring literals join into one string and a comma ends it: a comma put inside the usage
// text would shift the messages behind it, and a missing one would merge two. The usage and
// version texts carry their own final line end, while the others have none. The inner braces fill
// a nested group of five messages on quote marks. Defaults, output columns, exit statuses and the
// limit of 8 marks are written out as plain words here, so they do not follow a change in the code
// by themselves.
constexpr CheckerTexts kEnglish = {
    &kRuleReportEnglish,
    "usage: kovinard-rulecheck [--lang ja|en] [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] [MAIL...]\n"
    "\n"
    "Tells which of the plug-in's distribution rules takes each mail and what the\n"
    "client then does with it, with the plug-in's own rule loader and filter.\n"
    "\n"
    "It reads:\n"
    "  ACCOUNT.INI  the account's Account.ini; its [WEXORIM] section holds the\n"
    "               plug-in's rules (RuleNumber, Rule1, Rule2, ...)\n"
    "  MAILBOX.INI  the client's Mailbox.ini; from its [WEXORIM] section the\n"
    "               partners' addresses (Haddr, Daddr), the options copym\n"
    "               and uplow, and the extra quote marks (qmarks). Without it\n"
    "               the defaults stand: the placeholder addresses, copym 0,\n"
    "               uplow 0 and no extra quote marks.\n"
    "  MAIL...      mail files as the client receives them; only their header\n"
    "               (up to the first empty line) is read\n"
    "\n"
    "It prints the rules it loaded, the problems it finds in them, the quote\n"
    "marks that the view and send windows count (and what in qmarks is no mark),\n"
    "and for each\n"
    "mail whether the partner popup shows, which rule takes it and the result,\n"
    "then each rule in order with the decoded value it was tried on; \"=>\" marks\n"
    "the rule that takes the mail.\n"
    "\n"
    "Options:\n"
    "  --mailbox MAILBOX.INI  read the settings from this Mailbox.ini\n"
    "  --tsv                  one line per mail, fields separated by tabs:\n"
    "                           path, popup (1 or 0), number of the rule that\n"
    "                           takes the mail (0: none), its folder (empty:\n"
    "                           none), the filter's result (4 or 0);\n"
    "                         the rules' problems and notes go to stderr\n"
    "  --lang ja|en           Japanese (the default) or English messages\n"
    "  -h, --help             print this text\n"
    "  --version              print the version\n"
    "\n"
    "The filter's result: 4 means the mail was imported into the rule's folder\n"
    "and the client leaves it out of the mailbox; 0 means the mail goes to the\n"
    "mailbox (no rule took it, the import failed, or copym 1 keeps a copy).\n"
    "\n"
    "Exit status: 0 when the rules have no problem, 1 when a problem was found in\n"
    "them, 2 when the command line is wrong or a file cannot be read.\n",
    "kovinard-rulecheck, with the rules and filter of %1\n",
    "try kovinard-rulecheck --help",
    "no Account.ini given",
    "--mailbox needs the path of a Mailbox.ini after it",
    "--lang needs ja or en after it",
    "unknown option %1",
    "%1: is a directory, not a file",
    "%1: does not exist",
    "%1: cannot be read",
    "%1: no [%2] section, so none of the plug-in's rules: is this the account's Account.ini?",
    "%1: this looks like the client's Mailbox.ini (settings keys and no RuleNumber), not an Account.ini; "
    "give the account's Account.ini first and the Mailbox.ini with --mailbox",
    "%1 rule(s) loaded from %2",
    "  Rule%1: header \"%2\", search \"%3\", folder \"%4\"",
    "problem: %1",
    "note: no --mailbox given: the partner check used the placeholder addresses %1 and %2, "
    "and the options are copym 0 and uplow 0",
    {"quote marks: %1",
     "note: qmarks \"%1\" holds a blank (or a full-width space), which is dropped",
     "note: qmarks \"%1\" holds a control character, which is dropped",
     "note: qmarks \"%1\" holds a byte that is neither printable ASCII nor part of a double-byte "
     "character (such as a half-width katakana), which is dropped",
     "note: qmarks \"%1\" holds more than 8 marks: only the first 8 count"},
    "note: %1's search text writes \"%2\" as %3; the plug-in compares it as %4, the code that typing it "
    "on Windows gives: one character, several codes, and a mail with either code matches",
    "  cannot be opened: the filter gives 0 (no popup, no rule; the mail stays in the mailbox)",
};

// Numbers in a pattern name arguments, not places, so a sentence can keep Japanese word order: the
// message for loaded rules has %2, the file, before %1, the count, the reverse of the English one.
// The limit on quote marks reads "9 or more" where the English has "more than 8", the same
// condition. The usage text names the arrow that marks the taking rule, as the English one names
// "=>", so it has to agree with the ruleTakes pattern. The bytes stored for these characters
// depend on the compiler's source and execution character sets.
constexpr CheckerTexts kJapanese = {
    &kRuleReportJapanese,
    "使い方: kovinard-rulecheck [--lang ja|en] [--tsv] ACCOUNT.INI [--mailbox MAILBOX.INI] [メール...]\n"
    "\n"
    "Kovinard の振り分け規則のどれがメールを受け取り、そのメールがどうなるかを、\n"
    "プラグインと同じ規則の読み込みと振り分けの処理で調べます。\n"
    "\n"
    "読むもの:\n"
    "  ACCOUNT.INI  アカウントの Account.ini。[WEXORIM] セクションに Kovinard の\n"
    "               規則（RuleNumber, Rule1, Rule2, ...）があります\n"
    "  MAILBOX.INI  AL-Mail32 の Mailbox.ini。[WEXORIM] セクションから相手の\n"
    "               アドレス（Haddr, Daddr）、copym, uplow と追加の引用符（qmarks）を\n"
    "               読みます。ないときは初期値（仮のアドレス、copym 0、uplow 0、追加の\n"
    "               引用符なし）で調べます\n"
    "  メール...    受信したときのままのメールのファイル。ヘッダ（最初の空行まで）\n"
    "               だけを読みます\n"
    "\n"
    "読み込んだ規則と規則の問題、表示とメール作成のウィンドウが数える引用符\n"
    "（qmarks のうち引用符にならないものも）を表示し、メールごとに、お知らせのウィンドウが\n"
    "出るか、どの規則が受け取るか、結果がどうなるかを表示します。続けて規則を\n"
    "上から順に、試した値（符号化を戻した値）とともに表示します。「→」の付いた\n"
    "規則がメールを受け取ります。\n"
    "\n"
    "オプション:\n"
    "  --mailbox MAILBOX.INI  設定をこの Mailbox.ini から読みます\n"
    "  --tsv                  メールごとに、タブで区切った 1 行を出します:\n"
    "                           パス、お知らせ（1 か 0）、受け取る規則の番号\n"
    "                           （0: なし）、そのフォルダ（空: なし）、結果\n"
    "                           （4 か 0）。規則の問題と注意は標準エラーに出ます\n"
    "  --lang ja|en           日本語（初期値）か英語で表示します\n"
    "  -h, --help             この説明を表示します\n"
    "  --version              バージョンを表示します\n"
    "\n"
    "結果の 4 は、メールが規則のフォルダに取り込まれ、郵便受けには残らないことを\n"
    "表します。0 は、メールが郵便受けに入ることを表します（受け取る規則がない、\n"
    "取り込みに失敗した、または copym 1 でコピーを残すとき）。\n"
    "\n"
    "終了コード: 規則に問題がなければ 0、問題があれば 1、コマンドラインが\n"
    "違うかファイルを読めなければ 2。\n",
    "kovinard-rulecheck（%1 の規則と振り分けの処理）\n",
    "kovinard-rulecheck --help で使い方を表示します",
    "Account.ini が指定されていません",
    "--mailbox の後に Mailbox.ini のパスが必要です",
    "--lang の後に ja か en が必要です",
    "%1 というオプションはありません",
    "%1: フォルダです。ファイルを指定してください",
    "%1: ありません",
    "%1: 読めません",
    "%1: [%2] セクションがないので、Kovinard の規則がありません。アカウントの Account.ini ですか？",
    "%1: Account.ini ではなく、AL-Mail32 の Mailbox.ini のようです（設定のキーがあり、RuleNumber が"
    "ありません）。先にアカウントの Account.ini を、Mailbox.ini は --mailbox の後に指定してください",
    "%2 から規則を %1 件読み込みました",
    "  規則%1: ヘッダ「%2」、検索文字列「%3」、フォルダ「%4」",
    "問題: %1",
    "注意: --mailbox がないので、仮のアドレス %1 と %2 でお知らせの判定をし、copym 0、uplow 0 で"
    "調べました",
    {"引用符: %1", "注意: qmarks「%1」に空白（全角の空白も）があります。これは捨てられます",
     "注意: qmarks「%1」に制御文字があります。これは捨てられます",
     "注意: qmarks「%1」に、印字できる ASCII でも 2 バイト文字の一部でもないバイト（半角カタカナなど）が"
     "あります。これは捨てられます",
     "注意: qmarks「%1」に 9 個以上の引用符があります。最初の 8 個だけが使われます"},
    "注意: %1 の検索文字列は「%2」を %3 と書いています。プラグインはこれを %4（Windows でこの字を"
    "打つと出るコード）として比べます。一つの字に複数のコードがあり、どちらのコードのメールにも合います",
    "  開けません。振り分けの結果は 0 です（お知らせも規則もなく、メールは郵便受けに残ります）",
};

}  // namespace

// Any value but kEnglish gets the Japanese table, the language that the usage text gives as the
// default. The reference is to a constant that lives as long as the program, so a caller may keep
// it and has nothing to free.
const CheckerTexts& CheckerTextsFor(Language language) {
  return language == Language::kEnglish ? kEnglish : kJapanese;
}

}  // namespace kovinard
