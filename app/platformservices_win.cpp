#include "platformservices.h"

#include "pingcommand.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <io.h>

namespace {
PlatformServices::CrashCallback s_pCallback = nullptr;

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS*)
{
    if (s_pCallback)
        s_pCallback();
    return EXCEPTION_EXECUTE_HANDLER;
}
} // namespace

void PlatformServices::installUnhandledExceptionHandler(CrashCallback pCallback)
{
    s_pCallback = pCallback;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    SetUnhandledExceptionFilter(&onUnhandledException);
}

std::vector<std::string> PlatformServices::commandLineArguments(int argc, char** argv)
{
    int iCount = 0;
    LPWSTR* ppWide = CommandLineToArgvW(GetCommandLineW(), &iCount);
    if (!ppWide)
        return std::vector<std::string>(argv, argv + argc);

    std::vector<std::string> lstArgs;
    lstArgs.reserve(static_cast<size_t>(iCount));
    for (int i = 0; i < iCount; ++i) {
        const int iBytes = WideCharToMultiByte(CP_ACP, 0, ppWide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string sArg(iBytes > 0 ? static_cast<size_t>(iBytes) : 1u, '\0');
        if (iBytes > 0)
            WideCharToMultiByte(CP_ACP, 0, ppWide[i], -1, &sArg[0], iBytes, nullptr, nullptr);
        sArg.resize(sArg.size() - 1); // the converted terminator
        lstArgs.push_back(sArg);
    }
    LocalFree(ppWide);
    return lstArgs;
}

std::vector<std::string> PlatformServices::pingArguments(const std::string& sAddress, int)
{
    return PingCommand::windowsArguments(sAddress);
}

bool PlatformServices::pingSucceeded(const std::string& sOutput)
{
    return PingCommand::windowsAnswered(sOutput);
}

bool PlatformServices::standardInputIsTerminal()
{
    return _isatty(_fileno(stdin)) != 0;
}
