#pragma once

#include "StringFormat.h"

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Receives each logged message exactly as formatted: no timestamp, no newline.
using NSLogSink = std::function<void(const std::string& line)>;

// Replaces the sink; an empty one restores the default (stderr with a
// timestamp, process name and ids). Returns the previous sink (empty = default).
NSLogSink NSLogSetSink(NSLogSink sink);
inline void NSLogResetSink() { NSLogSetSink(nullptr); }

// Hands one finished message to the sink. Messages from several threads are
// delivered one at a time, so lines never interleave.
void NSLogMessage(const std::string& message);

// printf-style with "%@", through objc::format.
template<typename... Args>
void NSLog(std::string_view format, const Args&... args)
{
    NSLogMessage(objc::format(format, args...));
}

// Collects every logged line while it lives, then restores the previous sink.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    std::vector<std::string> lines() const;
    bool contains(std::string_view line) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    NSLogSink m_previous;
};
