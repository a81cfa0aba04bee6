/*
 * Goes through the numbered rules of an account file and writes a note for each double-byte
 * character in a search text whose code differs from the one OneFormOf gives. SeveralCodeNotes
 * reads and parses a rule, OtherCodesIn picks the differing characters out of its search text, and
 * each pair fills the caller's pattern with both codes in hex.
 */
#include "rulecheck/several_codes.h"

#include "receipt/cp932_form.h"
#include "receipt/rule_report.h"
#include "text/folded_text.h"

namespace kovinard {

namespace {

std::string HexOf(const std::string& bytes) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string hex;
  // The unsigned type keeps byte >> 4 within 0 to 15 for bytes past 0x7F; 0x81 0x84 gives "81 84".
  for (unsigned char byte : bytes) {
    if (!hex.empty()) hex += ' ';
    hex += kHex[byte >> 4];
    hex += kHex[byte & 0x0F];
  }
  return hex;
}

}  // namespace

std::vector<OtherCode> OtherCodesIn(std::string_view text) {
  std::vector<OtherCode> found;
  for (size_t at = 0; at + 1 < text.size(); ++at) {
    unsigned char lead = static_cast<unsigned char>(text[at]);
    if (!IsShiftJisLeadByte(lead)) continue;
    uint16_t code = static_cast<uint16_t>(lead << 8 | static_cast<unsigned char>(text[at + 1]));
    uint16_t kept = OneFormOf(code);
    // Steps over the trail byte before the test below can continue, since a trail byte may itself
    // look like a lead byte.
    ++at;
    if (kept == code) continue;
    OtherCode other = {{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)},
                       {static_cast<char>(kept >> 8), static_cast<char>(kept & 0xFF)}};
    bool seen = false;
    for (const OtherCode& earlier : found) seen |= earlier.written == other.written;
    if (!seen) found.push_back(other);
  }
  return found;
}

std::vector<std::string> SeveralCodeNotes(const IniFile& account, const RuleTableRecord& table,
                                          std::string_view pattern) {
  std::vector<std::string> notes;
  for (int32_t i = 0; i < table.count; ++i) {
    char key[16];
    // Table positions start at 0 but rule keys at 1.
    FormatRuleKey(key, i + 1);
    char value[kRuleFieldSize];
    ProfileText(account, kRuleSection, key, kRuleListEnd, value, sizeof value);
    DistributionRule stored;
    ParseRuleValue(
        value, {stored.headerName, stored.searchText, stored.folderPath, sizeof stored.headerName},
        true);
    for (const OtherCode& other : OtherCodesIn(stored.searchText)) {
      std::string note;
      ReportSink sink = {
          [](void* into, std::string_view text) { static_cast<std::string*>(into)->append(text); },
          [](void*) {}, &note};
      PutPattern(sink, pattern, {key, other.compared, HexOf(other.written), HexOf(other.compared)});
      notes.push_back(std::move(note));
    }
  }
  return notes;
}

}  // namespace kovinard
