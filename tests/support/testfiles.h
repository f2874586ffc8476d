#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QString>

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
// A program of the build (lorimet-cli, lorimet-verifier, lorimet), with the platform's suffix.
inline QString programPath(const QString& sName)
{
    return QDir(qEnvironmentVariable("LORIMET_BUILD_DIR")).filePath(sName + QStringLiteral(LORIMET_EXECUTABLE_SUFFIX));
}
} // namespace TestFiles
