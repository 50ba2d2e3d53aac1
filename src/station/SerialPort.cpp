/*
 * Opens a serial port only for its modem control lines and drives the key and PTT through DTR and
 * RTS. SerialPort::Open turns away ports it cannot hold exclusively or whose modem lines cannot be
 * read. SerialKeyLine maps each StationLine to a bit and applies inversion to the key alone. It
 * registers the released bit pattern for the descriptor with CrashRelease and removes it on
 * destruction.
 */
#include "station/SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "station/CrashRelease.h"

SerialPort::SerialPort(int fd, std::string path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

SerialPort::~SerialPort()
{
    CrashRelease::Instance().Remove(m_fd);
    ::close(m_fd);
}

std::unique_ptr<SerialPort> SerialPort::Open(const std::string& path, Error& error)
{
    // O_NONBLOCK keeps open from waiting on carrier detect, and O_NOCTTY keeps the port from
    // becoming the controlling terminal.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = errno == ENOENT || errno == ENXIO || errno == ENODEV ? Error::Missing
            : errno == EBUSY                                         ? Error::Busy
            : errno == EACCES || errno == EPERM                      ? Error::Denied
                                                                     : Error::Other;
        return nullptr;
    }
    // Another keyer (or modem program) that holds the port keeps it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::ioctl(fd, TIOCEXCL) != 0) {
        ::close(fd);
        error = Error::Busy;
        return nullptr;
    }
    // Reading the modem bits is the probe: a device without modem lines fails it and is reported
    // as NoModemLines.
    int bits = 0;
    if (::ioctl(fd, TIOCMGET, &bits) != 0) {
        ::close(fd);
        error = Error::NoModemLines;
        return nullptr;
    }
    error = Error::None;
    return std::unique_ptr<SerialPort>(new SerialPort(fd, path));
}

bool SerialPort::SetBits(int bits, bool on)
{
    // TIOCMBIS sets and TIOCMBIC clears only the given bits, leaving the other modem lines
    // untouched.
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool SerialPort::GetBits(int& bits) const
{
    return ::ioctl(m_fd, TIOCMGET, &bits) == 0;
}

SerialKeyLine::SerialKeyLine(std::shared_ptr<SerialPort> port, ModemLine keyLine, bool inverted, bool ptt)
    : m_port(std::move(port))
    , m_keyLine(keyLine)
    , m_inverted(inverted)
    , m_ptt(ptt)
{
    // Released: the key line low (high when inverted), PTT low.
    int clear = Bit(StationLine::Key);
    int set = 0;
    if (m_inverted)
        std::swap(clear, set);
    if (m_ptt)
        clear |= Bit(StationLine::Ptt);
    CrashRelease::Instance().AddSerial(m_port->Fd(), clear, set);
    ReleaseAll();
}

SerialKeyLine::~SerialKeyLine()
{
    ReleaseAll();
    CrashRelease::Instance().Remove(m_port->Fd());
}

int SerialKeyLine::Bit(StationLine line) const
{
    // The key goes to the configured line and PTT to the other: with m_keyLine Dtr, Key gives DTR
    // and Ptt gives RTS; with Rts the two swap.
    const bool dtr = (line == StationLine::Key) == (m_keyLine == ModemLine::Dtr);
    return dtr ? TIOCM_DTR : TIOCM_RTS;
}

bool SerialKeyLine::Set(StationLine line, bool on, int64_t)
{
    // With PTT disabled, PTT changes report success without touching the port, so they are never
    // taken for a lost device.
    if (line == StationLine::Ptt && !m_ptt)
        return true;
    return m_port->SetBits(Bit(line), line == StationLine::Key && m_inverted ? !on : on);
}

void SerialKeyLine::ReleaseAll()
{
    // The released key level equals m_inverted: low normally, high when inverted.
    m_port->SetBits(Bit(StationLine::Key), m_inverted);
    if (m_ptt)
        m_port->SetBits(Bit(StationLine::Ptt), false);
}
