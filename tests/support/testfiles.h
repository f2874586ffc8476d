#pragma once

#include <QByteArray>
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
} // namespace TestFiles
