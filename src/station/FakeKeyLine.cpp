/*
 * Keeps every change of the key and PTT lines in memory under a mutex and, when a file is named,
 * appends each change to it as a text line. That file is also registered with CrashRelease, so a
 * dying process appends "release". After Unplug, Set fails and ReleaseAll records nothing.
 */
#include "station/KeyLineDevice.h"

#include <fcntl.h>
#include <unistd.h>

#include "station/CrashRelease.h"

FakeKeyLine::FakeKeyLine(const std::string& file)
{
    if (!file.empty()) {
        // When the open fails, m_fd stays -1: changes are still recorded in memory, and Write does
        // nothing.
        m_fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        // A crash leaves a last line that says both lines went up.
        if (m_fd >= 0)
            CrashRelease::Instance().AddFile(m_fd, "release\n");
    }
}

FakeKeyLine::~FakeKeyLine()
{
    // The release comes first, so a line still held writes its release before the file is closed.
    ReleaseAll();
    if (m_fd >= 0) {
        // Unregistered before the close, so a later signal does not write to a closed or reused
        // descriptor number.
        CrashRelease::Instance().Remove(m_fd);
        ::close(m_fd);
    }
}

void FakeKeyLine::Write(const Change& change)
{
    if (m_fd < 0)
        return;
    // For example, the key going down at sample 4800 gives a line "key 1 4800 <steady ns>".
    const std::string line = std::string(change.line == StationLine::Key ? "key " : "ptt ") + (change.on ? "1 " : "0 ") +
        std::to_string(change.sample) + " " +
        std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(change.at.time_since_epoch()).count()) +
        "\n";
    // A short or failed write is ignored.
    [[maybe_unused]] const ssize_t written = ::write(m_fd, line.data(), line.size());
}

bool FakeKeyLine::Set(StationLine line, bool on, int64_t sample)
{
    std::lock_guard lock(m_mutex);
    if (m_gone)
        return false;
    (line == StationLine::Key ? m_key : m_ptt) = on;
    m_changes.push_back({line, on, sample, std::chrono::steady_clock::now()});
    Write(m_changes.back());
    return true;
}

void FakeKeyLine::ReleaseAll()
{
    std::lock_guard lock(m_mutex);
    const auto now = std::chrono::steady_clock::now();
    for (const StationLine line : {StationLine::Key, StationLine::Ptt}) {
        bool& state = line == StationLine::Key ? m_key : m_ptt;
        // Only lines that are on produce an entry, with sample -1; with the key on and PTT off,
        // one "key 0 -1" change is recorded.
        if (state && !m_gone) {
            state = false;
            m_changes.push_back({line, false, -1, now});
            Write(m_changes.back());
        }
    }
}

std::vector<FakeKeyLine::Change> FakeKeyLine::Changes() const
{
    std::lock_guard lock(m_mutex);
    // Returns a copy made under the lock.
    return m_changes;
}

bool FakeKeyLine::Key() const
{
    std::lock_guard lock(m_mutex);
    return m_key;
}

bool FakeKeyLine::Ptt() const
{
    std::lock_guard lock(m_mutex);
    return m_ptt;
}
