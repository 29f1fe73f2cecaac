// Every benchmark program replaces the global allocator with a counting one, so a benchmark
// can show how many heap allocations the measured work makes.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

}  // namespace bench
