// How the output of the system's ping is read: the texts are those the commands print.
#include "pingcommand.h"

#include <QTest>

#include <string>
#include <vector>

// Checks the pure text side of PingCommand: whether a ping's output counts as an answer, which
// address an fping line reports alive, and which arguments are passed to the programs. No process
// is started and no network is used. The _data functions supply the rows, and the test of the same
// name picks the Windows or the iputils function by a flag in the row where both exist. Changing a
// rule means finding the row that stands for each output form.
class TstPingCommand : public QObject
{
    Q_OBJECT

private slots:
    void answered_data();
    void answered();
    void arguments_data();
    void arguments();
    void fpingLine_data();
    void fpingLine();
    void fpingArguments();
};

// Each row gives the rule to use, the raw output and the expected verdict. The rows that feed one
// system's output to the other's rule expect false: text in an unknown form must not count as an
// answer.
void TstPingCommand::answered_data()
{
    QTest::addColumn<bool>("bWindows");
    QTest::addColumn<QByteArray>("baOutput");
    QTest::addColumn<bool>("bAnswered");

    QTest::newRow("iputils reachable") << false
                                       << QByteArray("PING 192.168.0.50 (192.168.0.50) 56(84) bytes of data.\n"
                                                     "64 bytes from 192.168.0.50: icmp_seq=1 ttl=64 time=0.053 ms\n"
                                                     "\n"
                                                     "--- 192.168.0.50 ping statistics ---\n"
                                                     "1 packets transmitted, 1 received, 0% packet loss, time 0ms\n"
                                                     "rtt min/avg/max/mdev = 0.053/0.053/0.053/0.000 ms\n")
                                       << true;
    // The text "100% packet loss" contains "0% packet loss", so a rule that merely searched for
    // the latter would take this device as answering.
    QTest::newRow("iputils no answer") << false
                                       << QByteArray("PING 192.168.0.99 (192.168.0.99) 56(84) bytes of data.\n"
                                                     "\n"
                                                     "--- 192.168.0.99 ping statistics ---\n"
                                                     "1 packets transmitted, 0 received, 100% packet loss, time 0ms\n"
                                                     "\n")
                                       << false;
    // A line from another host and "+1 errors" among the counts must not turn the result: the
    // router spoke, the device did not.
    QTest::newRow("iputils destination host unreachable")
        << false
        << QByteArray("PING 192.168.0.99 (192.168.0.99) 56(84) bytes of data.\n"
                      "From 192.168.0.10 icmp_seq=1 Destination Host Unreachable\n"
                      "\n"
                      "--- 192.168.0.99 ping statistics ---\n"
                      "1 packets transmitted, 0 received, +1 errors, 100% packet loss, time 0ms\n"
                      "\n")
        << false;
    // The duplicates stand between "1 received" and the loss, so the rule cannot expect these two
    // to follow each other directly. The missing header shows that the statistics are enough.
    QTest::newRow("iputils answer and duplicate")
        << false
        << QByteArray("--- 192.168.0.50 ping statistics ---\n"
                      "1 packets transmitted, 1 received, +1 duplicates, 0% packet loss, time 0ms\n")
        << true;
    // "ping: connect: Network is unreachable" goes to the error channel; nothing on the output.
    QTest::newRow("iputils nothing printed") << false << QByteArray() << false;
    // Zero loss here, but in the Windows wording: without "packet loss" the iputils rule has to
    // say no.
    QTest::newRow("windows ping output to iputils rule")
        << false << QByteArray("    Packets: Sent = 1, Received = 1, Lost = 0 (0% loss),\r\n") << false;

    // The bytes \x81 are the ü of the console's code page and not valid UTF-8, so the output has
    // to be handled as bytes. German Windows also puts the loss on a line of its own.
    QTest::newRow("windows de reachable")
        << true
        << QByteArray("\r\nPing wird ausgef\x81hrt f\x81r 192.168.0.50 mit 32 Bytes Daten:\r\n"
                      "Antwort von 192.168.0.50: Bytes=32 Zeit<1ms TTL=64\r\n"
                      "\r\n"
                      "Ping-Statistik f\x81r 192.168.0.50:\r\n"
                      "    Pakete: Gesendet = 1, Empfangen = 1, Verloren = 0\r\n"
                      "    (0% Verlust),\r\n"
                      "Ca. Zeitangaben in Millisek.:\r\n"
                      "    Minimum = 0ms, Maximum = 0ms, Mittelwert = 0ms\r\n")
        << true;
    // The literal is split after Zeit\x81 because a hex escape takes every hex digit that follows,
    // and the b and e of the next word would be swallowed. As with iputils, "100% Verlust"
    // contains "0% Verlust", so the digits before the zero matter.
    QTest::newRow("windows de no answer") << true
                                          << QByteArray("\r\nPing wird ausgef\x81hrt f\x81r 192.168.0.99 mit 32 "
                                                        "Bytes Daten:\r\n"
                                                        "Zeit\x81"
                                                        "berschreitung der Anforderung.\r\n"
                                                        "\r\n"
                                                        "Ping-Statistik f\x81r 192.168.0.99:\r\n"
                                                        "    Pakete: Gesendet = 1, Empfangen = 0, Verloren = 1\r\n"
                                                        "    (100% Verlust),\r\n")
                                          << false;
    // Same verdict as in German although the words differ and the loss stands on the line of the
    // counts. TTL= occurs in both languages too, but the rule cannot depend on it: the row with
    // the unreachable target host has none and still expects true.
    QTest::newRow("windows en reachable") << true
                                          << QByteArray("\r\nPinging 192.168.0.50 with 32 bytes of data:\r\n"
                                                        "Reply from 192.168.0.50: bytes=32 time<1ms TTL=64\r\n"
                                                        "\r\n"
                                                        "Ping statistics for 192.168.0.50:\r\n"
                                                        "    Packets: Sent = 1, Received = 1, Lost = 0 (0% loss),\r\n"
                                                        "Approximate round trip times in milli-seconds:\r\n"
                                                        "    Minimum = 0ms, Maximum = 0ms, Average = 0ms\r\n")
                                          << true;
    QTest::newRow("windows en no answer")
        << true
        << QByteArray("\r\nPinging 192.168.0.99 with 32 bytes of data:\r\n"
                      "Request timed out.\r\n"
                      "\r\n"
                      "Ping statistics for 192.168.0.99:\r\n"
                      "    Packets: Sent = 1, Received = 0, Lost = 1 (100% loss),\r\n")
        << false;
    // Windows ping counts the router's refusal as a received reply and prints no loss; the
    // command's rule cannot tell it from an answer (the in-process echo can).
    QTest::newRow("windows de destination host unreachable")
        << true
        << QByteArray("\r\nPing wird ausgef\x81hrt f\x81r 192.168.0.99 mit 32 Bytes Daten:\r\n"
                      "Antwort von 192.168.0.10: Zielhost nicht erreichbar.\r\n"
                      "\r\n"
                      "Ping-Statistik f\x81r 192.168.0.99:\r\n"
                      "    Pakete: Gesendet = 1, Empfangen = 1, Verloren = 0\r\n"
                      "    (0% Verlust),\r\n")
        << true;
    // A failed ping in the iputils form: the loss is 100% and stands without the parenthesis that
    // the Windows outputs have.
    QTest::newRow("iputils output to windows rule")
        << true << QByteArray("1 packets transmitted, 0 received, 100% packet loss, time 0ms\n") << false;
}

void TstPingCommand::answered()
{
    QFETCH(bool, bWindows);
    QFETCH(QByteArray, baOutput);
    QFETCH(bool, bAnswered);
    // Copies by length and without any text decoding, so the code page bytes of the German rows
    // reach the rule unchanged.
    const std::string sOutput = baOutput.toStdString();
    QCOMPARE(bWindows ? PingCommand::windowsAnswered(sOutput) : PingCommand::iputilsAnswered(sOutput), bAnswered);
}

void TstPingCommand::arguments_data()
{
    QTest::addColumn<bool>("bWindows");
    QTest::addColumn<int>("iWaitMs");
    QTest::addColumn<QStringList>("lstExpected");

    // The wait of 1000 has no effect in this row: windowsArguments() takes only the address, and
    // the expected list holds no timeout option.
    QTest::newRow("windows") << true << 1000 << QStringList{"-n", "1", "192.168.0.50"};
    QTest::newRow("iputils one second") << false << 1000 << QStringList{"-n", "-c", "1", "-W", "1", "192.168.0.50"};
    // The wait is given to -W in whole seconds and is rounded up, so 200 ms becomes 1. Rounding
    // down would give 0 here and would cut 2500 ms to 2 in the last row, where 3 is expected.
    QTest::newRow("iputils below a second") << false << 200 << QStringList{"-n", "-c", "1", "-W", "1", "192.168.0.50"};
    QTest::newRow("iputils rounds up") << false << 2500 << QStringList{"-n", "-c", "1", "-W", "3", "192.168.0.50"};
}

void TstPingCommand::arguments()
{
    QFETCH(bool, bWindows);
    QFETCH(int, iWaitMs);
    QFETCH(QStringList, lstExpected);
    const std::vector<std::string> lstArguments = bWindows ? PingCommand::windowsArguments("192.168.0.50")
                                                           : PingCommand::iputilsArguments("192.168.0.50", iWaitMs);
    QStringList lstActual;
    for (const std::string& s : lstArguments)
        lstActual << QString::fromStdString(s);
    // Converted to a QStringList first because QCOMPARE then reports the index and the two values
    // where the lists differ.
    QCOMPARE(lstActual, lstExpected);
}

// An empty expected value means that the line reports no living device. That covers refusals as
// well as lines that cannot be read.
void TstPingCommand::fpingLine_data()
{
    QTest::addColumn<QByteArray>("baLine");
    QTest::addColumn<QByteArray>("baAnswered");

    QTest::newRow("alive") << QByteArray("192.168.0.50 is alive") << QByteArray("192.168.0.50");
    // Text may follow the word, as the time does here, and so may a carriage return in the next
    // row. Together with "aliveish" below this asks for a whole word, not for a mere prefix.
    QTest::newRow("alive with time") << QByteArray("192.168.0.50 is alive (0.05 ms)") << QByteArray("192.168.0.50");
    QTest::newRow("alive, line end of CR") << QByteArray("192.168.0.50 is alive\r") << QByteArray("192.168.0.50");
    QTest::newRow("unreachable") << QByteArray("192.168.0.99 is unreachable") << QByteArray();
    // A line that is incomplete must not be guessed at, even if its start looks like an answer.
    QTest::newRow("line cut off") << QByteArray("192.168.0.99 is al") << QByteArray();
    QTest::newRow("other word") << QByteArray("192.168.0.99 is aliveish") << QByteArray();
    QTest::newRow("router's refusal") << QByteArray("ICMP Host Unreachable from 192.168.0.10 for ICMP Echo sent to "
                                                    "192.168.0.99")
                                      << QByteArray();
    // The line ends in "is alive", yet what stands before it is no address, so the beginning has
    // to be checked as well as the verdict.
    QTest::newRow("not an address") << QByteArray("fping: host is alive") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TstPingCommand::fpingLine()
{
    QFETCH(QByteArray, baLine);
    QFETCH(QByteArray, baAnswered);
    QCOMPARE(QByteArray::fromStdString(PingCommand::fpingAnsweredAddress(baLine.toStdString())), baAnswered);
}

void TstPingCommand::fpingArguments()
{
    // No retry, so one request per address; the addresses come on standard input.
    const std::vector<std::string> lstExpected{"-4", "-A", "-r", "0", "-t", "1000", "-i", "0.100", "-f", "-"};
    // The whole list is compared once, order included, and the calls below look only at the two
    // values that vary: index 5 is the wait after -t, index 7 the interval after -i.
    QVERIFY(PingCommand::fpingArguments(1000, 100) == lstExpected);
    // The second argument is in microseconds while fping's -i takes milliseconds, so 2500 becomes
    // "2.500" and the 100 above "0.100", with three decimals each.
    QCOMPARE(PingCommand::fpingArguments(500, 2500).at(7), std::string("2.500"));
    // Values out of range are raised to the lowest allowed: a wait of 0 becomes 1 ms, and the
    // interval of -1 becomes "0.000", never a negative number on the command line.
    QCOMPARE(PingCommand::fpingArguments(0, -1).at(5), std::string("1"));
    QCOMPARE(PingCommand::fpingArguments(0, -1).at(7), std::string("0.000"));
}

// No application object is created, which is enough because the functions under test only work on
// strings.
QTEST_APPLESS_MAIN(TstPingCommand)
#include "tst_pingcommand.moc"
