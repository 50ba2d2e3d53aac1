#pragma once

#include <cstddef>
#include <string>

// A large text fills fresh memory page by page, and on a virtual machine each page fault costs
// more than copying the page. For a string whose room is large, this asks the kernel to back it
// with huge pages; call it after reserving and before filling. Only a hint: nothing changes when
// the kernel declines.
void VelkeStranky(const std::string& text);
// The same for any room of `bajtu` bytes at `data`.
void VelkeStranky(const void* data, std::size_t bajtu);
