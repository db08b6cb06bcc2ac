// Working on the records of a text in parallel on machines with several
// processors, handing the results out in order on the calling thread: the
// compression of a text's records, and the expansion of a database's.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/codec.h"

namespace vlx {

// Produces record i (0-based) into `slot` (room for the slot size given to
// inOrder); returns its size, or a negative error code. Runs on any thread.
using RecordWork = std::function<int64_t(uint32_t i, uint8_t* slot)>;

// Receives record i's `size` bytes at `bytes` on the calling thread; a result
// other than 0 stops the work and is returned by inOrder.
using RecordSink = std::function<int(uint32_t i, const uint8_t* bytes, uint32_t size)>;

// Runs `work` on records 0 to count - 1 and hands each result to `sink` in
// order, on the calling thread, as soon as it and all before it are done. A
// record whose work failed stops everything with its code when its turn
// comes. Up to `threads` threads (the caller's among them) work at once; the
// results are the same whatever their number.
int inOrder(uint32_t count, uint32_t slotSize, unsigned threads, const RecordWork& work,
            const RecordSink& sink);

// A record compressor: docCompressRecord or docCompressRecordSmallest.
using RecordCompressor = uint32_t (*)(const uint8_t* src, uint8_t* dst, uint32_t length);

// Compresses the `length` bytes of `text` in records of 4096 bytes with
// `compressor` and hands each to `sink` in order, as inOrder does.
int compressRecords(const uint8_t* text, uint32_t length, unsigned threads, const RecordSink& sink,
                    RecordCompressor compressor = docCompressRecord);

// How many processors this thread may run on (at least 1).
unsigned usableProcessors();

}  // namespace vlx
