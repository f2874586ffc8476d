// What both platforms' children share; starting and reading are in spawnedprocess_posix.cpp
// and spawnedprocess_win.cpp.
#include "spawnedprocess.h"

QByteArray SpawnedProcess::takeLines()
{
    const int iEnd = m_bEnded ? m_baOutput.size() : m_baOutput.lastIndexOf('\n') + 1;
    const QByteArray baLines = m_baOutput.left(iEnd);
    m_baOutput.remove(0, iEnd);
    return baLines;
}
