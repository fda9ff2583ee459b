/*
 * Hands allocation, resizing and freeing to the COM task allocator, whose blocks must not be mixed
 * with those of other allocators.
 */
#include "platform/TaskMemory.h"

#include <objbase.h>

namespace Quorvale::Platform {

void* AllocateTaskMemory(std::size_t size) { return CoTaskMemAlloc(size); }

void* ReallocateTaskMemory(void* block, std::size_t size) { return CoTaskMemRealloc(block, size); }

void FreeTaskMemory(void* block) { CoTaskMemFree(block); }

}  // namespace Quorvale::Platform
