/*
 * Answers the site questions on Linux straight from the kernel's files under /proc and /run, and
 * reaches the device side through "ip netns exec". The test process is itself in the application
 * namespace, so its own sockets and counters are already the right ones.
 */
#include "testnetwork.h"

#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QUdpSocket>

#include <sys/stat.h>

namespace {
bool sameNamespace(const QString& sNamespacePath)
{
    struct stat self
    {
    };
    struct stat named
    {
    };
    // An inode number is unique only within its device, so both must match. A path that cannot be
    // read counts as another namespace.
    if (stat("/proc/self/ns/net", &self) != 0 || stat(QFile::encodeName(sNamespacePath).constData(), &named) != 0)
        return false;
    return self.st_ino == named.st_ino && self.st_dev == named.st_dev;
}
} // namespace

bool TestNetwork::insidePrivateSite()
{
    const QString sNamespace = appNamespace();
    return !sNamespace.isEmpty() && sameNamespace(QStringLiteral("/run/netns/") + sNamespace);
}

bool TestNetwork::runOnDeviceSide(const QStringList& lstArguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"),
                  QStringList{QStringLiteral("netns"), QStringLiteral("exec"), deviceNamespace()} + lstArguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestNetwork::sendDatagram(const QString& sSource, const QString& sDestination, quint16 iPort,
                               const QByteArray& baData)
{
    // Port 0 lets the system pick the source port. A failed send returns -1, which no data size
    // equals.
    QUdpSocket socket;
    return socket.bind(QHostAddress(sSource), 0) &&
           socket.writeDatagram(baData, QHostAddress(sDestination), iPort) == baData.size();
}

namespace {
// One counter of the Icmp lines of a /proc snmp file (a header line of names, then one of values).
// A file of /proc has no size: read to the end, not up to the size.
qint64 icmpCounter(const QString& sPath, const QByteArray& baName)
{
    QFile file(sPath);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QList<QByteArray> lstNames;
    for (const QByteArray& baLine : file.readAll().split('\n')) {
        const QList<QByteArray> lstFields = baLine.simplified().split(' ');
        if (lstFields.value(0) != "Icmp:")
            continue;
        if (lstNames.isEmpty()) {
            lstNames = lstFields;
            continue;
        }
        // Column 0 is the "Icmp:" label and a missing name gives -1, so only columns above 0 hold
        // a counter. With "Icmp: A B" over "Icmp: 7 2", B is column 2 and yields 2.
        const int iColumn = lstNames.indexOf(baName);
        return iColumn > 0 ? lstFields.value(iColumn).toLongLong() : -1;
    }
    return -1;
}
} // namespace

qint64 TestNetwork::echoRequestsSent()
{
    return icmpCounter(QStringLiteral("/proc/net/snmp"), "OutEchos");
}

qint64 TestNetwork::echoRequestsReceived(qint64 iPid)
{
    return icmpCounter(QStringLiteral("/proc/%1/net/snmp").arg(iPid), "InEchos");
}
