// Compressing the records of a text, in parallel on machines with several
// processors, handing them out in order on the calling thread.
#pragma once

#include <cstdint>
#include <functional>

namespace vlx {

// Receives record i (0-based) compressed into `bytes` of `size` bytes; a
// result other than 0 stops the work and is returned by compressRecords.
using RecordSink = std::function<int(uint32_t i, const uint8_t* bytes, uint32_t size)>;

// Compresses the `length` bytes of `text` in records of 4096 bytes and hands
// each to `sink` in order, on the calling thread, as soon as it and all
// before it are done. Up to `threads` threads (the caller's among them)
// compress at once; the output is the same whatever their number.
int compressRecords(const uint8_t* text, uint32_t length, unsigned threads, const RecordSink& sink);

// How many processors this thread may run on (at least 1).
unsigned usableProcessors();

}  // namespace vlx
