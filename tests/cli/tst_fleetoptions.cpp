// The command line of lorimet-cli as a script writes it: what is taken, and what is refused
// before anything touches the network.
#include "fleetoptions.h"

#include <QTest>

using Command = FleetOptions::Command;
// Gives the enum a metatype so that addColumn and QFETCH can carry it through the test table. It
// has to stand at global scope and before the first use of that metatype.
Q_DECLARE_METATYPE(FleetOptions::Command)

class TstFleetOptions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the slot of the same name plus "_data": parse() runs once for each
    // row that parse_data() adds. Renaming one of the two breaks the pair.
    void parse_data();
    void parse();
    void refused_data();
    void refused();
};

// Each row gives a line and the positional arguments expected from it. Option values have no
// column of their own; parse() checks them from the command and from the text of the line, so a
// new row must fit those checks too.
void TstFleetOptions::parse_data()
{
    QTest::addColumn<QString>("sLine");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("lstAddresses");
    QTest::addColumn<QStringList>("lstAssignments"); // "KEY|value"
    QTest::addColumn<QString>("sFile");

    // The values of this row are repeated as constants in the Search branch of parse(). A second
    // Search row would have to use the same ones, or the branch would need columns.
    QTest::newRow("search, all search options")
        << "search --timeout 200 --limited --ip 192.168.0.5,192.168.0.6 --range 192.168.1.* --format csv --passes 3 "
           "--retries 0"
        << Command::Search << QStringList() << QStringList() << QString();
    // The first occurrence keeps its place, so .5, .6, .5 becomes .5, .6.
    QTest::newRow("read, an address twice is asked once")
        << "read 192.168.0.5 192.168.0.6 192.168.0.5 --format json --lang en --out x.cfg" << Command::Read
        << QStringList{"192.168.0.5", "192.168.0.6"} << QStringList() << QString();
    // The first '=' divides key from value, so "description=a=b" yields the key "description" and
    // the value "a=b". Keys keep their case and order, which leaves DESCRIPTION and description as
    // two assignments.
    QTest::newRow("set, values with spaces and '='")
        << "set|192.168.0.5|REMOTE_IP=192.168.0.9|DESCRIPTION=Hall 3|description=a=b|--yes" << Command::Set
        << QStringList{"192.168.0.5"} << QStringList{"REMOTE_IP|192.168.0.9", "DESCRIPTION|Hall 3", "description|a=b"}
        << QString();
    // Expected as "DESCRIPTION|", with nothing after the separator. Clearing a text on the device
    // thus differs from giving no assignment at all, which refused_data() lists as an error.
    QTest::newRow("set, an empty value is a value")
        << "set 192.168.0.5 DESCRIPTION= --dry-run" << Command::Set << QStringList{"192.168.0.5"}
        << QStringList{"DESCRIPTION|"} << QString();
    // The address list stays empty because the devices come from the search. The assignment stands
    // between options here, so options and positional arguments may be mixed.
    QTest::newRow("set from a search of one type")
        << "set --from-search --type WXF --parallel 16 REMOTE_IP=10.0.0.1 --yes" << Command::Set << QStringList()
        << QStringList{"REMOTE_IP|10.0.0.1"} << QString();
    // The first positional argument of apply is the file, and those after it are addresses.
    QTest::newRow("apply, file first") << "apply site.cfg 192.168.0.5 192.168.0.7 --dry-run" << Command::Apply
                                       << QStringList{"192.168.0.5", "192.168.0.7"} << QStringList() << "site.cfg";
    // The '|' keeps "--comment=vor dem Umbau" together as one argument, spaces included. The
    // expected comment is checked in parse().
    QTest::newRow("backup, value after '='") << "backup|192.168.0.5|--comment=vor dem Umbau" << Command::Backup
                                             << QStringList{"192.168.0.5"} << QStringList() << QString();
    QTest::newRow("restore") << "restore old.bak 192.168.0.5 --yes" << Command::Restore << QStringList{"192.168.0.5"}
                             << QStringList() << "old.bak";
}

// A line with '|' is split there (values with spaces), otherwise at spaces.
static QStringList arguments(const QString& sLine)
{
    // The space branch drops empty parts, so an empty line becomes an empty argument list and not
    // a list with one empty string. The '|' branch keeps empty parts.
    return sLine.contains(QLatin1Char('|')) ? sLine.split(QLatin1Char('|'))
                                            : sLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Parses one row with a fresh FleetOptions, compares the positional results with the columns, then
// checks the options that the row's command or text implies.
void TstFleetOptions::parse()
{
    QFETCH(QString, sLine);
    QFETCH(Command, command);
    QFETCH(QStringList, lstAddresses);
    QFETCH(QStringList, lstAssignments);
    QFETCH(QString, sFile);

    FleetOptions options;
    // On failure the parser's own message is printed, which tells why a line was refused.
    QVERIFY2(options.parse(arguments(sLine)), qPrintable(options.m_sError));
    QCOMPARE(options.m_command, command);
    QCOMPARE(options.m_lstAddresses, lstAddresses);
    // The key and value pairs are joined into the "KEY|value" form of the column, so that two
    // plain string lists can be compared.
    QStringList lstParsed;
    for (const auto& assignment : qAsConst(options.m_lstAssignments))
        lstParsed << assignment.first + QLatin1Char('|') + assignment.second;
    QCOMPARE(lstParsed, lstAssignments);
    QCOMPARE(options.m_sFile, sFile);

    if (command == Command::Search) {
        QCOMPARE(options.m_iTimeoutMs, 200);
        QVERIFY(options.m_bLimited);
        QCOMPARE(options.m_lstSearchIps, (QStringList{"192.168.0.5", "192.168.0.6"}));
        QCOMPARE(options.m_sRange, QStringLiteral("192.168.1.*"));
        QCOMPARE(options.m_sFormat, QStringLiteral("csv"));
        QCOMPARE(options.m_iPasses, 3);
        QCOMPARE(options.m_iRetries, 0);
    } else {
        // No row outside Search gives --passes or --retries, so these are the defaults, 8 passes
        // and 3 retries.
        QCOMPARE(options.m_iPasses, 8);
        QCOMPARE(options.m_iRetries, 3);
    }
    if (command == Command::Backup)
        QCOMPARE(options.m_sComment, QStringLiteral("vor dem Umbau"));
    if (sLine.contains(QLatin1String("--from-search"))) {
        QVERIFY(options.m_bFromSearch);
        QCOMPARE(options.m_sType, QStringLiteral("WXF"));
        QCOMPARE(options.m_iParallel, 16);
    }
    QCOMPARE(options.m_bDryRun, sLine.contains(QLatin1String("--dry-run")));
    QCOMPARE(options.m_bYes, sLine.contains(QLatin1String("--yes")));

    // A new object keeps the row's results out of this check. Help needs no command, although an
    // empty command line is refused.
    FleetOptions help;
    QVERIFY(help.parse({QStringLiteral("--help")}));
    QVERIFY(help.m_bHelp);
}

// The second column is a fragment that the message must contain. It should be specific enough to
// show that the line failed for the intended reason and not for another one.
void TstFleetOptions::refused_data()
{
    QTest::addColumn<QString>("sLine");
    QTest::addColumn<QString>("sError"); // a part of the message

    QTest::newRow("nothing") << ""
                             << "no command";
    QTest::newRow("unknown command") << "erase 192.168.0.5"
                                     << "unknown command";
    QTest::newRow("unknown option") << "read 192.168.0.5 --force"
                                    << "unknown option";
    QTest::newRow("flag with a value") << "search --limited=yes"
                                       << "takes no value";
    QTest::newRow("option without its value") << "backup 192.168.0.5 --comment"
                                              << "needs a value";
    QTest::newRow("read without address") << "read"
                                          << "needs a device address";
    // The address is consumed as the file name, which leaves the address list empty.
    QTest::newRow("apply with only an address: it is the file") << "apply 192.168.0.5"
                                                                << "needs a device address";
    QTest::newRow("restore without file") << "restore"
                                          << "needs a file";
    QTest::newRow("restore of two devices") << "restore a.bak 192.168.0.5 192.168.0.6"
                                            << "exactly one";
    QTest::newRow("restore from a search") << "restore a.bak --from-search"
                                           << "--from-search";
    QTest::newRow("addresses and a search") << "read --from-search 192.168.0.5"
                                            << "not both";
    QTest::newRow("search with an address") << "search 192.168.0.5"
                                            << "use --ip";
    QTest::newRow("set without value") << "set 192.168.0.5"
                                       << "KEY=VALUE";
    // Without a key before the '=', "=x" is treated as an address and fails there.
    QTest::newRow("set, '=' first is no assignment") << "set 192.168.0.5 =x"
                                                     << "no IPv4 address";
    // 256 is one above the largest value of an IPv4 part.
    QTest::newRow("address out of range") << "read 192.168.0.256"
                                          << "no IPv4 address";
    QTest::newRow("address with leading zero") << "read 192.168.000.5"
                                               << "no IPv4 address";
    QTest::newRow("host name") << "read localhost"
                               << "no IPv4 address";
    // The first entry of the list is valid. One bad entry is enough to refuse the whole option.
    QTest::newRow("--ip with three parts") << "search --ip 192.168.0.5,192.168.1"
                                           << "no IPv4 address";
    QTest::newRow("dry run of a read") << "read 192.168.0.5 --dry-run"
                                       << "--dry-run";
    QTest::newRow("yes for a backup") << "backup 192.168.0.5 --yes"
                                      << "--yes";
    // csv is accepted for search, as a row of parse_data() shows, so the refusal depends on the
    // command and not on the word.
    QTest::newRow("csv for a read") << "read 192.168.0.5 --format csv"
                                    << "--format";
    QTest::newRow("unknown format") << "search --format xml"
                                    << "--format";
    QTest::newRow("out for a search") << "search --out x.cfg"
                                      << "does not go with";
    // A=1 is a complete assignment, which leaves --comment as the reason for the refusal.
    QTest::newRow("comment for a set") << "set 192.168.0.5 A=1 --comment x"
                                       << "does not go with";
    QTest::newRow("search option without search") << "read 192.168.0.5 --type WXF"
                                                  << "--from-search";
    QTest::newRow("negative timeout") << "search --timeout -1"
                                      << "--timeout";
    QTest::newRow("timeout no number") << "search --timeout 1s"
                                       << "--timeout";
    // The lower end of the range: 0 is refused here, while parse_data() has 16 accepted.
    QTest::newRow("no devices in parallel") << "read 192.168.0.5 --parallel 0"
                                            << "--parallel";
    QTest::newRow("unknown language") << "read 192.168.0.5 --lang fr"
                                      << "--lang";
    // At least one pass is needed, in contrast to --retries, where 0 is accepted.
    QTest::newRow("no search pass") << "search --passes 0"
                                    << "--passes";
    QTest::newRow("retries without end") << "read 192.168.0.5 --retries 1000"
                                         << "--retries";
}

void TstFleetOptions::refused()
{
    QFETCH(QString, sLine);
    QFETCH(QString, sError);
    FleetOptions options;
    QVERIFY(!options.parse(arguments(sLine)));
    // The comparison is a case-sensitive substring search, so rewording a message can break a row
    // here.
    QVERIFY2(options.m_sError.contains(sError), qPrintable(options.m_sError));
}

// Runs with a QCoreApplication, so no display is needed. The moc file is included below because
// the Q_OBJECT class is defined in this source file itself.
QTEST_GUILESS_MAIN(TstFleetOptions)
#include "tst_fleetoptions.moc"
