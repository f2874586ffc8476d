/*
 * Opens one connection per request to the broker named in the environment, and prepares paths and
 * words for those requests. Callers either read the returned socket themselves or let ask fetch a
 * single reply line.
 */
#include "simbrokerclient.h"

#include <QDir>
#include <QHostAddress>

#include <windows.h>

std::unique_ptr<QTcpSocket> SimBrokerClient::open(const QString& sLine)
{
    const QString sBroker = qEnvironmentVariable("LORIMET_SIM_BROKER");
    // The last colon parts address from port, so an address may contain colons. An unset variable
    // has none and yields null.
    const int iColon = sBroker.lastIndexOf(QLatin1Char(':'));
    if (iColon < 0)
        return nullptr;
    auto pSocket = std::make_unique<QTcpSocket>();
    pSocket->connectToHost(QHostAddress(sBroker.left(iColon)), static_cast<quint16>(sBroker.mid(iColon + 1).toUInt()));
    if (!pSocket->waitForConnected(5000))
        return nullptr;
    pSocket->write(sLine.toUtf8() + '\n');
    if (!pSocket->waitForBytesWritten(5000))
        return nullptr;
    return pSocket;
}

QByteArray SimBrokerClient::ask(const QString& sLine, int iTimeoutMs)
{
    const std::unique_ptr<QTcpSocket> pSocket = open(sLine);
    if (!pSocket)
        return QByteArray();
    // A reply can arrive in pieces; the timeout applies to each wait. A connection closed before a
    // full line gives an empty result.
    while (!pSocket->canReadLine()) {
        if (!pSocket->waitForReadyRead(iTimeoutMs))
            return QByteArray();
    }
    return pSocket->readLine().trimmed();
}

QString SimBrokerClient::unixPath(const QString& sPath)
{
    using UnixFileName = char*(CDECL*)(LPCWSTR);
    // Looked up at run time because only Wine exports this function.
    static const auto s_pUnixFileName = reinterpret_cast<UnixFileName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!s_pUnixFileName)
        return QString();
    const std::wstring sWide = QDir::toNativeSeparators(QDir(sPath).absolutePath()).toStdWString();
    char* pUnix = s_pUnixFileName(sWide.c_str());
    if (!pUnix)
        return QString();
    const QString sUnix = QString::fromUtf8(pUnix);
    // The string was allocated on the process heap, so it is freed there, after being copied.
    HeapFree(GetProcessHeap(), 0, pUnix);
    return sUnix;
}

QString SimBrokerClient::quoted(const QString& sWord)
{
    QString sQuoted = sWord;
    // A quote closes the word, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    sQuoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + sQuoted + QLatin1Char('\'');
}
