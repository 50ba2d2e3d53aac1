#pragma once

#include <memory>
#include <string>

#include "core/station/StationConfig.h"
#include "station/KeyLineDevice.h"

// A serial port opened for its modem lines only: DTR and RTS out, CTS, DSR and DCD in.
class SerialPort
{
public:
    enum class Error
    {
        None,
        Missing,        // no such port
        Busy,           // another program holds it
        Denied,         // no permission
        NoModemLines,   // it opened, but has no modem lines (a pseudo-terminal, say)
        Other
    };

    ~SerialPort();
    // Opens the port for exclusive use; on failure returns null and says why.
    static std::unique_ptr<SerialPort> Open(const std::string& path, Error& error);

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // False once the port has gone.
    bool SetBits(int bits, bool on);
    bool GetBits(int& bits) const;

private:
    SerialPort(int fd, std::string path);
    int m_fd;
    std::string m_path;
};

// The key on DTR or RTS, optionally inverted, and PTT on the other line.
class SerialKeyLine : public KeyLineDevice
{
public:
    SerialKeyLine(std::shared_ptr<SerialPort> port, ModemLine keyLine, bool inverted, bool ptt);
    ~SerialKeyLine() override;

    bool Set(StationLine line, bool on, int64_t sample) override;
    void ReleaseAll() override;

private:
    int Bit(StationLine line) const;

    std::shared_ptr<SerialPort> m_port;
    ModemLine m_keyLine;
    bool m_inverted;
    bool m_ptt;
};
