#pragma once
// What the command-line tools share: an option's value taken from the arguments, and
// the frame of main (the options parsed, --help answered, a failure to run turned into
// a message and exit status 1).

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

namespace Tools {

constexpr int ExitSuccess = 0;
constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

// The argument after argv[at] as the value of the option argv[at] (at moves on to it);
// false, with the error, when there is none.
inline bool TakeOptionValue(int argc, char** argv, int& at, std::string& target, std::string& error)
{
    if (at + 1 >= argc) {
        error = std::string(argv[at]) + " needs a value";
        return false;
    }
    target = argv[++at];
    return true;
}

// parse(argc, argv, options, error) fills the options; false prints the error and the
// usage to standard error (exit status 2). With help set the usage goes to standard
// output; otherwise run(options) gives the exit status, its exceptions exit 1.
template <typename Options, typename Parse, typename Run>
int RunTool(std::string_view name, const char* usage, int argc, char** argv, Parse parse, Run run)
{
    Options options;
    std::string error;
    if (!parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%.*s: %s\n\n%s", static_cast<int>(name.size()), name.data(), error.c_str(), usage);
        return ExitUsage;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return ExitSuccess;
    }
    try {
        return run(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(name.size()), name.data(), failure.what());
        return ExitFailure;
    }
}

}  // namespace Tools
