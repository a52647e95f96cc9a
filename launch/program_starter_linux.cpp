#include "launch/program_starter.h"

#include "core/failure.h"
#include "launch/executable_format.h"
#include "launch/wine_support.h"
#include "textfile/name_in_any_case.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The format of the file at path. Only the bytes the check needs are read, from a regular file
// alone, and never blocked on.
ExecutableFormat formatOf(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        throw Failure::fromErrno(errno, path);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        throw Failure::fromErrno(errno, path);
    if (S_ISDIR(info.st_mode))
        throw Failure::fromErrno(EISDIR, path);
    if (!S_ISREG(info.st_mode))
        return ExecutableFormat::NotWindows; // a pipe or a device is refused by the start itself
    const FormatReading reading = readExecutableFormat([fd](unsigned char* buffer, std::size_t size, std::uint64_t at) {
        ssize_t got = 0;
        do {
            got = ::pread(fd, buffer, size, static_cast<off_t>(at));
        } while (got < 0 && errno == EINTR);
        return static_cast<long>(got);
    });
    if (reading.readFailed)
        throw Failure::fromErrno(reading.error, path);
    return reading.format;
}

// The first executable regular file of this name in a folder of PATH, as the shell would find it;
// empty if there is none. An empty entry of PATH, which would mean the working folder, is passed
// over: what lies there is not the user's choice of program.
std::string findOnPath(std::string_view name)
{
    const char* variable = std::getenv("PATH");
    const std::string_view folders = variable ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string_view folder = folders.substr(start, end - start);
        start = end + 1;
        if (folder.empty())
            continue;
        std::string candidate = std::string(folder) + '/' + std::string(name);
        struct stat info = {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

// What the started process's pipe carries back when it could not become the program: the step
// that failed and its error number. The pipe closes empty when the exec succeeds.
struct StartError {
    enum Step : int { ChangeFolder, Exec } step;
    int error;
};

// The environment the program starts with: the assistant's own, with WINEPREFIX set where the
// prefix was found around the program.
std::vector<std::string> environmentFor(const WinePrefix& prefix)
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable; ++variable)
        if (!prefix.ofTheProgram || std::strncmp(*variable, "WINEPREFIX=", 11) != 0)
            variables.emplace_back(*variable);
    if (prefix.ofTheProgram)
        variables.push_back("WINEPREFIX=" + prefix.folder);
    return variables;
}

void sendStartError(int fd, StartError::Step step, int error)
{
    const StartError message{step, error};
    ssize_t ignored = ::write(fd, &message, sizeof message);
    (void)ignored;
}

} // namespace

// The started program asks to come up minimised with the focus. A Windows program is handed to
// Wine's "start", which passes that wish on to the program as it starts (its window comes up
// iconic). "/unix" takes the next word as the file, so it stands last. A Linux program cannot be
// made to: its first window's state is its own, so it comes up as the window manager places and
// focuses any new window.
//
// The program is started from a grandchild, so that it is re-parented to init and never becomes a
// zombie of the assistant; the middle process ends at once. A close-on-exec pipe carries back the
// error of a failed folder change or exec.
void startDetachedProgram(const std::string& askedPath, const std::string& workingFolder)
{
    const std::string path = textfile::nameInAnyCase(askedPath);
    const ExecutableFormat format = formatOf(path);
    // A file that starts with "MZ" but is no Windows program this machine can run is refused as any
    // non-program is, with "Exec format error": handed to Wine it would fail unseen, or bring up
    // a box that keeps coming back.
    if (format == ExecutableFormat::NotAProgram || format == ExecutableFormat::OtherMachine)
        throw Failure::fromErrno(ENOEXEC, path);
    const bool throughWine = isWindowsProgram(format);
    std::string program = path;
    WinePrefix prefix;
    if (throughWine) {
        program = findOnPath("wine");
        if (program.empty())
            throw Failure::own(Failure::WineMissing, path);
        prefix = winePrefixFor(path);
        checkWineCanName(path);
        checkWineCanRun(format, path, program, prefix.folder);
    }
    // Everything the started process needs is made here: after fork only async-signal-safe calls.
    std::string wineWords[] = {"wine", "start", "/min", "/d", workingFolder, "/unix", path};
    char* const directArgv[] = {const_cast<char*>(path.c_str()), nullptr};
    char* const wineArgv[] = {wineWords[0].data(), wineWords[1].data(), wineWords[2].data(), wineWords[3].data(),
        wineWords[4].data(), wineWords[5].data(), wineWords[6].data(), nullptr};
    char* const* argv = throughWine ? wineArgv : directArgv;
    std::vector<std::string> variables = environmentFor(prefix);
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        throw Failure::fromErrno(errno, path);

    const pid_t middle = ::fork();
    if (middle < 0) {
        const int error = errno;
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        throw Failure::fromErrno(error, path);
    }
    if (middle == 0) {
        ::close(pipeFds[0]);
        ::setsid();
        const pid_t started = ::fork();
        if (started == 0) {
            if (::chdir(workingFolder.c_str()) != 0) {
                sendStartError(pipeFds[1], StartError::ChangeFolder, errno);
                ::_exit(127);
            }
            ::execve(program.c_str(), argv, envp.data());
            sendStartError(pipeFds[1], StartError::Exec, errno);
            ::_exit(127);
        }
        if (started < 0)
            sendStartError(pipeFds[1], StartError::Exec, errno);
        ::_exit(0);
    }

    ::close(pipeFds[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) { }
    StartError message{};
    ssize_t got = 0;
    do {
        got = ::read(pipeFds[0], &message, sizeof message);
    } while (got < 0 && errno == EINTR);
    ::close(pipeFds[0]);
    if (got != static_cast<ssize_t>(sizeof message))
        return;
    if (message.step == StartError::ChangeFolder)
        throw Failure::fromErrno(message.error, workingFolder);
    throw Failure::fromErrno(message.error, program);
}
