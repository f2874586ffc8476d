#pragma once

#include <QString>
#include <QStringList>

// lorimet-cli as a script runs it: in a folder of its own, standard input a closed pipe (no
// terminal, so nobody to ask), killed when it outlives its time.
class CliProcess
{
public:
    struct Result
    {
        int iCode = -1; // -1: crashed or did not end in time
        QString sOut;
        QString sErr;
        qint64 iMs = 0;
    };

    static Result run(const QString& sFolder, const QStringList& lstArgs, int iTimeoutMs);
};
