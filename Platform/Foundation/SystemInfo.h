#pragma once

#include <cstddef>
#include <string>

// The device facts the kernel reports by name on the platform. The hardware
// identifier ("hw.machine") is configurable; by default it is "iPhone6,1", a
// 64-bit phone whose screen matches the platform's default 320 x 568 points.
namespace SystemInfo {

inline constexpr const char* kDefaultHardwareMachine = "iPhone6,1";

std::string hardwareMachine();
// An empty text restores the default. Thread-safe.
void setHardwareMachine(std::string identifier);

// sysctlbyname's contract for the names above: with `oldp` null, writes the
// size needed (text plus its terminating zero) to `*oldlenp`; otherwise
// copies the zero-terminated text when `*oldlenp` is large enough and sets it
// to the size written. Answers 0, or -1 with errno set (ENOENT for an unknown
// name, ENOMEM for a buffer too small, EPERM for a write attempt, EINVAL for
// a missing length).
int sysctlByName(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen);

}
