#include "receipt/header_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "receipt/cp932_form.h"
#include "text/folded_text.h"

namespace kovinard {

namespace {

constexpr char kEscape = 0x1B;
constexpr size_t kConversionChunk = 1024;
constexpr size_t kWordBytes = kMaxConvertedBytes;

struct Decoder {
  std::string_view text;
  ToShiftJis convert;
  char* out;
  size_t capacity;
  size_t length;
  uint16_t* decodedAt;
  int firstCutByte;  // the first byte that found no room, -1 while none
};

void Put(Decoder& d, char byte) {
  if (d.length < d.capacity)
    d.out[d.length++] = byte;
  else if (d.firstCutByte < 0)
    d.firstCutByte = static_cast<unsigned char>(byte);
}

void PutBytes(Decoder& d, std::string_view bytes) {
  for (char byte : bytes) Put(d, byte);
}

// A code page 932 code: one byte below 0x100, else two.
void PutCode(Decoder& d, uint16_t code) {
  if (code >= 0x100) Put(d, static_cast<char>(code >> 8));
  Put(d, static_cast<char>(code & 0xFF));
}

// Hands at most kMaxConvertedBytes bytes to the platform's conversion.
void ConvertRun(Decoder& d, const PlatformCharset& charset, std::string_view run) {
  if (run.empty()) return;
  // Each byte of the run gives at most one UTF-16 unit, and each unit at most two bytes.
  char converted[2 * kMaxConvertedBytes];
  size_t length = d.convert(charset, run, converted, sizeof converted);
  if (length != kUnknownCharset) PutBytes(d, {converted, length});
}

// Records where values beginning at bytes [from, to) of the text begin: the
// first at `before`, the others after the unit that these bytes formed.
void MarkUnit(Decoder& d, size_t from, size_t to, size_t before) {
  if (d.decodedAt == nullptr) return;
  d.decodedAt[from] = static_cast<uint16_t>(before);
  for (size_t i = from + 1; i < to; ++i) d.decodedAt[i] = static_cast<uint16_t>(d.length);
}

// Puts bytes that stand for themselves, beginning at byte `from` of the
// text, as Put and MarkUnit would one by one.
void PutCopied(Decoder& d, size_t from, std::string_view bytes) {
  size_t kept = std::min(bytes.size(), d.capacity - d.length);
  if (d.decodedAt != nullptr)
    for (size_t i = 0; i < bytes.size(); ++i)
      d.decodedAt[from + i] = static_cast<uint16_t>(d.length + std::min(i, kept));
  std::memcpy(d.out + d.length, bytes.data(), kept);
  d.length += kept;
  if (kept < bytes.size() && d.firstCutByte < 0)
    d.firstCutByte = static_cast<unsigned char>(bytes[kept]);
}

// Where a converted unit came from: bytes of the header text itself (then
// their positions are recorded) or bytes decoded from an encoded-word.
struct Source {
  std::string_view bytes;
  bool fromText;
  size_t offset;  // of bytes[0] in the header text, when fromText
};

void MarkSourceUnit(Decoder& d, const Source& source, size_t from, size_t to, size_t before) {
  if (source.fromText) MarkUnit(d, source.offset + from, source.offset + to, before);
}

// JIS X 0208 row and cell bytes (0x21 to 0x7E each) as Shift_JIS.
void PutJisAsShiftJis(Decoder& d, unsigned char first, unsigned char second) {
  unsigned char lead =
      static_cast<unsigned char>(((first + 1) >> 1) + (first <= 0x5E ? 0x70 : 0xB0));
  unsigned char trail =
      static_cast<unsigned char>(second + ((first & 1) ? (second >= 0x60 ? 0x20 : 0x1F) : 0x7E));
  Put(d, static_cast<char>(lead));
  Put(d, static_cast<char>(trail));
}

bool IsJisByte(unsigned char byte) { return byte >= 0x21 && byte <= 0x7E; }

// The JIS X 0212 character at `row` and `cell` as code page 932 has it, or the placeholder.
void PutJisX0212(Decoder& d, unsigned char row, unsigned char cell) {
  uint16_t code = Cp932OfJisX0212(row, cell);
  if (code == 0)
    Put(d, kUndecodableByte);
  else
    PutCode(d, code);
}

enum class JisMode { Ascii, Kanji, Kana, Supplementary, OtherDoubleByte };

// The escape sequence at `at`: its length and the mode it selects; 0 for none known.
size_t JisEscape(std::string_view bytes, size_t at, JisMode& mode) {
  struct Escape {
    std::string_view sequence;
    JisMode mode;
  };
  static constexpr Escape kEscapes[] = {
      {"\x1B(B", JisMode::Ascii},
      {"\x1B(J", JisMode::Ascii},
      {"\x1B(I", JisMode::Kana},
      {"\x1B$@", JisMode::Kanji},
      {"\x1B$B", JisMode::Kanji},
      {"\x1B$(B", JisMode::Kanji},
      {"\x1B$(Q", JisMode::Kanji},
      {"\x1B$(O", JisMode::Kanji},
      {"\x1B&@\x1B$B", JisMode::Kanji},
      {"\x1B$(D", JisMode::Supplementary},
      {"\x1B$A", JisMode::OtherDoubleByte},
      {"\x1B$(C", JisMode::OtherDoubleByte},
      {"\x1B$(P", JisMode::OtherDoubleByte},
  };
  std::string_view rest = bytes.substr(at);
  size_t longest = 0;
  for (const Escape& escape : kEscapes)
    if (escape.sequence.size() > longest &&
        rest.substr(0, escape.sequence.size()) == escape.sequence) {
      longest = escape.sequence.size();
      mode = escape.mode;
    }
  return longest;
}

void DecodeJis(Decoder& d, const Source& source) {
  std::string_view bytes = source.bytes;
  JisMode mode = JisMode::Ascii;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t before = d.length;
    size_t start = at;
    unsigned char byte = static_cast<unsigned char>(bytes[at]);
    bool doubleByteMode = mode == JisMode::Kanji || mode == JisMode::Supplementary ||
                          mode == JisMode::OtherDoubleByte;
    if (byte == kEscape) {
      size_t length = JisEscape(bytes, at, mode);
      if (length == 0) {
        Put(d, kUndecodableByte);
        length = 1;
      }
      at += length;
    } else if (byte == 0x0E || byte == 0x0F) {  // shift out to kana and back in
      mode = byte == 0x0E ? JisMode::Kana : JisMode::Ascii;
      ++at;
    } else if (doubleByteMode && IsJisByte(byte)) {
      if (at + 1 < bytes.size() && IsJisByte(static_cast<unsigned char>(bytes[at + 1]))) {
        unsigned char cell = static_cast<unsigned char>(bytes[at + 1]);
        if (mode == JisMode::Kanji)
          PutJisAsShiftJis(d, byte, cell);
        else if (mode == JisMode::Supplementary)
          PutJisX0212(d, byte, cell);
        else
          Put(d, kUndecodableByte);
        at += 2;
      } else {
        Put(d, kUndecodableByte);
        ++at;
      }
    } else if (mode == JisMode::Kana && byte >= 0x21 && byte <= 0x5F) {
      Put(d, static_cast<char>(byte + 0x80));
      ++at;
    } else {
      Put(d, static_cast<char>(byte));
      ++at;
    }
    MarkSourceUnit(d, source, start, at, before);
  }
}

void DecodeEucJp(Decoder& d, std::string_view bytes) {
  auto high = [&](size_t i) {
    return i < bytes.size() && static_cast<unsigned char>(bytes[i]) >= 0xA1 &&
           static_cast<unsigned char>(bytes[i]) <= 0xFE;
  };
  size_t at = 0;
  while (at < bytes.size()) {
    unsigned char byte = static_cast<unsigned char>(bytes[at]);
    if (byte < 0x80) {
      Put(d, static_cast<char>(byte));
      ++at;
    } else if (high(at) && high(at + 1)) {
      PutJisAsShiftJis(d, byte & 0x7F, static_cast<unsigned char>(bytes[at + 1]) & 0x7F);
      at += 2;
    } else if (byte == 0x8E && high(at + 1) && static_cast<unsigned char>(bytes[at + 1]) <= 0xDF) {
      Put(d, bytes[at + 1]);  // half-width katakana
      at += 2;
    } else if (byte == 0x8F && high(at + 1) && high(at + 2)) {
      PutJisX0212(d, static_cast<unsigned char>(bytes[at + 1]) & 0x7F,
                  static_cast<unsigned char>(bytes[at + 2]) & 0x7F);
      at += 3;
    } else {
      Put(d, kUndecodableByte);
      ++at;
    }
  }
}

// Valid characters go to the platform in runs of whole characters; a byte
// that begins none, and a character beyond U+FFFF (Shift_JIS has none), each
// give one placeholder.
void DecodeUtf8(Decoder& d, std::string_view bytes) {
  size_t runStart = 0;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t length = Utf8CharacterLength(bytes, at);
    if (length == 0 || length == 4) {
      ConvertRun(d, kUtf8Charset, bytes.substr(runStart, at - runStart));
      Put(d, kUndecodableByte);
      at += length == 0 ? 1 : 4;
      runStart = at;
      continue;
    }
    if (at + length - runStart > kConversionChunk) {
      ConvertRun(d, kUtf8Charset, bytes.substr(runStart, at - runStart));
      runStart = at;
    }
    at += length;
  }
  ConvertRun(d, kUtf8Charset, bytes.substr(runStart));
}

void DecodeInCharset(Decoder& d, const Charset& charset, std::string_view bytes) {
  switch (charset.family) {
    case CharsetFamily::Jis:
      DecodeJis(d, {bytes, false, 0});
      break;
    case CharsetFamily::EucJp:
      DecodeEucJp(d, bytes);
      break;
    case CharsetFamily::Utf8:
      DecodeUtf8(d, bytes);
      break;
    case CharsetFamily::Platform:
      ConvertRun(d, charset.platform, bytes);
      break;
    case CharsetFamily::Ascii:
      for (char byte : bytes)
        Put(d, static_cast<unsigned char>(byte) < 0x80 ? byte : kUndecodableByte);
      break;
    case CharsetFamily::ShiftJis:
      PutBytes(d, bytes);
      break;
  }
}

// ---- Encoded-words -------------------------------------------------------

struct EncodedWord {
  const Charset* charset;
  bool base64;
  std::string_view encoded;
  size_t end;  // just after its "?="
};

// Per byte: its value as a base64 digit, -1 for none.
constexpr std::array<int8_t, 256> Base64Values() {
  std::array<int8_t, 256> values{};
  for (int byte = 0; byte < 256; ++byte)
    values[byte] = byte >= 'A' && byte <= 'Z'   ? byte - 'A'
                   : byte >= 'a' && byte <= 'z' ? byte - 'a' + 26
                   : byte >= '0' && byte <= '9' ? byte - '0' + 52
                   : byte == '+'                ? 62
                   : byte == '/'                ? 63
                                                : -1;
  return values;
}

constexpr std::array<int8_t, 256> kBase64Values = Base64Values();

int Base64Value(char byte) { return kBase64Values[static_cast<unsigned char>(byte)]; }

int HexValue(char byte) {
  if (byte >= '0' && byte <= '9') return byte - '0';
  if (byte >= 'A' && byte <= 'F') return byte - 'A' + 10;
  if (byte >= 'a' && byte <= 'f') return byte - 'a' + 10;
  return -1;
}

// Whether the word's text is valid in its encoding.
bool IsValidWordText(const EncodedWord& word) {
  std::string_view text = word.encoded;
  if (word.base64) {
    size_t data = std::min(text.find('='), text.size());
    for (size_t i = data; i < text.size(); ++i)
      if (text[i] != '=') return false;
    if (data % 4 == 1) return false;
    for (size_t i = 0; i < data; ++i)
      if (Base64Value(text[i]) < 0) return false;
    return true;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '=') continue;
    if (i + 2 >= text.size() || HexValue(text[i + 1]) < 0 || HexValue(text[i + 2]) < 0)
      return false;
    i += 2;
  }
  return true;
}

// Decodes the text of a word that IsValidWordText passed, handing each byte
// to `put`.
template <typename Put>
void PutWordBytes(const EncodedWord& word, Put put) {
  std::string_view text = word.encoded;
  if (word.base64) {
    unsigned bits = 0;
    int count = 0;
    for (size_t i = 0; i < text.size() && text[i] != '='; ++i) {
      bits = (bits << 6) | static_cast<unsigned>(Base64Value(text[i]));
      count += 6;
      if (count >= 8) {
        count -= 8;
        put(static_cast<char>((bits >> count) & 0xFF));
      }
    }
    return;
  }
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '_')
      put(' ');
    else if (text[i] == '=') {
      put(static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2])));
      i += 2;
    } else
      put(text[i]);
  }
}

bool IsTokenByte(char byte) { return byte > 0x20 && byte < 0x7F && byte != '?'; }

bool CanConvert(const Decoder& d, const Charset* charset) {
  if (charset == nullptr) return false;
  return charset->family != CharsetFamily::Platform ||
         d.convert(charset->platform, {}, nullptr, 0) != kUnknownCharset;
}

// An encoded-word at `at` that this decoder can decode.
bool DecodableWordAt(const Decoder& d, size_t at, EncodedWord& word) {
  std::string_view text = d.text;
  if (text.substr(at, 2) != "=?") return false;
  size_t charsetEnd = at + 2;
  while (charsetEnd < text.size() && IsTokenByte(text[charsetEnd])) ++charsetEnd;
  if (charsetEnd == at + 2 || text.substr(charsetEnd, 1) != "?" || charsetEnd + 2 >= text.size())
    return false;
  char encoding = text[charsetEnd + 1];
  if (text[charsetEnd + 2] != '?') return false;
  if (encoding != 'B' && encoding != 'b' && encoding != 'Q' && encoding != 'q') return false;
  size_t textStart = charsetEnd + 3;
  size_t textEnd = textStart;
  while (textEnd < text.size() && IsTokenByte(text[textEnd])) ++textEnd;
  if (text.substr(textEnd, 2) != "?=") return false;
  word.charset = CharsetNamed(text.substr(at + 2, charsetEnd - at - 2));
  if (!CanConvert(d, word.charset)) return false;
  word.base64 = encoding == 'B' || encoding == 'b';
  word.encoded = text.substr(textStart, textEnd - textStart);
  word.end = textEnd + 2;
  return IsValidWordText(word);
}

// The bytes of neighbouring words in one charset, converted together.
struct WordBytes {
  const Charset* charset;
  char bytes[kWordBytes];
  size_t length;
};

void FlushWordBytes(Decoder& d, WordBytes& pending) {
  DecodeInCharset(d, *pending.charset, {pending.bytes, pending.length});
  pending.length = 0;
}

void AddWord(Decoder& d, WordBytes& pending, const EncodedWord& word) {
  // Aliases of one charset count as one.
  if (word.charset->family != pending.charset->family ||
      word.charset->platform.codePage != pending.charset->platform.codePage) {
    FlushWordBytes(d, pending);
    pending.charset = word.charset;
  }
  PutWordBytes(word, [&](char byte) {
    if (pending.length == sizeof pending.bytes) FlushWordBytes(d, pending);
    pending.bytes[pending.length++] = byte;
  });
}

// Decodes the run of words that begins at `at`, the white space between them
// dropped; returns where the run ends.
size_t DecodeWordRun(Decoder& d, size_t at, EncodedWord word) {
  size_t before = d.length;
  size_t start = at;
  WordBytes pending;
  pending.charset = word.charset;
  pending.length = 0;
  for (;;) {
    AddWord(d, pending, word);
    at = word.end;
    size_t next = at;
    while (next < d.text.size() && (d.text[next] == ' ' || d.text[next] == '\t')) ++next;
    if (!DecodableWordAt(d, next, word)) break;
  }
  FlushWordBytes(d, pending);
  MarkUnit(d, start, at, before);
  return at;
}

// ---- Text outside encoded-words ------------------------------------------

bool IsUtf8Text(std::string_view bytes) {
  bool multiByte = false;
  // 7-bit bytes are each their own character.
  size_t first8Bit = 0;
  while (first8Bit < bytes.size() && static_cast<unsigned char>(bytes[first8Bit]) < 0x80)
    ++first8Bit;
  for (size_t at = first8Bit; at < bytes.size();) {
    size_t length = Utf8CharacterLength(bytes, at);
    if (length == 0) return false;
    multiByte |= length > 1;
    at += length;
  }
  return multiByte;
}

bool IsHalfWidthKatakana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// Half-width katakana in Shift_JIS can also be valid UTF-8 (ﾗｼﾞｵ is two
// Hebrew and Thaana letters): raw text whose 8-bit bytes are all half-width
// katakana is taken as UTF-8 only when code page 932 holds every character
// that it would give.
bool ReadsAsShiftJisKatakana(const Decoder& d, std::string_view bytes) {
  for (char byte : bytes)
    if (static_cast<unsigned char>(byte) >= 0x80 &&
        !IsHalfWidthKatakana(static_cast<unsigned char>(byte)))
      return false;
  for (size_t at = 0; at < bytes.size();) {
    size_t length = Utf8CharacterLength(bytes, at);
    char converted[2];
    if (length > 1 &&
        d.convert(kUtf8Charset, bytes.substr(at, length), converted, sizeof converted) == 1 &&
        converted[0] == kUndecodableByte)
      return true;
    at += length;
  }
  return false;
}

void DecodePlainText(Decoder& d, size_t from, size_t to) {
  std::string_view bytes = d.text.substr(from, to - from);
  if (bytes.find(kEscape) != std::string_view::npos) {
    DecodeJis(d, {bytes, true, from});
    return;
  }
  bool utf8 = IsUtf8Text(bytes) && !ReadsAsShiftJisKatakana(d, bytes);
  if (!utf8) {
    PutCopied(d, from, bytes);
    return;
  }
  size_t at = 0;
  while (at < bytes.size()) {
    size_t before = d.length;
    size_t start = at;
    // Runs of 8-bit bytes of UTF-8 text are converted, all else is copied.
    bool converted = static_cast<unsigned char>(bytes[at]) >= 0x80;
    while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) >= 0x80) == converted) ++at;
    if (!converted) {
      PutCopied(d, from + start, bytes.substr(start, at - start));
      continue;
    }
    DecodeUtf8(d, bytes.substr(start, at - start));
    MarkUnit(d, from + start, from + at, before);
  }
}

// Whether the eight bytes at `at` hold no 8-bit byte and no escape: an 8-bit
// byte sets its high bit, an escape leaves a zero byte after the exclusive
// or. Such bytes are also written lowered into `lowered`, when given.
bool IsSevenBitWordWithoutEscape(std::string_view text, size_t at, char* lowered) {
  uint64_t word;
  std::memcpy(&word, text.data() + at, sizeof word);
  uint64_t escapes = word ^ (kEscape * kEveryByte);
  if (((word | ((escapes - kEveryByte) & ~escapes)) & kHighBits) != 0) return false;
  if (lowered != nullptr) {
    word = LowerSevenBitWord(word);
    std::memcpy(lowered + at, &word, sizeof word);
  }
  return true;
}

}  // namespace

size_t Utf8CharacterLength(std::string_view bytes, size_t at) {
  auto byteAt = [&](size_t i) {
    return i < bytes.size() ? static_cast<unsigned char>(bytes[i]) : 0;
  };
  auto continuation = [&](size_t i, unsigned char low = 0x80, unsigned char top = 0xBF) {
    return byteAt(i) >= low && byteAt(i) <= top;
  };
  unsigned char lead = byteAt(at);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(at + 1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, top = lead == 0xED ? 0x9F : 0xBF;
    return continuation(at + 1, low, top) && continuation(at + 2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80, top = lead == 0xF4 ? 0x8F : 0xBF;
    return continuation(at + 1, low, top) && continuation(at + 2) && continuation(at + 3) ? 4 : 0;
  }
  return 0;
}

bool IsOwnDecodedForm(std::string_view text, char* lowered) {
  if (text.size() >= sizeof(uint64_t)) {
    // Eight bytes at a time, the last eight overlapping those before.
    for (size_t at = 0; at < text.size(); at += sizeof(uint64_t))
      if (!IsSevenBitWordWithoutEscape(text, std::min(at, text.size() - sizeof(uint64_t)), lowered))
        return false;
  } else {
    for (size_t at = 0; at < text.size(); ++at) {
      if (static_cast<unsigned char>(text[at]) >= 0x80 || text[at] == kEscape) return false;
      if (lowered != nullptr) lowered[at] = LowerLetter(text[at]);
    }
  }
  return text.find("=?") == std::string_view::npos;
}

size_t DecodeHeaderText(std::string_view text, ToShiftJis convert, char* decoded, size_t capacity,
                        uint16_t* decodedAt) {
  if (text.size() > kMaxDecodedText) text = text.substr(0, kMaxDecodedText);
  if (capacity > kMaxDecodedText) capacity = kMaxDecodedText;
  Decoder d = {text, convert, decoded, capacity, 0, decodedAt, -1};
  size_t plainStart = 0;
  size_t at = 0;
  // Every encoded-word begins with an equals sign.
  while ((at = text.find('=', at)) != std::string_view::npos) {
    EncodedWord word;
    if (!DecodableWordAt(d, at, word)) {
      ++at;
      continue;
    }
    DecodePlainText(d, plainStart, at);
    at = plainStart = DecodeWordRun(d, at, word);
  }
  DecodePlainText(d, plainStart, text.size());
  PutInOneForm(d.out, d.length, d.firstCutByte);
  if (decodedAt != nullptr) decodedAt[text.size()] = static_cast<uint16_t>(d.length);
  return d.length;
}

}  // namespace kovinard
