// The processors this process may run on, and the first of them alone: for
// running work that spreads over processors on one only, then on all again.
#pragma once

#include <sched.h>

namespace vlx::test {

struct ProcessorSets {
  cpu_set_t all;
  cpu_set_t one;
};

inline ProcessorSets processorSets() {
  ProcessorSets sets;
  sched_getaffinity(0, sizeof sets.all, &sets.all);
  CPU_ZERO(&sets.one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &sets.all)) {
      CPU_SET(cpu, &sets.one);
      break;
    }
  }
  return sets;
}

}  // namespace vlx::test
