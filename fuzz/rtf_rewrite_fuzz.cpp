// Whole stream-ins through the view window's rewriting, cut at arbitrary
// points. Input: a flags byte (bit 0 over3, bit 1 the stream is a body behind
// the host's usual header and formatting words), the control's buffer size
// (16 bits, little-endian), a count byte and that many piece lengths (one
// byte each, used in turn), then the stream.
// Checks: every piece fits the control's buffer; the stream comes out the
// same however the host cuts it and whatever buffer the control offers; and
// behind the usual header the text a reader sees is the host's text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "quote/rtf_rewrite.h"
#include "settings/settings_store.h"

namespace {

constexpr std::string_view kHeader =
    "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset128 \\'82\\'6c;}}\r\n"
    "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
    "\\viewkind4\\uc1\\pard\\plain\\f0\\fs20\\cf0 ";

struct Host {
  std::string_view stream;
  const std::vector<size_t>* cuts;  // empty: as much as the room allows
  size_t at = 0;
  size_t cut = 0;
};

long ReadCut(void* source, char* buffer, long room) {
  Host& host = *static_cast<Host*>(source);
  size_t count = host.stream.size() - host.at;
  if (!host.cuts->empty()) {
    size_t piece = (*host.cuts)[host.cut++ % host.cuts->size()];
    if (count > piece) count = piece;
  }
  if (count > static_cast<size_t>(room)) count = room;
  memcpy(buffer, host.stream.data() + host.at, count);
  host.at += count;
  return static_cast<long>(count);
}

std::string Rewrite(std::string_view stream, const std::vector<size_t>& cuts, long size) {
  rtfFormatPrefix[0] = '\0';
  auto rewrite = std::make_unique<kovinard::RtfRewriteStream>();
  kovinard::BeginRtfRewrite(*rewrite);
  Host host{stream, &cuts};
  std::string result;
  // Exactly the control's buffer, so that ASan sees any byte past it.
  std::unique_ptr<char[]> buffer(new char[size]);
  for (;;) {
    long count = kovinard::NextRewrittenPiece(*rewrite, buffer.get(), size, ReadCut, &host);
    FUZZ_CHECK(count >= 0 && count <= size);
    if (count == 0) break;
    result.append(buffer.get(), count);
  }
  FUZZ_CHECK(host.at == stream.size());
  return result;
}

bool IsLetter(char byte) { return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z'); }

int HexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

// The text a reader shows: control words dropped but for paragraph, line and
// tab, escapes decoded, the header's tables and "{\*" groups left out.
std::string VisibleText(std::string_view rtf) {
  std::string text;
  int depth = 0, skipFrom = -1;
  for (size_t i = 0; i < rtf.size();) {
    char byte = rtf[i];
    if (byte == '{') {
      ++depth;
      ++i;
      std::string_view next = rtf.substr(i, 10);
      if (skipFrom < 0 && (next.substr(0, 2) == "\\*" || next.substr(0, 8) == "\\fonttbl" ||
                           next.substr(0, 9) == "\\colortbl"))
        skipFrom = depth;
      continue;
    }
    if (byte == '}') {
      if (depth == skipFrom) skipFrom = -1;
      --depth;
      ++i;
      continue;
    }
    if (byte == '\r' || byte == '\n') {
      ++i;
      continue;
    }
    if (byte != '\\') {
      if (skipFrom < 0) text += byte;
      ++i;
      continue;
    }
    if (i + 1 >= rtf.size()) break;
    char next = rtf[i + 1];
    if (next == '\'') {
      int high = i + 2 < rtf.size() ? HexValue(rtf[i + 2]) : -1;
      int low = i + 3 < rtf.size() ? HexValue(rtf[i + 3]) : -1;
      if (skipFrom < 0) text += high < 0 || low < 0 ? '?' : static_cast<char>(high * 16 + low);
      i += 4;
      continue;
    }
    if (!IsLetter(next)) {
      if (skipFrom < 0) text += next == '\r' || next == '\n' ? '\n' : next;
      i += 2;
      continue;
    }
    size_t end = i + 1;
    while (end < rtf.size() && IsLetter(rtf[end])) ++end;
    std::string_view word = rtf.substr(i + 1, end - i - 1);
    if (end < rtf.size() && rtf[end] == '-') ++end;
    while (end < rtf.size() && rtf[end] >= '0' && rtf[end] <= '9') ++end;
    if (end < rtf.size() && rtf[end] == ' ') ++end;
    if (skipFrom < 0 && (word == "par" || word == "line")) text += '\n';
    if (skipFrom < 0 && word == "tab") text += '\t';
    i = end;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const uint8_t flags = data[0];
  const long controlSize = 1 + ((data[1] | (data[2] << 8)) % 5000);
  size_t at = 3;
  std::vector<size_t> cuts;
  for (size_t count = data[at++]; count > 0 && at < size; --count) cuts.push_back(1 + data[at++]);
  std::string stream(reinterpret_cast<const char*>(data + at), size - at);
  const bool shaped = flags & 2;
  if (shaped) stream.insert(0, kHeader);

  PluginSettings.over3 = flags & 1;
  PluginSettings.line1 = 0xC08000;
  PluginSettings.line2 = 0xFFFFFF;
  PluginSettings.line3 = 0x408080;

  const std::vector<size_t> whole;
  const std::string expected = Rewrite(stream, whole, 1 << 20);
  FUZZ_CHECK(Rewrite(stream, cuts, controlSize) == expected);
  if (shaped) FUZZ_CHECK(VisibleText(expected) == VisibleText(stream));
  return 0;
}
