#include "pingcommand.h"

#include <cstdlib>

namespace {
// The number right before sWord in "1 packets transmitted, 1 received, ...", or -1.
long countBefore(const std::string& sLine, const std::string& sWord)
{
    const size_t iWord = sLine.find(sWord);
    if (iWord == std::string::npos || iWord < 2 || sLine[iWord - 1] != ' ')
        return -1;
    size_t iStart = iWord - 1;
    while (iStart > 0 && sLine[iStart - 1] >= '0' && sLine[iStart - 1] <= '9')
        --iStart;
    if (iStart == iWord - 1)
        return -1;
    return std::strtol(sLine.c_str() + iStart, nullptr, 10);
}
} // namespace

std::vector<std::string> PingCommand::windowsArguments(const std::string& sAddress)
{
    return {"-n", "1", sAddress};
}

bool PingCommand::windowsAnswered(const std::string& sOutput)
{
    // "(100% Verlust)" does not contain it. A router's "Zielhost nicht erreichbar" is counted
    // as a reply by Windows ping itself and so reads as answered here too.
    return sOutput.find("(0%") != std::string::npos;
}

std::vector<std::string> PingCommand::iputilsArguments(const std::string& sAddress, int iWaitMs)
{
    const int iSeconds = iWaitMs <= 1000 ? 1 : (iWaitMs + 999) / 1000;
    return {"-n", "-c", "1", "-W", std::to_string(iSeconds), sAddress};
}

bool PingCommand::iputilsAnswered(const std::string& sOutput)
{
    // "1 packets transmitted, 1 received, 0% packet loss, time 0ms". A plain search for
    // "0% packet loss" would also match "100% packet loss"; an unreachable host adds
    // "+1 errors" to the line.
    const size_t iStats = sOutput.find(" packets transmitted, ");
    if (iStats == std::string::npos)
        return false;
    const size_t iLineStart = sOutput.rfind('\n', iStats);
    const size_t iFrom = iLineStart == std::string::npos ? 0 : iLineStart + 1;
    const std::string sLine = sOutput.substr(iFrom, sOutput.find('\n', iStats) - iFrom);
    const long iSent = countBefore(sLine, "packets transmitted");
    const long iReceived = countBefore(sLine, "received");
    return iSent > 0 && iReceived >= iSent && sLine.find(" errors") == std::string::npos &&
           sLine.find(", 0% packet loss") != std::string::npos;
}
