/*
 * Runs its own executable a second time as a child and checks which bytes ProcessArguments hands
 * over there. main() decides the role: with the marker as first argument the process prints its
 * arguments and exits, otherwise it runs the tests. The test compares the printed hex lines with
 * toLocal8Bit() of the strings it passed to the child.
 */
#include "processarguments.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <cstring>

namespace {
const char kEchoArg[] = "--echo-arguments";

// The child: every argument after the marker as hex of its 8-bit bytes, one a line.
int echoArguments(int argc, char** argv)
{
    ProcessArguments arguments(argc, argv);
    // Index 0 is the program and 1 the marker, so the payload starts at 2. An empty argument still
    // prints its line end.
    for (int i = 2; i < arguments.argc(); ++i)
        std::printf("%s\n", QByteArray(arguments.argv()[i]).toHex().constData());
    // argv must end in a null pointer, as main() promises; 3 tells the parent that it does not.
    return arguments.argv()[arguments.argc()] == nullptr ? 0 : 3;
}
} // namespace

class TstProcessArguments : public QObject
{
    Q_OBJECT

private slots:
    void argumentsReachTheProgramIn8BitText_data();
    void argumentsReachTheProgramIn8BitText();
};

void TstProcessArguments::argumentsReachTheProgramIn8BitText_data()
{
    QTest::addColumn<QStringList>("lstArgs");
    QTest::newRow("ASCII") << QStringList{QStringLiteral("search"), QStringLiteral("--ip"),
                                          QStringLiteral("192.168.0.50")};
    // On Windows the program gets the wide command line; its 8-bit form is the code page's.
    QTest::newRow("umlauts") << QStringList{QStringLiteral("Grüße"), QStringLiteral("Übertragung"),
                                            QStringLiteral("ä ö ü ß")};
    QTest::newRow("spaces and quotes") << QStringList{QStringLiteral("config dir/ä.cfg"), QStringLiteral("a\"b"),
                                                      QString()};
}

void TstProcessArguments::argumentsReachTheProgramIn8BitText()
{
    QFETCH(QStringList, lstArgs);
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), QStringList{QString::fromLatin1(kEchoArg)} + lstArgs);
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitCode(), 0);
    QStringList lstExpected;
    for (const QString& sArg : lstArgs)
        lstExpected << QString::fromLatin1(sArg.toLocal8Bit().toHex());
    // Hex digits contain no carriage return, so this strips just the line ends of a Windows text
    // stream.
    const QString sOutput = QString::fromLatin1(child.readAllStandardOutput()).remove(QLatin1Char('\r'));
    QStringList lstGot = sOutput.split(QLatin1Char('\n'));
    // The last line end leaves one empty piece after the split. An empty last argument has its own
    // piece before it and survives.
    lstGot.removeLast();
    QCOMPARE(lstGot, lstExpected);
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], kEchoArg) == 0)
        return echoArguments(argc, argv);
    QCoreApplication app(argc, argv);
    TstProcessArguments test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processarguments.moc"
