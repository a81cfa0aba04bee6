// The rule checker's words, in Japanese (the default) and in English.
#pragma once

#include "receipt/rule_report.h"
#include "rulecheck/quote_marks_report.h"

namespace kovinard {

enum class Language { kJapanese, kEnglish };

struct CheckerTexts {
  const RuleReportTexts* report;
  const char* usage;
  const char* version;  // %1 the plug-in's name
  const char* tryHelp;
  const char* noAccount;
  const char* mailboxNeedsPath;
  const char* langNeedsName;
  const char* unknownOption;     // %1 the option
  const char* isDirectory;       // %1 the path
  const char* doesNotExist;      // %1
  const char* cannotRead;        // %1
  const char* noRuleSection;     // %1, %2 the section
  const char* looksLikeMailbox;  // %1
  const char* rulesLoaded;       // %1 how many, %2 the path
  const char* ruleListed;        // %1 its number, %2 header, %3 search text, %4 folder
  const char* problem;           // %1 what is wrong
  const char* placeholderNote;   // %1 the Honey's placeholder address, %2 the Darling's
  QuoteMarkTexts quoteMarks;
  const char*
      severalCodes;  // %1 the rule's key, %2 the character, %3 its stored code, %4 the compared one
  const char* mailNotOpened;
};

const CheckerTexts& CheckerTextsFor(Language language);

}  // namespace kovinard
