/*
 * Routes each message to one process-wide sink, or to stderr when none is set. A single mutex is
 * held both while a message is delivered and while the sink is swapped, so a swap waits for a
 * delivery running on another thread. ScopedLogCapture relies on this: it installs a sink that
 * appends to its own list and puts the previous one back when destroyed.
 */
#include "NSLog.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <unistd.h>
#include <utility>

namespace {

// Recursive, so a sink that logs (or swaps the sink) does not deadlock.
std::recursive_mutex& logMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

NSLogSink& currentSink()
{
    static NSLogSink sink;
    return sink;
}

const char* processName()
{
    return program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name : "process";
}

// "2015-06-30 14:05:09.123 Name[pid:tid] message", written with one call so
// that lines of other processes sharing stderr do not split it either.
void writeToStandardError(const std::string& message)
{
    auto now = std::chrono::system_clock::now();
    auto sinceEpoch = now.time_since_epoch();
    std::time_t seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch).count();
    // The part within the second: 1500 ms since the epoch gives 500 here and 1 in `seconds`.
    auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
    std::tm local {};
    localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
        local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(milliseconds));
    std::string line = objc::format("%s %s[%d:%ld] ", stamp, processName(), static_cast<int>(getpid()), static_cast<long>(gettid()));
    line += message;
    if (line.empty() || line.back() != '\n')
        line += '\n';
    const char* data = line.data();
    size_t left = line.size();
    while (left > 0) {
        ssize_t written = ::write(STDERR_FILENO, data, left);
        // Interrupted by a signal before anything was written, so the same bytes are tried again;
        // any other failure drops the rest of the line.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        // After a short write, continues at the first unwritten byte: 30 of 80 written leaves 50.
        data += written;
        left -= static_cast<size_t>(written);
    }
}

}

NSLogSink NSLogSetSink(NSLogSink sink)
{
    std::lock_guard lock(logMutex());
    return std::exchange(currentSink(), std::move(sink));
}

void NSLogMessage(const std::string& message)
{
    std::lock_guard lock(logMutex());
    // A copy: the sink may replace itself while it runs.
    NSLogSink sink = currentSink();
    if (sink)
        sink(message);
    else
        writeToStandardError(message);
}

ScopedLogCapture::ScopedLogCapture()
{
    m_previous = NSLogSetSink([this](const std::string& line) {
        // Guards the list against lines(), contains() and clear(), which do not take the log
        // mutex.
        std::lock_guard lock(m_mutex);
        m_lines.push_back(line);
    });
}

ScopedLogCapture::~ScopedLogCapture()
{
    // Overlapping captures must end in reverse order of creation, as each restores the sink it
    // found. Once this returns, no other thread is still inside the capturing sink.
    NSLogSetSink(std::move(m_previous));
}

std::vector<std::string> ScopedLogCapture::lines() const
{
    std::lock_guard lock(m_mutex);
    return m_lines;
}

bool ScopedLogCapture::contains(std::string_view line) const
{
    std::lock_guard lock(m_mutex);
    for (const auto& logged : m_lines) {
        if (logged == line)
            return true;
    }
    return false;
}

void ScopedLogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}
