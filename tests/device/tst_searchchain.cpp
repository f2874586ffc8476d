// The chain of direct requests: every address asked twice, in order, whatever the
// search that replaced the queue in between.
#include "searchchain.h"

#include <QTest>

namespace {
// Runs the chain to its end; one "address first|second delay" entry per request.
QStringList runToEnd(SearchChain& chain, int iMaxSteps = 100)
{
    QStringList lstSteps;
    for (int i = 0; i < iMaxSteps; ++i) {
        const SearchChain::Step step = chain.next();
        if (!step.sAddress.isEmpty())
            lstSteps << QStringLiteral("%1 %2 %3")
                            .arg(step.sAddress, step.bSecond ? QStringLiteral("second") : QStringLiteral("first"))
                            .arg(step.iNextDelayMs);
        if (step.iNextDelayMs < 0)
            break;
    }
    return lstSteps;
}
} // namespace

class TstSearchChain : public QObject
{
    Q_OBJECT

private slots:
    void listIsAskedTwicePerAddress();
    void emptyListEndsAtOnce();
    void replacingTheQueue_data();
    void replacingTheQueue();
    void nextSearchRefillsFromTheList();
};

void TstSearchChain::listIsAskedTwicePerAddress()
{
    SearchChain chain;
    chain.setList({QStringLiteral("A"), QStringLiteral("B")});
    QVERIFY(!chain.isRunning());
    QCOMPARE(runToEnd(chain), QStringList({"A first 295", "A second 5", "B first 295", "B second -1"}));
    QVERIFY(!chain.isRunning());
    QCOMPARE(chain.pendingCount(), 0);
}

void TstSearchChain::emptyListEndsAtOnce()
{
    SearchChain chain;
    const SearchChain::Step step = chain.next();
    QVERIFY(step.sAddress.isEmpty());
    QCOMPARE(step.iNextDelayMs, -1);
    QVERIFY(!chain.isRunning());
}

void TstSearchChain::replacingTheQueue_data()
{
    QTest::addColumn<int>("iStepsBefore");
    QTest::addColumn<QStringList>("lstExpected");
    // A single address typed while A waits for its second request: A finishes first.
    QTest::newRow("between the two requests of one address")
        << 1 << QStringList({"A first 295", "A second 5", "X first 295", "X second -1"});
    // Typed in the 5 ms gap after A: the chain goes on with the new queue.
    QTest::newRow("between two addresses")
        << 2 << QStringList({"A first 295", "A second 5", "X first 295", "X second -1"});
    QTest::newRow("before the first request") << 0 << QStringList({"X first 295", "X second -1"});
}

void TstSearchChain::replacingTheQueue()
{
    QFETCH(int, iStepsBefore);
    QFETCH(QStringList, lstExpected);

    SearchChain chain;
    chain.setList({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    QStringList lstSteps;
    for (int i = 0; i < iStepsBefore; ++i)
        lstSteps << runToEnd(chain, 1);
    chain.replaceQueue({QStringLiteral("X")});
    chain.setList({QStringLiteral("X")});
    lstSteps << runToEnd(chain);
    QCOMPARE(lstSteps, lstExpected);
}

void TstSearchChain::nextSearchRefillsFromTheList()
{
    SearchChain chain;
    chain.setList({QStringLiteral("A")});
    runToEnd(chain);
    chain.replaceQueue({QStringLiteral("R1"), QStringLiteral("R2")});
    QCOMPARE(chain.pendingCount(), 2);
    chain.next();
    QCOMPARE(chain.pendingCount(), 2); // R1 still waits for its second request
    chain.next();
    QCOMPARE(chain.pendingCount(), 1);
    QCOMPARE(runToEnd(chain), QStringList({"R2 first 295", "R2 second -1"}));
    // Once the range is done, the next search asks the list again.
    QCOMPARE(runToEnd(chain), QStringList({"A first 295", "A second -1"}));
}

QTEST_GUILESS_MAIN(TstSearchChain)
#include "tst_searchchain.moc"
