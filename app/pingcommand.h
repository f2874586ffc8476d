#pragma once

// The two ping commands Lorimet meets, and how each tells that the one echo request was
// answered. Free of Qt and of any platform header, so both rules can be checked on any host;
// PlatformServices picks the one of the platform the program runs on.

#include <string>
#include <vector>

class PingCommand
{
public:
    // Windows ping: one request, its own default wait.
    static std::vector<std::string> windowsArguments(const std::string& sAddress);
    // The statistics line ends in "(0% Verlust)," or "(0% loss),".
    static bool windowsAnswered(const std::string& sOutput);

    // iputils ping: one request, numeric output, a wait of whole seconds (at least one).
    static std::vector<std::string> iputilsArguments(const std::string& sAddress, int iWaitMs);
    // Only a request that came back, without errors, counts.
    static bool iputilsAnswered(const std::string& sOutput);

    // fping: one request to every address it reads from standard input, none repeated, each
    // waiting iWaitMs, the requests iIntervalUs apart. It prints one line per address.
    static std::vector<std::string> fpingArguments(int iWaitMs, int iIntervalUs);
    // The address an output line reports as answered ("192.168.0.50 is alive"), or empty; every
    // other line, and an address no line names, is a request without answer.
    static std::string fpingAnsweredAddress(const std::string& sLine);
};
