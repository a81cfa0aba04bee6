// The RTF that the client streams into a view window for a mail body: a header
// chunk whose colour table of three entries closes at the first "}" after the
// first line feed, a "\plain" chunk with the body's character formatting up to
// its "\cf", then one chunk per body line ending with the line's CR LF.
#include <cstdio>

#include "testhost/standin_host.h"

namespace standin {

namespace {

bool IsShiftJisLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

void AppendHexEscape(std::string& rtf, unsigned char byte) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\'%02x", byte);
  rtf += escape;
}

bool IsRtfSpecial(unsigned char byte) { return byte == '\\' || byte == '{' || byte == '}'; }

// Escapes one line of Shift_JIS text for RTF; a double-byte character is kept
// together, so its trail byte is never read as a backslash or a brace. With
// `raw`, 8-bit text stays as it is, but for a character with a byte that
// RTF would read as a backslash or a brace.
std::string EscapeRtfText(std::string_view text, bool raw) {
  std::string rtf;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char byte = static_cast<unsigned char>(text[i]);
    if (IsShiftJisLead(byte) && i + 1 < text.size()) {
      unsigned char trail = static_cast<unsigned char>(text[++i]);
      if (raw && !IsRtfSpecial(trail)) {
        rtf += static_cast<char>(byte);
        rtf += static_cast<char>(trail);
      } else {
        AppendHexEscape(rtf, byte);
        AppendHexEscape(rtf, trail);
      }
    } else if (byte >= 0x80) {
      if (raw)
        rtf += static_cast<char>(byte);
      else
        AppendHexEscape(rtf, byte);
    } else if (IsRtfSpecial(byte)) {
      rtf += '\\';
      rtf += static_cast<char>(byte);
    } else if (byte == '\t') {
      rtf += "\\tab ";
    } else {
      rtf += static_cast<char>(byte);
    }
  }
  return rtf;
}

}  // namespace

std::vector<std::string> MailRtfChunks(std::string_view body) {
  const bool raw = Config().viewRtfRawText;
  std::vector<std::string> chunks;
  chunks.push_back("{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset128 " +
                   EscapeRtfText("ＭＳ ゴシック", false) +
                   ";}}\r\n{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
                   "\\viewkind4\\uc1\\pard");
  chunks.push_back("\\plain\\f0\\fs20\\cf0 ");
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find('\n', start);
    if (end == std::string_view::npos) end = body.size();
    std::string_view line = body.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    chunks.push_back(EscapeRtfText(line, raw) + "\\par\r\n");
    start = end + 1;
  }
  chunks.push_back("}");
  return chunks;
}

std::string MailBody(std::string_view mailText) {
  size_t crlf = mailText.find("\r\n\r\n");
  size_t lf = mailText.find("\n\n");
  if (crlf == std::string_view::npos && lf == std::string_view::npos) return std::string();
  if (lf != std::string_view::npos && (crlf == std::string_view::npos || lf < crlf + 1))
    return std::string(mailText.substr(lf + 2));
  return std::string(mailText.substr(crlf + 4));
}

}  // namespace standin
