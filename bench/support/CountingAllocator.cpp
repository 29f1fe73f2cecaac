// The replacement allocator: every heap allocation of the program, C++ and C alike (SQLite,
// curl and the other C libraries allocate with malloc), is counted with a relaxed counter and
// served by the C library's own allocator. Under the address sanitizer, which owns malloc, only
// the C++ allocations are counted.
#include "bench/support/CountingAllocator.hpp"

#include <atomic>
#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <cstdlib>
#else
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* pointer, std::size_t size);
void __libc_free(void* pointer);
}
#endif

namespace {
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> cppAllocations{0};

#if defined(__SANITIZE_ADDRESS__)
void* heapAllocate(std::size_t size) { return std::malloc(size); }
void heapFree(void* pointer) { std::free(pointer); }
#else
void* heapAllocate(std::size_t size) { return __libc_malloc(size); }
void heapFree(void* pointer) { __libc_free(pointer); }
#endif

void* counted(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return heapAllocate(size);
}
}  // namespace

std::uint64_t bench::allocationCount() { return allocations.load(std::memory_order_relaxed); }
std::uint64_t bench::cppAllocationCount() { return cppAllocations.load(std::memory_order_relaxed); }

#if !defined(__SANITIZE_ADDRESS__)
extern "C" {
void* malloc(std::size_t size) { return counted(size); }
void* calloc(std::size_t count, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* pointer, std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}
void free(void* pointer) { heapFree(pointer); }
}
#endif

void* operator new(std::size_t size) {
    cppAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = counted(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
// GCC cannot see that these pair with the malloc-based operator new above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { heapFree(p); }
void operator delete(void* p, std::size_t) noexcept { heapFree(p); }
void operator delete[](void* p) noexcept { heapFree(p); }
void operator delete[](void* p, std::size_t) noexcept { heapFree(p); }
#pragma GCC diagnostic pop
