// Turns a mail header's text into what a reader sees: MIME encoded-words
// (=?charset?B?...?= and =?charset?Q?...?=) decoded, and raw ISO-2022-JP or
// UTF-8 bytes converted, all into Shift_JIS with one code per character
// (receipt/cp932_form.h). Text that needs none of this comes out byte for
// byte as it went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "receipt/charsets.h"

namespace kovinard {

// The most bytes handed to one conversion.
inline constexpr size_t kMaxConvertedBytes = 8192;
// A conversion's answer for a charset that the platform cannot convert.
inline constexpr size_t kUnknownCharset = static_cast<size_t>(-1);

// Converts at most kMaxConvertedBytes of text in the charset `from` into
// Shift_JIS (code page 932): each character that code page 932 lacks, and
// each byte that is no character of the charset, becomes kUndecodableByte.
// Writes at most `capacity` bytes and returns how many, or kUnknownCharset
// (for any text, the empty one too) when the platform cannot convert from
// that charset. The platform supplies it (the system's code pages, or iconv).
using ToShiftJis = size_t (*)(const PlatformCharset& from, std::string_view text, char* shiftJis,
                              size_t capacity);

// Stands for a character that was sent but has no Shift_JIS form, or for a
// byte that is no character of its charset.
inline constexpr char kUndecodableByte = '?';

// The longest header text decoded; bytes beyond it are not read.
inline constexpr size_t kMaxDecodedText = 65535;

// Decodes an unfolded header text into `decoded` (at most `capacity` bytes),
// and returns its length:
// - an encoded-word in a charset of receipt/charsets.h (the Japanese ones
//   decoded here, the others converted by the platform when it can) becomes
//   its text; white space between two such words is dropped, and the bytes
//   of neighbouring words in one charset are joined before conversion, so a
//   character may be split between them;
// - an encoded-word in another charset, or whose encoded text is malformed,
//   stays as it is written;
// - outside encoded-words, ISO-2022-JP escape sequences are converted, and
//   so is valid UTF-8, unless all its 8-bit bytes are half-width katakana of
//   Shift_JIS and read as UTF-8 it would hold a character that code page 932
//   lacks; any other byte is copied, as Shift_JIS.
// When `decodedAt` is given (text.size() + 1 entries), entry i receives where
// in `decoded` a value beginning at byte i of `text` begins: bytes inside a
// converted character, escape sequence or run of encoded-words give the
// position after it.
size_t DecodeHeaderText(std::string_view text, ToShiftJis convert, char* decoded, size_t capacity,
                        uint16_t* decodedAt = nullptr);

// The length of the valid UTF-8 character (RFC 3629) at byte `at`, 0 when
// none begins there.
size_t Utf8CharacterLength(std::string_view bytes, size_t at);

// Whether the text is its own decoded form: no encoded-word can begin in it
// ("=?"), and it has no escape and no 8-bit byte, so DecodeHeaderText would
// copy it byte for byte, each value beginning where it began. With
// `lowered` (text.size() bytes), such a text is also written there with A to
// Z lowered, as LowerAsciiLetters would, on the same pass.
bool IsOwnDecodedForm(std::string_view text, char* lowered = nullptr);

}  // namespace kovinard
