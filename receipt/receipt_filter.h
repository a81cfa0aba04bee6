// The receipt filter: reads a received mail's header, tells whether it comes
// from a partner and which distribution rule, if any, takes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "receipt/header_decoder.h"
#include "receipt/rule_store.h"

namespace kovinard {

// One read gives at most 1023 bytes of a line (the line feed included when it
// fits) and a terminating zero byte.
inline constexpr size_t kMailLineSize = 1024;
// The filter's answer when the mail now lives in a rule's folder and the host
// is to leave it out of its mailbox.
inline constexpr int kLeaveOutOfMailbox = 4;
inline constexpr char kFromHeader[] = "From:";
// One header, unfolded, holds at most this many bytes and lines; the lines
// after them go on as a header of their own.
inline constexpr size_t kHeaderTextSize = 16384;
inline constexpr size_t kMaxHeaderLines = 256;

// Supplies raw bytes of the mail; returns how many it put into `into`, 0 at the end.
using ByteSource = size_t (*)(void* source, unsigned char* into, size_t capacity);

// Reads bytes the way the C library's text mode does on Windows: a carriage
// return directly followed by a line feed reads as the line feed alone, and a
// Ctrl+Z byte ends the file.
struct TextModeReader {
  ByteSource read;
  void* source;
  unsigned char chunk[4096];
  size_t at;
  size_t end;       // of the chunk, or of its bytes before a Ctrl+Z
  bool cutAtCtrlZ;  // the chunk held a Ctrl+Z: no bytes follow `end`
  bool finished;
};
TextModeReader MakeTextModeReader(ByteSource read, void* source);

// Reads the next piece of a line into `line`, as fgets with 1024 bytes does:
// up to and including a line feed, but never more than 1023 bytes. Returns
// its length (zero bytes inside count), 0 at the end of the file.
size_t ReadMailLine(TextModeReader& reader, char (&line)[kMailLineSize]);

struct PartnerAddresses {
  std::string_view honey;
  std::string_view darling;
};

struct RuleSet {
  const DistributionRule* rules;
  int32_t count;
  bool caseSensitive;  // uplow: header names and search texts compared exactly
  // The rules' header names, indexed when the rules were loaded
  // (IndexRuleNames); an entry the index lacks is no rule and is never tried.
  const RuleNameIndex* names;
};

struct MailVerdict {
  bool fromPartner;  // the first "From:" line holds a partner's address
  int32_t rule;      // index of the first rule that takes the mail, -1 for none
  int32_t partner;   // whose address it holds, kPartnerHoney before kPartnerDarling; -1 for neither
};

// Told the value that each rule was tried on, as the rule saw it (decoded).
struct TriedValues {
  void (*tried)(void* context, int32_t rule, std::string_view value);
  void* context;
};

// Reads the header (the lines before the first empty line, or the whole
// file) once and judges it. A header is its line and the continuation lines
// (beginning with a blank or a tab) after it, unfolded and decoded as the
// reader sees it; each is decoded at most once. The partners: the address
// of either, ignoring case, as a whole address in the value of the first
// "From:" header. Each rule: on the first header line that begins with its
// header name, the value after the name, up to the end of that header, must
// contain the search text. The judging's buffers belong to the filter: one
// header is judged at a time.
MailVerdict JudgeMailHeader(TextModeReader& reader, const PartnerAddresses& partners,
                            const RuleSet& rules, ToShiftJis convert,
                            const TriedValues* tried = nullptr);

struct ReceiptActions {
  void (*announcePartner)();  // shows the popup and asks for its hiding timer
  // Imports the mail file into a folder; non-zero when the host took it.
  uint32_t (*importMail)(const char* mailPath, const char* folderPath);
  ToShiftJis convert;
};

// The whole filter for one received mail: 4 when a rule's folder took the
// mail and no copy is to stay in the mailbox, else 0. A path of 260 bytes or
// more is refused (0: the host keeps the mail), since a cut path could name
// another file. The file is closed before the import, so that the host may
// move it at once.
int FilterReceivedMail(const char* mailPath, const PartnerAddresses& partners, const RuleSet& rules,
                       bool keepCopy, const ReceiptActions& actions);

}  // namespace kovinard
