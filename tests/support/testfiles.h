#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

// Whole files as tests read and prepare them.
namespace TestFiles {
// Empty when the file cannot be read.
inline QByteArray readFile(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file a test prepares must be there: a failed write ends the test program.
inline void writeFile(const QString& sPath, const QByteArray& baData)
{
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(baData) != baData.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(sPath));
}
// A link in the file system to sTarget. On Windows QFile::link makes a shortcut, which is a
// plain file to the file system: there it is a symbolic link, as the system makes them too.
inline bool makeLink(const QString& sTarget, const QString& sLink)
{
#ifdef Q_OS_WIN
    const DWORD iFlags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
    return CreateSymbolicLinkW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(sLink).utf16()),
                               reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(sTarget).utf16()), iFlags) != 0;
#else
    return QFile::link(sTarget, sLink);
#endif
}

// A program of the build (lorimet-cli, lorimet-verifier, lorimet), with the platform's suffix.
inline QString programPath(const QString& sName)
{
    return QDir(qEnvironmentVariable("LORIMET_BUILD_DIR")).filePath(sName + QStringLiteral(LORIMET_EXECUTABLE_SUFFIX));
}
} // namespace TestFiles
