#include "app/StepPause.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <poll.h>
#include <unistd.h>

namespace App {

void PauseAtStep(const char* step, const std::function<bool()>& stop)
{
    const char* wanted = std::getenv("KORVATEL_PAUSE_AT");
    if (!wanted || std::strcmp(wanted, step) != 0)
        return;
    const std::string notice = std::string("korvatel: paused at ") + step + "\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, notice.data(), notice.size());
    // Short waits on standard input, so that an abort is seen soon.
    constexpr int PollMilliseconds = 20;
    while (!stop || !stop()) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = ::poll(&input, 1, PollMilliseconds);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready > 0) {
            char byte = 0;
            // A line, or the end of input: either lets the run go on.
            [[maybe_unused]] const ssize_t read = ::read(STDIN_FILENO, &byte, 1);
            return;
        }
    }
}

}  // namespace App
