/*
 * Adds and removes interface addresses by running the ip tool and remembers the added ones in
 * m_lstAdded. That list is what remove and removeAll work from, and the destructor calls removeAll
 * for whatever is still listed. Bulk work goes through one ip process as a batch on standard
 * input, while single changes start a process each.
 */
#include "simaddresses.h"

#include <QProcess>

SimAddresses::~SimAddresses()
{
    removeAll();
}

bool SimAddresses::runIp(const QStringList& lstArgs, const QByteArray& baInput, QString* pError)
{
    QProcess ip;
    ip.start(QStringLiteral("ip"), lstArgs);
    if (!ip.waitForStarted(5000)) {
        *pError = QStringLiteral("cannot start ip: %1").arg(ip.errorString());
        return false;
    }
    if (!baInput.isEmpty())
        ip.write(baInput);
    // In batch mode ip reads standard input to its end, so without closing it the process would
    // wait until the 30-second limit.
    ip.closeWriteChannel();
    if (!ip.waitForFinished(30000) || ip.exitStatus() != QProcess::NormalExit || ip.exitCode() != 0) {
        *pError = QStringLiteral("ip %1: %2")
                      .arg(lstArgs.join(QLatin1Char(' ')), QString::fromLocal8Bit(ip.readAllStandardError()).trimmed());
        return false;
    }
    return true;
}

bool SimAddresses::addAll(const QStringList& lstEntries, QString* pError)
{
    // Entries are built by the simulator from parsed addresses and interface names it checked,
    // so the batch text cannot carry anything else.
    QByteArray baBatch;
    QList<Entry> lstNew;
    for (const QString& sEntry : lstEntries) {
        const QStringList lst = sEntry.split(QLatin1Char(' '));
        const QStringList lstAddress = lst.value(0).split(QLatin1Char('/'));
        // "brd +" has ip derive the broadcast address from the prefix by setting the host bits.
        baBatch += "address add " + lst.value(0).toLatin1() + " brd + dev " + lst.value(1).toLatin1() + '\n';
        lstNew.append({lstAddress.value(0), lstAddress.value(1).toInt(), lst.value(1)});
    }
    if (baBatch.isEmpty())
        return true;
    // -force goes on past an address that is there already (left by an earlier run in this site).
    const bool bOk = runIp({QStringLiteral("-force"), QStringLiteral("-batch"), QStringLiteral("-")}, baBatch, pError);
    // Recorded even when the batch failed, because the lines before and after a bad one may have
    // taken effect and need removing.
    m_lstAdded.append(lstNew);
    if (!bOk && pError->contains(QLatin1String("File exists")))
        return true;
    return bOk;
}

bool SimAddresses::add(const QString& sIp, int iPrefix, const QString& sInterface, QString* pError)
{
    const bool bOk =
        runIp({QStringLiteral("address"), QStringLiteral("add"), sIp + QLatin1Char('/') + QString::number(iPrefix),
               QStringLiteral("brd"), QStringLiteral("+"), QStringLiteral("dev"), sInterface},
              QByteArray(), pError);
    // An address already present counts as added and is listed, so it is also deleted later.
    if (bOk || pError->contains(QLatin1String("File exists"))) {
        m_lstAdded.append({sIp, iPrefix, sInterface});
        return true;
    }
    return false;
}

void SimAddresses::remove(const QString& sIp)
{
    // Walking backwards lets removeAt drop an entry without shifting those still to be visited.
    for (int i = m_lstAdded.size() - 1; i >= 0; --i) {
        const Entry entry = m_lstAdded.at(i);
        if (entry.sIp != sIp)
            continue;
        QString sError;
        runIp({QStringLiteral("address"), QStringLiteral("del"),
               entry.sIp + QLatin1Char('/') + QString::number(entry.iPrefix), QStringLiteral("dev"), entry.sInterface},
              QByteArray(), &sError);
        m_lstAdded.removeAt(i);
    }
}

void SimAddresses::removeAll()
{
    QByteArray baBatch;
    for (const Entry& entry : qAsConst(m_lstAdded))
        baBatch += "address del " + entry.sIp.toLatin1() + '/' + QByteArray::number(entry.iPrefix) + " dev " +
                   entry.sInterface.toLatin1() + '\n';
    // Emptied before ip runs, so a later call, such as the destructor's, finds nothing to do.
    m_lstAdded.clear();
    if (baBatch.isEmpty())
        return;
    QString sError;
    runIp({QStringLiteral("-force"), QStringLiteral("-batch"), QStringLiteral("-")}, baBatch, &sError);
}
