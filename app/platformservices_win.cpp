#include "platformservices.h"

#include "pingcommand.h"

#include <winsock2.h>

#include <windows.h>

#include <iphlpapi.h>
#include <ws2tcpip.h>

#include <shellapi.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <io.h>

namespace {
PlatformServices::CrashCallback s_pCallback = nullptr;
volatile LONG s_iHandling = 0;

// Every road out of a crash ends here: one error file, then the process ends at once, with
// neither the system's fault dialog nor a debugger.
[[noreturn]] void runCallbackAndEnd()
{
    // A second fault, or a second thread, while the file is written must not write another.
    if (InterlockedExchange(&s_iHandling, 1) == 0) {
        if (s_pCallback)
            s_pCallback();
        TerminateProcess(GetCurrentProcess(), EXIT_FAILURE);
    }
    // The first one ends the process; this thread only waits for that.
    for (;;)
        Sleep(INFINITE);
}

DWORD WINAPI endOnFreshStack(LPVOID)
{
    runCallbackAndEnd();
}

LONG WINAPI onUnhandledException(EXCEPTION_POINTERS* pException)
{
    // An overflowed stack has no room for writing a file: a thread of its own writes it.
    if (pException && pException->ExceptionRecord &&
        pException->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        if (const HANDLE hThread = CreateThread(nullptr, 256 * 1024, &endOnFreshStack, nullptr, 0, nullptr))
            WaitForSingleObject(hThread, INFINITE);
    }
    runCallbackAndEnd();
}

// abort() and raise() call the C runtime's signal handlers and never reach the filter above.
void onSignal(int)
{
    runCallbackAndEnd();
}

// An exception that nothing catches ends in std::terminate, not in the filter either.
void onTerminate()
{
    runCallbackAndEnd();
}
} // namespace

void PlatformServices::installUnhandledExceptionHandler(CrashCallback pCallback)
{
    s_pCallback = pCallback;
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    // Room on the main thread's stack for writing the file after a stack overflow.
    ULONG iGuarantee = 64 * 1024;
    SetThreadStackGuarantee(&iGuarantee);
    SetUnhandledExceptionFilter(&onUnhandledException);
    std::set_terminate(&onTerminate);
    // Neither the "abnormal program termination" box nor a fault report after abort(). The
    // mingw-w64 import library of msvcrt.dll lacks it; the DLL itself has it.
    using AbortBehavior = unsigned int(__cdecl*)(unsigned int, unsigned int);
    if (const auto pSetAbortBehavior = reinterpret_cast<AbortBehavior>(
            reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"msvcrt.dll"), "_set_abort_behavior"))))
        pSetAbortBehavior(0, _WRITE_ABORT_MSG | _CALL_REPORTFAULT);
    for (int iSignal : {SIGABRT, SIGSEGV, SIGILL, SIGFPE})
        std::signal(iSignal, &onSignal);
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

bool PlatformServices::setStandardInputEcho(bool bOn)
{
    const HANDLE hInput = GetStdHandle(STD_INPUT_HANDLE);
    DWORD iMode = 0;
    if (!GetConsoleMode(hInput, &iMode))
        return false;
    iMode = bOn ? (iMode | ENABLE_ECHO_INPUT) : (iMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    return SetConsoleMode(hInput, iMode) != 0;
}

std::vector<PlatformServices::InterfaceAddress> PlatformServices::interfaceAddresses()
{
    // The adapters' own prefix length suffices; no prefix list (GAA_FLAG_INCLUDE_PREFIX).
    const ULONG iFlags = GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER;
    std::vector<unsigned char> baBuffer(16 * 1024);
    ULONG iSize = static_cast<ULONG>(baBuffer.size());
    ULONG iResult = ERROR_BUFFER_OVERFLOW;
    for (int iTry = 0; iTry < 3 && iResult == ERROR_BUFFER_OVERFLOW; ++iTry) {
        baBuffer.resize(iSize);
        iResult = GetAdaptersAddresses(AF_INET, iFlags, nullptr,
                                       reinterpret_cast<IP_ADAPTER_ADDRESSES*>(baBuffer.data()), &iSize);
    }
    std::vector<InterfaceAddress> lstAddresses;
    if (iResult != NO_ERROR)
        return lstAddresses;
    for (auto* pAdapter = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(baBuffer.data()); pAdapter;
         pAdapter = pAdapter->Next) {
        for (auto* pUnicast = pAdapter->FirstUnicastAddress; pUnicast; pUnicast = pUnicast->Next) {
            const sockaddr* pAddress = pUnicast->Address.lpSockaddr;
            if (!pAddress || pAddress->sa_family != AF_INET || pUnicast->DadState == IpDadStateInvalid)
                continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* pIn = reinterpret_cast<const sockaddr_in*>(pAddress);
            if (!inet_ntop(AF_INET, &pIn->sin_addr, text, sizeof(text)))
                continue;
            InterfaceAddress address;
            address.sAddress = text;
            address.iPrefixLength = pUnicast->OnLinkPrefixLength;
            address.bUp = pAdapter->OperStatus == IfOperStatusUp;
            address.bLoopback = pAdapter->IfType == IF_TYPE_SOFTWARE_LOOPBACK;
            address.bHardwareAddress = pAdapter->PhysicalAddressLength > 0;
            lstAddresses.push_back(address);
        }
    }
    return lstAddresses;
}
