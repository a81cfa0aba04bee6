// Chunks of a stream-in through the view window's rewriting, with arbitrary
// buffer sizes, host rooms and reported counts. Input: a flags byte (bit 0
// capture pending, bit 1 over3, bit 2 an arbitrary host room, bit 3 an
// arbitrary reported count), the buffer size, the room and the count (16 bits
// each, little-endian), a starting prefix (length byte and bytes), then the
// chunks, each a 16-bit length and its bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "quote/quote_level.h"
#include "quote/rtf_rewrite.h"
#include "settings/settings_store.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool empty() const { return at >= size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  uint16_t Word() {
    uint16_t low = Byte();
    return static_cast<uint16_t>(low | (Byte() << 8));
  }
  std::string_view Bytes(size_t count) {
    if (count > size - at) count = size - at;
    std::string_view bytes(reinterpret_cast<const char*>(data + at), count);
    at += count;
    return bytes;
  }
};

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  const uint8_t flags = in.Byte();
  const long bufferSize = 1 + in.Word() % 4200;
  const long arbitraryRoom = static_cast<int16_t>(in.Word());
  const long arbitraryCount = static_cast<int16_t>(in.Word());
  std::string_view prefix = in.Bytes(in.Byte());
  prefix = prefix.substr(0, prefix.find('\0'));
  memcpy(rtfFormatPrefix, prefix.data(), prefix.size());
  rtfFormatPrefix[prefix.size()] = '\0';
  prefixCapturePending = flags & 1;
  PluginSettings.over3 = (flags >> 1) & 1;
  PluginSettings.line1 = 0xC08000;
  PluginSettings.line2 = 0xFFFFFF;
  PluginSettings.line3 = 0x408080;

  std::vector<char> before(bufferSize);
  while (!in.empty()) {
    std::string_view chunk = in.Bytes(in.Word());
    // Exactly the control's buffer, so that ASan sees any byte past it.
    char* buffer = static_cast<char*>(malloc(bufferSize));
    memset(buffer, 'L', bufferSize);
    const long room = (flags & 4) ? arbitraryRoom : HostChunkRoom(bufferSize);
    long written = static_cast<long>(chunk.size());
    if (written > room) written = room;
    if (written > bufferSize) written = bufferSize;
    if (written < 0) written = 0;
    memcpy(buffer, chunk.data(), written);
    const long reported = (flags & 8) ? arbitraryCount : written;
    memcpy(before.data(), buffer, bufferSize);
    const size_t prefixLength = strlen(rtfFormatPrefix);

    const long count = RewriteChunkInBuffer(buffer, bufferSize, room, reported);

    Check(strnlen(rtfFormatPrefix, sizeof rtfFormatPrefix) < sizeof rtfFormatPrefix);
    const bool unchanged = memcmp(before.data(), buffer, bufferSize) == 0;
    if (!unchanged) {
      Check(count > 0 && count < bufferSize && buffer[count] == '\0');
      Check(before[0] == '{' || QuoteLevel(std::string_view(before.data(), written)) > 0);
    } else {
      Check(count == reported);
    }
    // With the room the callback holds back and the count the host really
    // wrote, a quoted chunk is always coloured.
    if (!(flags & 12) && room < bufferSize && written > 0 && chunk[0] == '>' &&
        memchr(chunk.data(), 0, written) == nullptr) {
      Check(!unchanged && memcmp(buffer, rtfFormatPrefix, prefixLength) == 0);
      Check(buffer[prefixLength + 3] >= '3' && buffer[prefixLength + 3] <= '5');
    }
    free(buffer);
  }
  return 0;
}
