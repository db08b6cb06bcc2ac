// Working on records on several threads. Helper threads claim records in
// order and work on them into a window of slots; the calling thread works too
// while the record it must hand out next is not ready, and hands records out
// strictly in order. A slot is reused only once its record has been handed
// out, so at most `kSlotsPerThread` records per thread wait in memory.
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

constexpr uint32_t kSlotsPerThread = 16;
constexpr unsigned kMaxThreads = 16;

class Work {
 public:
  Work(uint32_t count, uint32_t slotSize, uint32_t slots, const RecordWork& work)
      : work_(work),
        records_(count),
        slotSize_(slotSize),
        slots_(slots),
        packed_(size_t{slots} * slotSize),
        size_(slots),
        done_(slots, false) {}

  // A helper thread: compresses records until none is left or work stops.
  void help() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      changed_.wait(lock, [&] { return stop_ || claimed_ >= records_ || claimable(); });
      if (stop_ || claimed_ >= records_) return;
      workOnNext(lock);
    }
  }

  // The calling thread: hands out records in order, compressing while the
  // next one is not ready.
  int handOut(const RecordSink& sink) {
    for (uint32_t i = 0; i < records_; ++i) {
      const uint32_t slot = i % slots_;
      int64_t size;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        while (!done_[slot]) {
          if (claimable()) {
            workOnNext(lock);
          } else {
            changed_.wait(lock);
          }
        }
        size = size_[slot];
      }
      int rc = size < 0 ? static_cast<int>(size)
                        : sink(i, packed_.data() + size_t{slot} * slotSize_, static_cast<uint32_t>(size));
      std::lock_guard<std::mutex> lock(mutex_);
      done_[slot] = false;
      handedOut_ = i + 1;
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
  bool claimable() const { return claimed_ < records_ && claimed_ < handedOut_ + slots_; }

  // Claims the next record and works on it without the lock.
  void workOnNext(std::unique_lock<std::mutex>& lock) {
    const uint32_t k = claimed_++;
    const uint32_t slot = k % slots_;
    lock.unlock();
    const int64_t size = work_(k, packed_.data() + size_t{slot} * slotSize_);
    lock.lock();
    size_[slot] = size;
    done_[slot] = true;
    changed_.notify_all();
  }

  const RecordWork& work_;
  const uint32_t records_;
  const uint32_t slotSize_;
  const uint32_t slots_;
  std::vector<uint8_t> packed_;
  std::vector<int64_t> size_;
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
  // A helper is worth starting only for a few records of its own.
  threads = std::min<unsigned>(threads, std::max<uint32_t>(1, count / 4));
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

int compressRecords(const uint8_t* text, uint32_t length, unsigned threads, const RecordSink& sink) {
  const uint32_t records = (length + kDocRecordSize - 1) / kDocRecordSize;
  return inOrder(records, kDocMaxCompressedRecord, threads,
                 [&](uint32_t i, uint8_t* slot) -> int64_t {
                   const uint32_t start = i * kDocRecordSize;
                   return docCompressRecord(text + start, slot, std::min(kDocRecordSize, length - start));
                 },
                 sink);
}

}  // namespace vlx
