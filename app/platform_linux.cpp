#include "platform.h"

#include <cstdio>

namespace platform {

void showAnswer(const CommandLine& answer)
{
    const bool wrong = answer.outcome == CommandLine::Wrong;
    std::FILE* stream = wrong ? stderr : stdout;
    std::fputs(answer.text.c_str(), stream);
    if (wrong)
        std::fputc('\n', stream);
}

bool startsMinimised() { return false; }

void markRunning() { }

} // namespace platform
