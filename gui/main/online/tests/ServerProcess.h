#pragma once
// A local test server run as a Python script of tests/servers (Debian's python3
// and its packages): started on 127.0.0.1 at a free port it picks itself, ready
// once it has written its ready file, ended by the test (and by itself after its
// lifetime).

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace Testing {

inline constexpr const char* Python = "/usr/bin/python3";

// Whether the Python module (or the program, for a path) is there to start a server with.
inline bool HasPythonModule(const std::string& module)
{
    const std::string command = std::string(Python) + " -c 'import " + module + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

class ServerProcess {
public:
    // Runs the script with the arguments and "--ready" with a file in the work folder.
    ServerProcess(const std::string& script, std::vector<std::string> arguments, const std::filesystem::path& work)
    {
        const std::filesystem::path ready = work / "ready";
        std::error_code error;
        std::filesystem::remove(ready, error);
        std::vector<std::string> args = {Python, std::string(KORVATEL_TEST_SERVERS) + "/" + script, "--ready",
                                         ready.string()};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, Python, nullptr, nullptr, argv.data(), environ) != 0) {
            pid_ = 0;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(ready) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ifstream in(ready);
        std::ostringstream text;
        text << in.rdbuf();
        readyText = text.str();
    }
    ~ServerProcess()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool IsRunning() const { return pid_ > 0 && !readyText.empty(); }

    // What the server wrote to its ready file: its port first.
    std::string readyText;

private:
    pid_t pid_ = 0;
};

}  // namespace Testing
