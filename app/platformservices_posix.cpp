/*
 * Serves the platform interface on POSIX through signals, termios and the iputils ping. Installing
 * the crash handler stores the callback and hooks both std::terminate and five fatal signals; both
 * routes meet in runCallbackAndEnd(), which reads the stored callback and a once-only flag. Ping
 * arguments and the reading of ping output go straight to PingCommand.
 */
#include "platformservices.h"

#include "pingcommand.h"

#include <csignal>
#include <cstdlib>
#include <exception>
#include <termios.h>
#include <unistd.h>

namespace {
PlatformServices::CrashCallback s_pCallback = nullptr;
volatile std::sig_atomic_t s_bHandling = 0;

[[noreturn]] void runCallbackAndEnd()
{
    // A second fault while writing the error file must not loop.
    if (!s_bHandling) {
        // Set before the call, so a different fault inside the callback finds it set and goes
        // straight to _exit().
        s_bHandling = 1;
        if (s_pCallback)
            s_pCallback();
    }
    // Skips atexit handlers and static destructors, which could fault again in a broken process.
    _exit(EXIT_FAILURE);
}

void onFatalSignal(int)
{
    runCallbackAndEnd();
}

void onTerminate()
{
    runCallbackAndEnd();
}
} // namespace

void PlatformServices::installUnhandledExceptionHandler(CrashCallback pCallback)
{
    s_pCallback = pCallback;
    std::set_terminate(&onTerminate);

    // Own stack, so a stack overflow still reaches the handler.
    static char s_altStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = s_altStack;
    stack.ss_size = sizeof(s_altStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action
    {
    };
    action.sa_handler = &onFatalSignal;
    // SA_RESETHAND restores the default action on entry, so the same signal does not enter this
    // handler twice.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int iSignal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
        sigaction(iSignal, &action, nullptr);
}

std::vector<std::string> PlatformServices::commandLineArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> PlatformServices::pingArguments(const std::string& sAddress, int iWaitMs)
{
    return PingCommand::iputilsArguments(sAddress, iWaitMs);
}

bool PlatformServices::pingSucceeded(const std::string& sOutput)
{
    return PingCommand::iputilsAnswered(sOutput);
}

bool PlatformServices::standardInputIsTerminal()
{
    return isatty(STDIN_FILENO) == 1;
}

bool PlatformServices::setStandardInputEcho(bool bOn)
{
    termios mode{};
    if (tcgetattr(STDIN_FILENO, &mode) != 0)
        return false;
    if (bOn)
        mode.c_lflag |= static_cast<tcflag_t>(ECHO);
    else
        mode.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    // TCSAFLUSH drops input typed but not yet read, so it cannot be taken as the answer.
    return tcsetattr(STDIN_FILENO, TCSAFLUSH, &mode) == 0;
}

std::vector<PlatformServices::InterfaceAddress> PlatformServices::interfaceAddresses()
{
    return {};
}
