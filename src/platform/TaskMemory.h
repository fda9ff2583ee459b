#pragma once

#include <cstddef>

/// COM task memory, or the C allocator where there is no COM. A null result means that memory has run out.
namespace Quorvale::Platform {

void* AllocateTaskMemory(std::size_t size);

/// `size` is not 0. After a failure the old block is still valid.
void* ReallocateTaskMemory(void* block, std::size_t size);

/// Null is allowed.
void FreeTaskMemory(void* block);

}  // namespace Quorvale::Platform
