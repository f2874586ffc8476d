#pragma once

#include <string>
#include <vector>

// The process's arguments as the platform gives them (PlatformServices::commandLineArguments),
// kept alive for an application object that holds on to argc and argv.
class ProcessArguments
{
public:
    ProcessArguments(int argc, char** argv);

    int& argc() { return m_iArgc; }
    char** argv() { return m_lstArgv.data(); }

private:
    std::vector<std::string> m_lstArgs;
    std::vector<char*> m_lstArgv;
    int m_iArgc = 0;
};
