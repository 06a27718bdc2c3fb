// src/platform/threads/usable_processors.h: the processors this process may run on.
//
// std::thread::hardware_concurrency() counts the machine's processors; a process started under
// taskset or in a container with a CPU set may run on fewer, and sizing threads by the machine
// then crowds the few it has. Layer: platform (Tessel).
#pragma once

namespace platform {

// The processors in the calling thread's affinity mask (threads inherit it from the one that
// started them); the machine's count when the mask cannot be read; at least 1.
int UsableProcessors();

}  // namespace platform
