#pragma once
// "korvatel --run PROJECT" started by a test as a child process: its standard
// input a pipe of the test's (a line resumes a run held at a step with
// KORVATEL_PAUSE_AT), its log in a file, its standard error read by the test;
// the environment and a file size limit of the test's choosing.

#include "app/tests/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace RunTestSupport {

// The names in the folder that start so (the hidden folders a run leaves).
inline std::vector<std::string> NamesStarting(const std::filesystem::path& folder, const std::string& start)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(start, 0) == 0)
            names.push_back(entry.path().filename().string());
    return names;
}

// The program of this build; KORVATEL_TEST_PROGRAM names another (to try the
// tests on an earlier build of the program).
inline std::string Program()
{
    const char* other = std::getenv("KORVATEL_TEST_PROGRAM");
    return other && *other ? other : KORVATEL_BINARY_DIR "/gui/main/korvatel";
}

class ChildRun {
public:
    struct Options {
        std::vector<std::pair<std::string, std::string>> environment;
        rlim_t fileSizeLimit = RLIM_INFINITY;
        // The folder the program starts in; empty: the test's own.
        std::string workingDirectory;
    };

    ChildRun(const std::string& project, const std::string& logPath, const Options& options) : logPath(logPath)
    {
        int input[2];
        int errors[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(errors, O_CLOEXEC) != 0)
            return;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                              [&](const auto& set) { return text.rfind(set.first + "=", 0) == 0; });
            if (!replaced)
                environment.push_back(text);
        }
        for (const auto& [name, value] : options.environment)
            environment.push_back(name + "=" + value);
        std::vector<char*> environmentPointers;
        for (std::string& text : environment)
            environmentPointers.push_back(text.data());
        environmentPointers.push_back(nullptr);
        std::string programText = Program();
        std::string runOption = "--run";
        std::string projectText = project;
        char* arguments[] = {programText.data(), runOption.data(), projectText.data(), nullptr};

        pid = ::fork();
        if (pid == 0) {
            const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(input[0], STDIN_FILENO);
            ::dup2(log, STDOUT_FILENO);
            ::dup2(errors[1], STDERR_FILENO);
            if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
                ::_exit(126);
            if (options.fileSizeLimit != RLIM_INFINITY) {
                const rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::execve(programText.c_str(), arguments, environmentPointers.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(errors[1]);
        inputPipe = input[1];
        errorPipe = errors[0];
    }
    ~ChildRun()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            (void)Wait();
        }
        if (inputPipe >= 0)
            ::close(inputPipe);
        if (errorPipe >= 0)
            ::close(errorPipe);
    }
    ChildRun(const ChildRun&) = delete;
    ChildRun& operator=(const ChildRun&) = delete;

    // Reads standard error until the program holds at the step; false when
    // it ended first.
    bool WaitForPause(const std::string& step)
    {
        const std::string notice = "korvatel: paused at " + step + "\n";
        while (errorText.find(notice) == std::string::npos)
            if (!ReadError())
                return false;
        return true;
    }
    void Resume() { ASSERT_EQ(::write(inputPipe, "\n", 1), 1); }
    void Signal(int signalNumber) { ::kill(pid, signalNumber); }
    pid_t Pid() const { return pid; }
    // The exit status, or 128 and the signal that ended it; standard error read to its end.
    int Wait()
    {
        while (ReadError()) {
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::string Log() const { return TestSupport::ReadFile(logPath); }

    std::string errorText;

private:
    bool ReadError()
    {
        char buffer[4096];
        ssize_t count = 0;
        do
            count = ::read(errorPipe, buffer, sizeof buffer);
        while (count < 0 && errno == EINTR);
        if (count <= 0)
            return false;
        errorText.append(buffer, static_cast<std::size_t>(count));
        return true;
    }

    pid_t pid = -1;
    int inputPipe = -1;
    int errorPipe = -1;
    std::string logPath;
};

}  // namespace RunTestSupport
