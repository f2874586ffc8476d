#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The device addresses on the interfaces of the device side. The kernel answers ping for every
// address present, so adding and removing them is what makes a device reachable or gone.
class SimAddresses
{
public:
    ~SimAddresses();

    // Adds many at once through one ip process; entries are "A/prefix dev".
    bool addAll(const QStringList& lstEntries, QString* pError);
    bool add(const QString& sIp, int iPrefix, const QString& sInterface, QString* pError);
    void remove(const QString& sIp);
    void removeAll();

private:
    struct Entry
    {
        QString sIp;
        int iPrefix;
        QString sInterface;
    };
    bool runIp(const QStringList& lstArgs, const QByteArray& baInput, QString* pError);
    QList<Entry> m_lstAdded;
};
