#pragma once

// What differs between Windows and POSIX, behind one interface so that no
// other file needs a platform #ifdef. Kept free of Qt so the Windows side can
// be compiled without a Qt for Windows at hand.

#include <string>
#include <vector>

class PlatformServices
{
public:
    using CrashCallback = void (*)();

    // The last-chance handler: runs pCallback once, then ends the process at
    // once and without any dialog of the platform.
    static void installUnhandledExceptionHandler(CrashCallback pCallback);

    // The process's arguments as 8-bit text (on Windows from the wide command line,
    // converted to the active code page).
    static std::vector<std::string> commandLineArguments(int argc, char** argv);

    // Arguments of the system's ping for one echo request (waiting about iWaitMs where the
    // command lets one choose), and whether its output tells that the request was answered.
    static std::vector<std::string> pingArguments(const std::string& sAddress, int iWaitMs);
    static bool pingSucceeded(const std::string& sOutput);

    // One IPv4 address of a network interface as the system lists it.
    struct InterfaceAddress
    {
        std::string sAddress;
        int iPrefixLength = 0;
        bool bUp = false;
        bool bLoopback = false;
        bool bHardwareAddress = false;
    };
    // The interfaces' IPv4 addresses where Qt's own listing may miss them: on Windows Qt asks
    // for the prefix lists too, which Wine refuses, and then lists no interface at all. Empty
    // where Qt's listing is all there is (POSIX).
    static std::vector<InterfaceAddress> interfaceAddresses();

    // Whether standard input is a terminal a person can answer a question on.
    static bool standardInputIsTerminal();
    // Switches the echo of the terminal (on Windows the console) on standard input on or off;
    // false when standard input is none.
    static bool setStandardInputEcho(bool bOn);
};
