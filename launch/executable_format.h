#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// What the first bytes of a program file say it is, as far as starting it goes. Plain C++: the
// bytes come through a reader, so that the rules are tested on byte fixtures alone.
enum class ExecutableFormat {
    NotWindows, // no "MZ" at the start: a Linux program or script, started itself
    Windows16, // "MZ", then "NE" where the DOS header points: a 16-bit Windows program
    Windows32, // "MZ", then "PE\0\0" and the machine type i386 (0x014C)
    Windows64, // "MZ", then "PE\0\0" and the machine type AMD64 (0x8664)
    OtherMachine, // a Windows program for another processor (ARM64 0xAA64, ARMNT 0x01C4, ...)
    NotAProgram, // "MZ" and nothing after it that makes a Windows program: text, a cut-off file
};

// Reads up to size bytes at offset into buffer; gives the count read (less at the end of the
// file), or -1 when the read fails, with errno set.
using ReadAt = std::function<long(unsigned char* buffer, std::size_t size, std::uint64_t offset)>;

// The format of the file that readAt reads, or the error of a read that failed. The DOS header's
// 32-bit value at 0x3C gives where the Windows header starts: "NE", or "PE\0\0" followed by the
// COFF header, whose first field is the machine type.
struct FormatReading {
    ExecutableFormat format = ExecutableFormat::NotWindows;
    bool readFailed = false;
    int error = 0; // errno of the failed read
};
FormatReading readExecutableFormat(const ReadAt& readAt);

// Whether programs of this format are started through Wine.
inline bool isWindowsProgram(ExecutableFormat format)
{
    return format == ExecutableFormat::Windows16 || format == ExecutableFormat::Windows32
        || format == ExecutableFormat::Windows64;
}
