#include "launch/executable_format.h"

#include <cerrno>
#include <cstring>

namespace {

std::uint32_t littleEndian32(const unsigned char* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t littleEndian16(const unsigned char* bytes)
{
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

constexpr std::uint16_t kMachineI386 = 0x014C;
constexpr std::uint16_t kMachineAmd64 = 0x8664;

} // namespace

FormatReading readExecutableFormat(const ReadAt& readAt)
{
    FormatReading reading;
    const auto failed = [&] {
        reading.format = ExecutableFormat::NotWindows;
        reading.readFailed = true;
        reading.error = errno;
        return reading;
    };

    unsigned char dos[0x40] = {};
    const long got = readAt(dos, sizeof dos, 0);
    if (got < 0)
        return failed();
    if (got < 2 || dos[0] != 'M' || dos[1] != 'Z')
        return reading;
    reading.format = ExecutableFormat::NotAProgram;
    if (got != static_cast<long>(sizeof dos))
        return reading;

    // The signature and the COFF header's machine type right after it.
    unsigned char header[6] = {};
    const long headerGot = readAt(header, sizeof header, littleEndian32(dos + 0x3C));
    if (headerGot < 0)
        return failed();
    if (headerGot >= 2 && header[0] == 'N' && header[1] == 'E') {
        reading.format = ExecutableFormat::Windows16;
    } else if (headerGot == static_cast<long>(sizeof header) && std::memcmp(header, "PE\0\0", 4) == 0) {
        const std::uint16_t machine = littleEndian16(header + 4);
        reading.format = machine == kMachineI386 ? ExecutableFormat::Windows32
            : machine == kMachineAmd64           ? ExecutableFormat::Windows64
                                                 : ExecutableFormat::OtherMachine;
    }
    return reading;
}
