// The filter's header reading and matching over arbitrary mail bytes, held
// against a plain reading of the rules: the whole file turned to text first,
// cut into the pieces that fgets with 1024 bytes gives, gathered into
// unfolded headers and decoded, and every rule tried on its own from the
// first piece on.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "receipt/receipt_filter.h"
#include "receipt/charset_conversion.h"
#include "receipt/rule_index.h"
#include "settings/settings_store.h"

namespace {

struct Input {
  const uint8_t* data;
  size_t size;
  // Once the input has run out this gives zero bytes, so the set-up below needs no failure path:
  // an empty input means no rules, empty addresses and an empty mail.
  uint8_t Byte() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
  // The length byte is taken modulo maxLength + 1, so with a limit of 12 a byte of 14 asks for one
  // character. Fewer come back if the input ends first, and zero bytes may be among them.
  std::string Text(size_t maxLength) {
    size_t length = Byte() % (maxLength + 1);
    std::string text;
    while (length-- && size) text.push_back(static_cast<char>(Byte()));
    return text;
  }
};

struct MemorySource {
  const std::string* bytes;
  size_t at;
  size_t step;
};

size_t ReadMemory(void* source, unsigned char* into, size_t capacity) {
  auto& memory = *static_cast<MemorySource*>(source);
  // At most step bytes go out per call, so refills fall at arbitrary places, such as between a CR
  // and its LF. step has to be at least 1, or a count of 0 would come back before the end of the
  // mail.
  size_t count = std::min({capacity, memory.step, memory.bytes->size() - memory.at});
  std::memcpy(into, memory.bytes->data() + memory.at, count);
  memory.at += count;
  return count;
}

// The header's pieces as fgets gives them: the raw piece (did it end its
// line?) and its text as the string functions see it.
struct Piece {
  std::string text;
  bool endsLine;
};

std::vector<Piece> HeaderPieces(const std::string& file) {
  std::string text;
  for (size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\x1A') break;
    // The CR goes just when an LF follows it directly: "a\r\r\n" becomes "a\r\n", and a lone CR
    // stays.
    if (file[i] == '\r' && i + 1 < file.size() && file[i + 1] == '\n') continue;
    text.push_back(file[i]);
  }
  std::vector<Piece> pieces;
  bool lineEnded = true;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    size_t length = end == std::string::npos ? text.size() - at : end - at + 1;
    // fgets keeps one of its 1024 bytes for the terminating zero. A line of 1023 letters therefore
    // gives two pieces, the letters and a lone "\n".
    if (length > 1023) length = 1023;
    std::string piece = text.substr(at, length);
    at += length;
    // That lone "\n" belongs to the long line before it. Without the lineEnded test it would pass
    // for the blank line that closes the header.
    if (piece == "\n" && lineEnded) break;
    lineEnded = piece.back() == '\n';
    // c_str() cuts the text at its first zero byte, while endsLine comes from the raw piece:
    // "ab\0cd\n" is kept as "ab" and still ends its line.
    pieces.push_back({piece.c_str(), lineEnded});
  }
  return pieces;
}

// A header: its unfolded text, where each of its lines begins, and the
// decoding of the text.
struct Header {
  std::string text;
  std::vector<size_t> lineStarts;
  std::string decoded;
  std::string lowered;
  // Entry i tells where byte i of text lands in decoded, with one more entry for the end. lowered
  // is as long as decoded, so the positions serve both.
  std::vector<uint16_t> decodedAt;
};

bool IsLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Which bytes begin a character, reading from the start.
std::vector<bool> CharacterStarts(const std::string& text) {
  std::vector<bool> starts(text.size() + 1, false);
  for (size_t at = 0; at < text.size();) {
    starts[at] = true;
    // A lead byte takes the next byte along, whatever it is; as the last byte of the text it
    // stands alone.
    at += IsLead(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
  starts[text.size()] = true;
  return starts;
}

// Changes just the bytes that begin a character. In "\x83\x5A" the second byte has the value of
// 'Z' but is half of a character, which lowering would turn into another one.
std::string Lowered(const std::string& text) {
  std::string lowered = text;
  std::vector<bool> starts = CharacterStarts(text);
  for (size_t i = 0; i < lowered.size(); ++i)
    if (starts[i] && lowered[i] >= 'A' && lowered[i] <= 'Z')
      lowered[i] = static_cast<char>(lowered[i] + 0x20);
  return lowered;
}

std::vector<Header> Headers(const std::vector<Piece>& pieces) {
  std::vector<Header> headers;
  bool lineEnded = true;
  for (const Piece& piece : pieces) {
    bool lineFeedOfALongLine = !lineEnded && piece.text == "\n";
    lineEnded = piece.endsLine;
    if (lineFeedOfALongLine) {
      // There is a header to append to, since the first piece is met with lineEnded true and opens
      // one. Without room the line feed is dropped.
      if (headers.back().text.size() < kovinard::kHeaderTextSize) headers.back().text += '\n';
      continue;
    }
    bool folded =
        !headers.empty() && !piece.text.empty() && (piece.text[0] == ' ' || piece.text[0] == '\t');
    // A continuation that would pass either limit opens a header of its own instead. The sum still
    // counts the line feed that is taken off below.
    if (folded && headers.back().lineStarts.size() < kovinard::kMaxHeaderLines &&
        headers.back().text.size() + piece.text.size() <= kovinard::kHeaderTextSize) {
      Header& header = headers.back();
      // "To: a\n" followed by " b\n" becomes "To: a b\n" with lineStarts {0, 5}.
      if (!header.text.empty() && header.text.back() == '\n') header.text.pop_back();
      header.lineStarts.push_back(header.text.size());
      header.text += piece.text;
      continue;
    }
    headers.push_back({piece.text, {0}, "", "", {}});
  }
  for (Header& header : headers) {
    header.decoded.resize(kovinard::kHeaderTextSize);
    header.decodedAt.resize(header.text.size() + 1);
    header.decoded.resize(kovinard::DecodeHeaderText(header.text, kovinard::PlatformToShiftJis,
                                                     header.decoded.data(), header.decoded.size(),
                                                     header.decodedAt.data()));
    header.lowered = Lowered(header.decoded);
  }
  return headers;
}

bool IsAddressByte(unsigned char byte) {
  // strchr also finds the terminating zero, so without the test for 0 a zero byte would count as
  // part of an address.
  return std::isalnum(byte) || (byte != 0 && std::strchr("!#$%&'*+-/=?^_`{|}~.@", byte));
}

// The address, ignoring case, beginning a character with no address byte
// right before or after it.
bool HoldsWholeAddress(const std::string& lowered, const std::string& address) {
  // An empty address matches every value, so an empty honey address claims any mail with a "From:"
  // line.
  if (address.empty()) return true;
  std::string wanted = Lowered(address);
  std::vector<bool> starts = CharacterStarts(lowered);
  for (size_t at = 0; at + wanted.size() <= lowered.size(); ++at) {
    if (!starts[at] || lowered.compare(at, wanted.size(), wanted) != 0) continue;
    size_t previous = at;  // where the character before begins
    while (previous > 0 && !starts[--previous]) {
    }
    bool addressBefore =
        at > 0 && at - previous == 1 && IsAddressByte(static_cast<unsigned char>(lowered[at - 1]));
    bool addressAfter = at + wanted.size() < lowered.size() &&
                        IsAddressByte(static_cast<unsigned char>(lowered[at + wanted.size()]));
    if (!addressBefore && !addressAfter) return true;
  }
  return false;
}

kovinard::MailVerdict PlainVerdict(const std::vector<Header>& headers,
                                   const std::vector<DistributionRule>& rules,
                                   const std::vector<bool>& unsplittable, bool caseSensitive,
                                   const char* honey, const char* darling) {
  kovinard::MailVerdict verdict = {false, -1, -1};
  bool fromSeen = false;
  for (const Header& header : headers) {
    for (size_t line = 0; line < header.lineStarts.size() && !fromSeen; ++line) {
      // Compared with the raw text and in exact case, whatever caseSensitive says. The first such
      // line settles the partner, even if it holds neither address.
      if (header.text.compare(header.lineStarts[line], 5, "From:") != 0) continue;
      fromSeen = true;
      std::string value = header.lowered.substr(header.decodedAt[header.lineStarts[line] + 5]);
      value = value.substr(0, value.find('\n'));
      // Honey is tried first and wins when both addresses match.
      verdict.partner = HoldsWholeAddress(value, honey)     ? kovinard::kPartnerHoney
                        : HoldsWholeAddress(value, darling) ? kovinard::kPartnerDarling
                                                            : -1;
      verdict.fromPartner = verdict.partner >= 0;
    }
  }
  // The lowest rule index that holds wins, wherever in the mail its line stands.
  for (size_t i = 0; i < rules.size() && verdict.rule < 0; ++i) {
    if (unsplittable[i]) continue;
    std::string name = rules[i].headerName;
    std::string search = rules[i].searchText;
    bool tried = false;
    for (const Header& header : headers) {
      for (size_t line = 0; line < header.lineStarts.size() && !tried; ++line) {
        size_t start = header.lineStarts[line];
        size_t end =
            line + 1 < header.lineStarts.size() ? header.lineStarts[line + 1] : header.text.size();
        std::string text = header.text.substr(start, end - start);
        std::string begin = text.substr(0, name.size());
        if (begin.size() < name.size() ||
            (caseSensitive ? begin != name : Lowered(begin) != Lowered(name)))
          continue;
        // A rule gets one try, at the first line that begins with its name. With "To: a" before
        // "To: x", a rule for "To" and "x" does not hold.
        tried = true;
        // The search runs from behind the name to the end of the whole header, so it takes in the
        // continuation lines. An empty search text is found at once.
        size_t valueStart = header.decodedAt[start + name.size()];
        bool holds = caseSensitive
                         ? header.decoded.find(search, valueStart) != std::string::npos
                         : header.lowered.find(Lowered(search), valueStart) != std::string::npos;
        if (holds) verdict.rule = static_cast<int32_t>(i);
      }
      if (tried) break;
    }
  }
  return verdict;
}

void CopyField(char (&field)[kovinard::kRuleFieldSize], const std::string& text) {
  std::memset(field, 0, sizeof field);
  // Longer text is cut so that the last byte stays zero, as the fields are read back as C strings.
  std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input input = {data, size};
  uint8_t flags = input.Byte();
  bool caseSensitive = flags & 1;
  // From 1 to 4336 bytes per read, so never the 0 that would look like the end of the mail.
  size_t step = 1 + input.Byte() * 17;
  // Up to twelve rules from the input, or up to 500 drawn from small sets.
  size_t ruleCount =
      flags & 4 ? 1 + (input.Byte() * 256 + input.Byte()) % kovinard::kMaxRules : input.Byte() % 12;
  std::vector<DistributionRule> rules(ruleCount);
  std::vector<bool> unsplittable(ruleCount);
  // Names from a few that differ only in case or length share lines and groups.
  static const char* const kNames[] = {"",      "F",   "From", "from", "FROM",
                                       "From:", "Fro", "To",   "to:",  "X-"};
  static const char* const kTexts[] = {"",   "a",  "x@", "\x83\x5A", "ISO",
                                       "B?", "会", "?",  "\t",       " "};
  uint32_t draw = 1 + input.Byte();
  for (size_t i = 0; i < rules.size(); ++i) {
    DistributionRule& rule = rules[i];
    // A large draw that comes out at 12 or fewer is also filled from the input.
    if (ruleCount <= 12) {
      uint8_t pick = input.Byte();
      // A pick of 32 gives "From" and, being a multiple of 16, an unsplittable rule; from 200 on
      // the name is read from the input.
      CopyField(rule.headerName, pick < 200 ? kNames[pick % 10] : input.Text(12));
      CopyField(rule.searchText, input.Text(12));
      unsplittable[i] = pick % 16 == 0;
    } else {
      // Wraps modulo 2^32. The low bits of such a generator repeat after short cycles, so the
      // picks use higher ones. The same input draws the same rules, which lets a crash be
      // replayed.
      draw = draw * 1103515245 + 12345;
      CopyField(rule.headerName, kNames[(draw >> 8) % 10]);
      CopyField(rule.searchText, kTexts[(draw >> 16) % 10]);
      unsplittable[i] = (draw >> 24) % 16 == 0;
    }
    CopyField(rule.folderPath, "box");
  }
  // std::vector<bool> packs its bits and has no bool array to hand out, hence this copy.
  std::unique_ptr<bool[]> marks(new bool[ruleCount + 1]);
  for (size_t i = 0; i < ruleCount; ++i) marks[i] = unsplittable[i];
  char honey[kovinard::kRuleFieldSize], darling[kovinard::kRuleFieldSize];
  CopyField(honey, input.Text(16));
  CopyField(darling, input.Text(16));
  // Whatever the settings above left over is the mail. With flags 23, 1023 letters go before it,
  // exactly one full piece.
  std::string file(reinterpret_cast<const char*>(input.data), input.size);
  // Long lines without a thousand bytes of input.
  if (flags & 2) file.insert(0, std::string(1000 + flags % 40, 'x'));

  MemorySource memory = {&file, 0, step};
  kovinard::TextModeReader reader = kovinard::MakeTextModeReader(ReadMemory, &memory);
  kovinard::RuleNameIndex names;
  // Has to run before the judging: the marks are not in the RuleSet, so the filter learns of
  // unsplittable rules through this index alone.
  kovinard::IndexRuleNames(rules.data(), marks.get(), static_cast<int32_t>(rules.size()), names);
  kovinard::RuleSet set = {rules.data(), static_cast<int32_t>(rules.size()), caseSensitive, &names};
  kovinard::MailVerdict verdict =
      kovinard::JudgeMailHeader(reader, {honey, darling}, set, kovinard::PlatformToShiftJis);
  // Works from file directly, not from the reader, which the call above has already moved on.
  kovinard::MailVerdict expected =
      PlainVerdict(Headers(HeaderPieces(file)), rules, unsplittable, caseSensitive, honey, darling);
  FUZZ_CHECK(verdict.fromPartner == expected.fromPartner);
  FUZZ_CHECK(verdict.partner == expected.partner);
  FUZZ_CHECK(verdict.rule == expected.rule);
  return 0;
}
