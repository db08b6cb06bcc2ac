// Working on records on several threads. Helper threads claim records in
// order and work on them into a window of slots; the calling thread works too
// while the record it must hand out next is not ready, and hands records out
// strictly in order. A slot (a batch of records) is reused only once its
// records have been handed out, so at most `kSlotsPerThread` batches per
// thread wait in memory.
#include "engine/records_in_order_internal.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/codec.h"
#include "engine/doc_format.h"

namespace vlx {
namespace {

constexpr uint32_t kSlotsPerThread = 4;
constexpr unsigned kMaxThreads = 16;
// Records are claimed and handed over in batches, so that the threads meet
// once per batch rather than once per record.
constexpr uint32_t kBatch = 8;

class Work {
 public:
  Work(uint32_t count, uint32_t slotSize, uint32_t slots, const RecordWork& work)
      : work_(work),
        records_(count),
        batches_((count + kBatch - 1) / kBatch),
        slotSize_(slotSize),
        slots_(slots),
        packed_(size_t{slots} * kBatch * slotSize),
        size_(size_t{slots} * kBatch),
        done_(slots, false) {}

  // A helper thread: works on batches until none is left or work stops.
  void help() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || claimed_ >= batches_ || claimable(); });
      if (stop_ || claimed_ >= batches_) return;
      workOnNext(lock);
    }
  }

  // The calling thread: hands out records in order, working while the next
  // batch is not ready.
  int handOut(const RecordSink& sink) {
    for (uint32_t b = 0; b < batches_; ++b) {
      const uint32_t slot = b % slots_;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_[slot]) {
          if (claimable()) {
            workOnNext(lock);
          } else {
            changed_.wait(lock);
          }
        }
      }
      int rc = 0;
      const uint32_t first = b * kBatch;
      const uint32_t end = std::min(records_, first + kBatch);
      for (uint32_t i = first; i < end && rc == 0; ++i) {
        const int64_t size = size_[size_t{slot} * kBatch + (i - first)];
        rc = size < 0 ? static_cast<int>(size)
                      : sink(i, recordAt(slot, i - first), static_cast<uint32_t>(size));
      }
      std::lock_guard<std::mutex> lock(mutex_);
      done_[slot] = false;
      handedOut_ = b + 1;
      if (rc != 0) stop_ = true;
      changed_.notify_all();
      if (rc != 0) return rc;
    }
    return 0;
  }

  void stop() {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

 private:
  bool claimable() const { return claimed_ < batches_ && claimed_ < handedOut_ + slots_; }

  uint8_t* recordAt(uint32_t slot, uint32_t j) {
    return packed_.data() + (size_t{slot} * kBatch + j) * slotSize_;
  }

  // Claims the next batch and works on it without the lock; a failed record
  // ends its batch.
  void workOnNext(std::unique_lock<std::mutex>& lock) {
    const uint32_t b = claimed_++;
    const uint32_t slot = b % slots_;
    lock.unlock();
    const uint32_t first = b * kBatch;
    const uint32_t end = std::min(records_, first + kBatch);
    for (uint32_t i = first; i < end; ++i) {
      const int64_t size = work_(i, recordAt(slot, i - first));
      size_[size_t{slot} * kBatch + (i - first)] = size;
      if (size < 0) break;
    }
    lock.lock();
    done_[slot] = true;
    changed_.notify_all();
  }

  const RecordWork& work_;
  const uint32_t records_;
  const uint32_t batches_;
  const uint32_t slotSize_;
  const uint32_t slots_;
  std::vector<uint8_t> packed_;
  std::vector<int64_t> size_;  // written by the worker of a slot, read after it is done
  std::vector<bool> done_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint32_t claimed_ = 0;
  uint32_t handedOut_ = 0;
  bool stop_ = false;
};

}  // namespace

unsigned usableProcessors() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
  int count = CPU_COUNT(&set);
  return count > 0 ? static_cast<unsigned>(count) : 1;
}

int inOrder(uint32_t count, uint32_t slotSize, unsigned threads, const RecordWork& work,
            const RecordSink& sink) {
  threads = std::clamp(threads, 1u, kMaxThreads);
  // A helper is worth starting only for a few batches of its own.
  threads = std::min<unsigned>(threads, std::max<uint32_t>(1, count / (2 * kBatch)));
  Work shared(count, slotSize, threads * kSlotsPerThread, work);

  std::vector<std::thread> helpers;
  for (unsigned t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back([&shared] { shared.help(); });
    } catch (const std::system_error&) {
      break;  // fewer helpers, same results
    }
  }
  int rc = shared.handOut(sink);
  shared.stop();
  for (std::thread& helper : helpers) helper.join();
  return rc;
}

int compressRecords(const uint8_t* text, uint32_t length, unsigned threads, const RecordSink& sink,
                    RecordCompressor compressor) {
  const uint32_t records = (length + kDocRecordSize - 1) / kDocRecordSize;
  return inOrder(records, kDocMaxCompressedRecord, threads,
                 [&](uint32_t i, uint8_t* slot) -> int64_t {
                   const uint32_t start = i * kDocRecordSize;
                   return compressor(text + start, slot, std::min(kDocRecordSize, length - start));
                 },
                 sink);
}

}  // namespace vlx
