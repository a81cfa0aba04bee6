// Turns a mail header's text into what a reader sees: MIME encoded-words
// (=?charset?B?...?= and =?charset?Q?...?=) decoded, and raw ISO-2022-JP or
// UTF-8 bytes converted, all into Shift_JIS. Text that needs none of this
// comes out byte for byte as it went in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kovinard {

// Converts UTF-8 text made of whole characters below U+10000 into Shift_JIS
// (code page 932), putting kUndecodableByte for each character that Shift_JIS
// lacks. Writes at most `capacity` bytes and returns how many; the platform
// supplies it (the system's code page conversion, or iconv).
using Utf8ToShiftJis = size_t (*)(std::string_view utf8, char* shiftJis, size_t capacity);

// Stands for a character that was sent but has no Shift_JIS form, or for a
// byte that is no character of its charset.
inline constexpr char kUndecodableByte = '?';

// The longest header text decoded; bytes beyond it are not read.
inline constexpr size_t kMaxDecodedText = 65535;

// Decodes an unfolded header text into `decoded` (at most `capacity` bytes),
// and returns its length:
// - an encoded-word in a charset it knows (ISO-2022-JP, Shift_JIS and CP932,
//   EUC-JP, UTF-8, US-ASCII) becomes its text; white space between two such
//   words is dropped, and the bytes of neighbouring words in one charset are
//   joined before conversion, so a character may be split between them;
// - an encoded-word in another charset, or whose encoded text is malformed,
//   stays as it is written;
// - outside encoded-words, ISO-2022-JP escape sequences and valid UTF-8 are
//   converted; any other byte is copied.
// When `decodedAt` is given (text.size() + 1 entries), entry i receives where
// in `decoded` a value beginning at byte i of `text` begins: bytes inside a
// converted character, escape sequence or run of encoded-words give the
// position after it.
size_t DecodeHeaderText(std::string_view text, Utf8ToShiftJis convert, char* decoded, size_t capacity,
                        uint16_t* decodedAt = nullptr);

}  // namespace kovinard
