// Throughput of the view window's chunk rewriting over the chunks of a mail
// stream, beside a plain copy of the same bytes into the control's buffer
// (what the host's callback does anyway).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "quote/rtf_rewrite.h"
#include "settings/settings_store.h"

namespace {

constexpr long kBufferSize = 4096;  // what the control offers per call

// Body lines as the host streams them: Japanese text as hex escapes, about
// half of the lines quoted at levels 1 to 4, each ending with \par CR LF.
std::vector<std::string> MailChunks(int lines, bool quotedOnly) {
  std::vector<std::string> chunks;
  chunks.push_back(
      "{\\rtf1\\ansi\\ansicpg932\\deff0{\\fonttbl{\\f0\\fmodern\\fcharset128 "
      "\\'82\\'6c\\'82\\'72 \\'83\\'53\\'83\\'56\\'83\\'62\\'83\\'4e;}}\r\n"
      "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue255;}\r\n\\viewkind4\\uc1\\pard");
  chunks.push_back("\\plain\\f0\\fs20\\cf0 ");
  const std::string text =
      "\\'82\\'b1\\'82\\'ea\\'82\\'cd\\'96\\'7b\\'95\\'b6\\'82\\'c5\\'82\\'b7 mail text, "
      "some words of a reply \\'82\\'c6\\'93\\'fa\\'96\\'7b\\'8c\\'ea";
  for (int i = 0; i < lines; ++i) {
    int level = quotedOnly ? 1 + i % 4 : (i % 2 ? 1 + (i / 2) % 4 : 0);
    std::string line;
    for (int mark = 0; mark < level; ++mark) line += "> ";
    line += text.substr(0, 40 + (i * 37) % (text.size() - 40));
    chunks.push_back(line + "\\par\r\n");
  }
  chunks.push_back("}");
  return chunks;
}

size_t TotalBytes(const std::vector<std::string>& chunks) {
  size_t total = 0;
  for (const std::string& chunk : chunks) total += chunk.size();
  return total;
}

void SetUpSettings() {
  PluginSettings.over3 = 1;
  PluginSettings.line1 = kovinard::kDefaultLine1;
  PluginSettings.line2 = kovinard::kDefaultLine2;
  PluginSettings.line3 = kovinard::kDefaultLine3;
}

void BM_PlainCopy(benchmark::State& state) {
  const std::vector<std::string> chunks = MailChunks(1000, false);
  static char buffer[kBufferSize];
  for (auto _ : state) {
    for (const std::string& chunk : chunks) {
      memcpy(buffer, chunk.data(), chunk.size());
      benchmark::DoNotOptimize(buffer);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(chunks)));
}

// The host's side: one chunk (or what is left of it) per read.
struct HostChunks {
  const std::vector<std::string>* chunks;
  size_t chunk = 0;
  size_t offset = 0;
};

long ReadChunk(void* source, char* buffer, long room) {
  HostChunks& host = *static_cast<HostChunks*>(source);
  if (host.chunk >= host.chunks->size()) return 0;
  const std::string& chunk = (*host.chunks)[host.chunk];
  size_t count = std::min(chunk.size() - host.offset, static_cast<size_t>(room));
  memcpy(buffer, chunk.data() + host.offset, count);
  host.offset += count;
  if (host.offset == chunk.size()) ++host.chunk, host.offset = 0;
  return static_cast<long>(count);
}

void RewriteStream(benchmark::State& state, bool quotedOnly) {
  SetUpSettings();
  const std::vector<std::string> chunks = MailChunks(1000, quotedOnly);
  static char buffer[kBufferSize];
  static kovinard::RtfRewriteStream stream;
  for (auto _ : state) {
    HostChunks host{&chunks};
    kovinard::BeginRtfRewrite(stream);
    while (kovinard::NextRewrittenPiece(stream, buffer, kBufferSize, ReadChunk, &host) > 0)
      benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * TotalBytes(chunks)));
}

void BM_RewriteHalfQuoted(benchmark::State& state) { RewriteStream(state, false); }
void BM_RewriteAllQuoted(benchmark::State& state) { RewriteStream(state, true); }

BENCHMARK(BM_PlainCopy)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RewriteHalfQuoted)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_RewriteAllQuoted)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
