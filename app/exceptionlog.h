#pragma once

#include <QString>

// Error files in "error" of the working directory: one small file per incident,
// the folder emptied once it holds more than 200 of them.
class ExceptionLog
{
public:
    static void writeError(const QString& sCaller, const QString& sMessage);
    static void cleanErrorFolder();

    // Installs the process-wide last-chance handler; the first thing the process does.
    static void installGlobalHandler();

    static QString errorFolder();
    static constexpr int kMaxFiles = 200;
};
