/*
 * Maps task memory to malloc, realloc and free, so blocks can be exchanged with code that uses
 * those.
 */
#include "platform/TaskMemory.h"

#include <cstdlib>

namespace Quorvale::Platform {

void* AllocateTaskMemory(std::size_t size) { return std::malloc(size); }

void* ReallocateTaskMemory(void* block, std::size_t size) { return std::realloc(block, size); }

void FreeTaskMemory(void* block) { std::free(block); }

}  // namespace Quorvale::Platform
