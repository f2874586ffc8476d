#pragma once

#include "searchchain.h"

#include <QObject>
#include <QStringList>

class DeviceLink;
class QTimer;

// One automatic search: "(ID:?)" to every broadcast address, a second pass "(CB)(ID:?)" a
// second later, and the chain of direct requests to a list of addresses. Finished a set time
// after the last request went out. The object may start again: a chain of direct requests still
// running goes on with what its queue holds, so only one chain ever runs.
class DeviceSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSecondPassDelayMs = 1000;
    static constexpr int kProgressSteps = 10;

    struct Options
    {
        QStringList lstDirect;  // asked one by one, twice each
        bool bLimited = false;  // broadcasts only to 255.255.255.255
        bool bBroadcast = true; // without: direct requests only
        int iSettleMs = 1000;   // wait for answers after the last request
        // From 0 on: progress() every iProgressMs in kProgressSteps steps from the start, then
        // answerTimeOver() one step later, whatever the requests still to go.
        int iProgressMs = -1;
        // 0: the window's two passes. Otherwise passes a second apart until two in a row bring
        // no new device, at most this many: on a lossy network a device misses a pass now and then.
        int iMaxPasses = 0;
    };

    DeviceSearch(DeviceLink* pLink, const Options& options, QObject* pParent = nullptr);

    void start();
    bool isFinished() const { return m_bFinished; }

    // The direct list, read again before every direct request (an empty queue is refilled from it).
    void setDirectList(const QStringList& lstDirect) { m_options.lstDirect = lstDirect; }
    QStringList directList() const { return m_options.lstDirect; }
    // These addresses next, in place of the queue's; the chain starts if it is not running.
    void askDirect(const QStringList& lstQueue);
    // Addresses of the chain still to be asked, the one waiting for its second request included.
    int pendingDirect() const { return m_chain.pendingCount(); }

    // What the first three parts of a range may be. The window's manual search takes any part that
    // is no number as it stands (such an address is never sent); a part that is a number must be
    // one of 0 to 255 either way.
    enum class RangeParts
    {
        Numbers,
        NumbersOrText
    };
    // "192.168.0.*" -> "192.168.0."; empty for a text that is no range.
    static QString rangePrefix(const QString& sRange, RangeParts parts = RangeParts::Numbers);
    // "192.168.0.*" -> the addresses from iMin up to, not including, iMax; empty for another text.
    static QStringList expandRange(const QString& sRange, int iMin, int iMax, RangeParts parts = RangeParts::Numbers);

signals:
    void finished();
    void progress(int iPercent);
    void answerTimeOver();

private:
    void broadcastPass(int iRun);
    void afterPass(int iRun);
    void nextDirect();
    void checkDone();
    void progressStep();

    DeviceLink* m_pLink;
    Options m_options;
    SearchChain m_chain;
    QTimer* m_pProgressTimer;
    int m_iRun = 0; // which start() a pending step belongs to
    int m_iPass = 0;
    int m_iProgress = 0;
    int m_iQuietPasses = 0;
    int m_iFoundBefore = 0;
    bool m_bPassesDone = false;
    bool m_bChainDone = false;
    bool m_bFinished = false;
};
