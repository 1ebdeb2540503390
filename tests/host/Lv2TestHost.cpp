#include "Lv2TestHost.h"

// Every malloc, calloc and realloc (operator new included) made on this thread while armed is
// counted: the plug-in's library finds this program's malloc before the C library's.
thread_local bool allocationsArmed = false;
std::atomic<int> allocationCount { 0 };

#if ! defined (__SANITIZE_THREAD__) && ! defined (__SANITIZE_ADDRESS__) && defined (__GLIBC__)
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);

void* malloc (std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_malloc (size);
}
void* calloc (std::size_t n, std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_calloc (n, size);
}
void* realloc (void* p, std::size_t size)
{
    if (allocationsArmed) allocationCount.fetch_add (1);
    return __libc_realloc (p, size);
}
}
const bool allocationsCounted = true;
#else
const bool allocationsCounted = false;
#endif

