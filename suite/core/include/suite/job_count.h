#pragma once

// How many POV-Ray runs start at once on this machine: reelrender's when
// --jobs is not given, and the window programs' animation previews.
//
// A POV-Ray run spends most of a small or medium frame's time waiting (its
// threads wake on timed waits: about 0.75 s a run even for an empty scene,
// 0.04 s of it on a core), so runs are started kRunsPerCore a core, which
// keeps the cores busy while runs wait; a large frame keeps them busy
// anyway, and more runs than cores cost it little. Never more runs than half
// the memory available holds, at kRunBytes plus kPixelBytes a pixel each
// (what POV-Ray 3.7 takes for a simple scene), and never fewer than one. A
// scene that needs much more memory than that (large meshes, photons) wants
// --jobs.

#include <cstdint>
#include <optional>

namespace suite {

inline constexpr std::uint32_t kRunsPerCore = 4;
inline constexpr std::uint64_t kRunBytes = 32ULL << 20;
inline constexpr std::uint64_t kPixelBytes = 40;

// The runs at once for `cores` cores and `available` bytes of memory free for
// use (none: not known, no memory limit) at `width` x `height` pixels, as
// described above; from 1 to 65535.
std::uint32_t DefaultJobs(std::uint32_t cores, std::optional<std::uint64_t> available, std::uint32_t width,
                          std::uint32_t height);

// The cores this process may run on (at least 1).
std::uint32_t UsableCores();

// The memory the kernel counts as available to new work (MemAvailable of
// /proc/meminfo), in bytes; nothing when it cannot be read.
std::optional<std::uint64_t> AvailableMemory();

}  // namespace suite
