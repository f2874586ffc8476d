#pragma once

#include <QString>
#include <QStringList>

// A program of the Linux machine the tests run on, for reading what Lorimet made (pdfinfo and
// pdftoppm of poppler-utils read a printed page). A Windows test program under Wine cannot start
// a Linux program: the site's broker starts it on the application host (tests/support/simbroker.py).
class HostTool
{
public:
    // The program's standard output; false with the reason when it could not run or failed.
    static bool run(const QString& sProgram, const QStringList& lstArgs, QString* psOut, QString* psError);
    // A file of the test (it need not exist yet) as the program is given it.
    static QString fileArgument(const QString& sPath);
};
