// The view window's RTF rewriting: the host streams a mail in chunks, and each
// chunk is rewritten in the control's buffer before the control parses it.
// The header chunk gets the three quote colours (and black) appended to its
// colour table; a quoted line chunk is wrapped in colour words chosen by its
// level, with the host's body formatting words repeated before each of them.
#pragma once

#include <cstddef>

// The host's character-formatting words for body text, taken from the first
// chunk of a stream-in that begins with "\plain", up to its first "\cf". It
// is kept from one stream-in to the next.
extern char rtfFormatPrefix[256];
// Set at each stream-in; cleared once rtfFormatPrefix has been taken.
extern int prefixCapturePending;

// Most a chunk can grow: a quoted line by the prefix twice, "\cfN " and
// "\cf0 "; a header by the four colour entries less the byte they replace.
long RtfChunkGrowthLimit();

// How many of the control's `bufferSize` bytes the host may fill, so that
// the largest growth and the closing zero byte still fit behind the chunk.
// A buffer too small to hold anything back is offered whole.
long HostChunkRoom(long bufferSize);

// Rewrites in place the chunk the host has just written into `buffer` and
// returns the count to report to the control. `hostRoom` is what the host was
// offered and `reported` what it said it wrote; the chunk is the reported
// bytes up to a zero byte if one comes first. A chunk that is not rewritten
// (level 0, no bytes, an unexpected shape, or a result that would not fit
// `bufferSize` bytes with its zero byte) keeps the host's bytes and count.
long RewriteChunkInBuffer(char* buffer, long bufferSize, long hostRoom, long reported);
