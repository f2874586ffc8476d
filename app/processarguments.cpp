/*
 * Builds an argc/argv pair over strings it owns; the closing null pointer is not counted in argc.
 */
#include "processarguments.h"

#include "platformservices.h"

ProcessArguments::ProcessArguments(int argc, char** argv)
    : m_lstArgs(PlatformServices::commandLineArguments(argc, argv))
{
    for (std::string& sArg : m_lstArgs)
        m_lstArgv.push_back(&sArg[0]);
    m_lstArgv.push_back(nullptr);
    m_iArgc = static_cast<int>(m_lstArgs.size());
}
