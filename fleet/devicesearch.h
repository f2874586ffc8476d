#pragma once

#include "searchchain.h"

#include <QObject>
#include <QStringList>

class DeviceLink;

// One automatic search as the window makes it: "(ID:?)" to every broadcast address, a second
// pass "(CB)(ID:?)" a second later, and the chain of direct requests to a list of addresses.
// Finished a set time after the last request went out.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSecondPassDelayMs = 1000;

    struct Options
    {
        QStringList lstDirect;  // asked one by one, twice each
        bool bLimited = false;  // broadcasts only to 255.255.255.255
        bool bBroadcast = true; // without: direct requests only
        int iSettleMs = 1000;   // wait for answers after the last request
        // 0: the window's two passes. Otherwise passes a second apart until two in a row bring
        // no new device, at most this many: on a lossy network a device misses a pass now and then.
        int iMaxPasses = 0;
    };

    DeviceSearch(DeviceLink* pLink, const Options& options, QObject* pParent = nullptr);

    void start();
    bool isFinished() const { return m_bFinished; }

    // "192.168.0.*" -> the addresses from iMin up to, not including, iMax; empty for another text.
    static QStringList expandRange(const QString& sRange, int iMin, int iMax);

signals:
    void finished();

private:
    void broadcastPass();
    void afterPass();
    void nextDirect();
    void checkDone();

    DeviceLink* m_pLink;
    Options m_options;
    SearchChain m_chain;
    int m_iPass = 0;
    int m_iQuietPasses = 0;
    int m_iFoundBefore = 0;
    bool m_bPassesDone = false;
    bool m_bChainDone = false;
    bool m_bFinished = false;
};
