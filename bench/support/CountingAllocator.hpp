// Every benchmark program replaces the global allocator with a counting one, so a benchmark
// can show how many heap allocations the measured work makes.
#pragma once

#include <cstdint>

namespace bench {

// Every heap allocation so far (also those of the C libraries).
std::uint64_t allocationCount();
// Those made through operator new: the program's own C++ code and the C++ libraries.
std::uint64_t cppAllocationCount();

}  // namespace bench
