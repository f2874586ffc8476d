#include "testnetwork.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtGlobal>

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
    if (stat("/proc/self/ns/net", &self) != 0 || stat(QFile::encodeName(sNamespacePath).constData(), &named) != 0)
        return false;
    return self.st_ino == named.st_ino && self.st_dev == named.st_dev;
}
} // namespace

QString TestNetwork::siteName()
{
    return qEnvironmentVariable("LORIMET_SITE");
}

QString TestNetwork::appNamespace()
{
    return qEnvironmentVariable("LORIMET_SITE_APP_NS");
}

QString TestNetwork::deviceNamespace()
{
    return qEnvironmentVariable("LORIMET_SITE_DEV_NS");
}

bool TestNetwork::insidePrivateSite()
{
    const QString sNamespace = appNamespace();
    return !sNamespace.isEmpty() && sameNamespace(QStringLiteral("/run/netns/") + sNamespace);
}

void TestNetwork::requirePrivateSite()
{
    if (!insidePrivateSite())
        qFatal("This test touches the network and must run inside a private site: "
               "scripts/site run -- <test> (ctest does this). Refusing to run in the machine's own namespace.");
}

bool TestNetwork::runOnDeviceSide(const QStringList& lstArguments)
{
    QProcess process;
    process.start(QStringLiteral("ip"),
                  QStringList{QStringLiteral("netns"), QStringLiteral("exec"), deviceNamespace()} + lstArguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool TestNetwork::setDeviceSideSilent(bool bSilent)
{
    return runOnDeviceSide({QStringLiteral("sysctl"), QStringLiteral("-q"), QStringLiteral("-w"),
                            QStringLiteral("net.ipv4.icmp_echo_ignore_all=%1").arg(bSilent ? 1 : 0)});
}

qint64 TestNetwork::echoRequestsSent()
{
    // A file of /proc has no size: read to the end, not up to the size.
    QFile file(QStringLiteral("/proc/net/snmp"));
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
        const int iColumn = lstNames.indexOf("OutEchos");
        return iColumn > 0 ? lstFields.value(iColumn).toLongLong() : -1;
    }
    return -1;
}
