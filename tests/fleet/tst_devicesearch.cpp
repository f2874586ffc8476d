// The range syntax of both front ends: "a.b.c.*".
#include "devicesearch.h"

#include <QtTest>

// Pins down how DeviceSearch reads a range: rangePrefix() turns the text into the part before the
// star, and expandRange() turns the same text into a list of addresses. The data table runs every
// text through both part rules, the default one and NumbersOrText, and checks that the two
// functions agree on what is a range. The last test covers the bounds of the expansion.
class TstDeviceSearch : public QObject
{
    Q_OBJECT

private slots:
    void rangePrefix_data();
    void rangePrefix();
    void expandRange();
};

using RangeParts = DeviceSearch::RangeParts;

void TstDeviceSearch::rangePrefix_data()
{
    QTest::addColumn<QString>("sRange");
    // Empty where the text is no range.
    QTest::addColumn<QString>("sNumbers");
    // Non-numeric and empty parts pass here, yet a number outside 0 to 255 is refused under both
    // rules.
    QTest::addColumn<QString>("sNumbersOrText");
    QTest::newRow("range") << "192.168.0.*"
                           << "192.168.0."
                           << "192.168.0.";
    QTest::newRow("edges") << "0.255.0.*"
                           << "0.255.0."
                           << "0.255.0.";
    // The command line writes the number; the window keeps what was typed.
    QTest::newRow("leading zeros") << "192.168.007.*"
                                   << "192.168.7."
                                   << "192.168.007.";
    QTest::newRow("text part") << "abc.168.0.*" << QString() << "abc.168.0.";
    QTest::newRow("empty part") << "192..0.*" << QString() << "192..0.";
    QTest::newRow("above 255") << "192.256.0.*" << QString() << QString();
    QTest::newRow("negative") << "-1.168.0.*" << QString() << QString();
    QTest::newRow("number last") << "192.168.0.1" << QString() << QString();
    QTest::newRow("star with more") << "192.168.0.1*" << QString() << QString();
    QTest::newRow("three parts") << "192.168.*" << QString() << QString();
    QTest::newRow("five parts") << "10.192.168.0.*" << QString() << QString();
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TstDeviceSearch::rangePrefix()
{
    QFETCH(QString, sRange);
    QFETCH(QString, sNumbers);
    QFETCH(QString, sNumbersOrText);
    QCOMPARE(DeviceSearch::rangePrefix(sRange), sNumbers);
    QCOMPARE(DeviceSearch::rangePrefix(sRange, RangeParts::NumbersOrText), sNumbersOrText);
    // The span 1 to 3 is never empty by itself, so an empty list can only mean that the text was
    // refused.
    QCOMPARE(DeviceSearch::expandRange(sRange, 1, 3).isEmpty(), sNumbers.isEmpty());
    QCOMPARE(DeviceSearch::expandRange(sRange, 1, 3, RangeParts::NumbersOrText).isEmpty(), sNumbersOrText.isEmpty());
}

void TstDeviceSearch::expandRange()
{
    // The end is exclusive: 1, 4 gives .1 to .3.
    QCOMPARE(DeviceSearch::expandRange(QStringLiteral("10.0.07.*"), 1, 4),
             (QStringList{"10.0.7.1", "10.0.7.2", "10.0.7.3"}));
    // An end of 999 is cut so that 255 is the last address.
    QCOMPARE(DeviceSearch::expandRange(QStringLiteral("10.0.07.*"), 253, 999, RangeParts::NumbersOrText),
             (QStringList{"10.0.07.253", "10.0.07.254", "10.0.07.255"}));
    // A negative start is raised to 0, leaving just .0 before the end 1.
    QCOMPARE(DeviceSearch::expandRange(QStringLiteral("10.0.0.*"), -5, 1), QStringList{"10.0.0.0"});
    QCOMPARE(DeviceSearch::expandRange(QStringLiteral("10.0.0.*"), 5, 5), QStringList());
}

QTEST_GUILESS_MAIN(TstDeviceSearch)
#include "tst_devicesearch.moc"
