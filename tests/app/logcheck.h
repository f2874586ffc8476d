/*
 * Helpers for tests that read a log file: the banner lists give the lines expected at a start and
 * a shutdown, and verifyLines checks a whole file against expected lines, its time stamps and its
 * CR LF line ends.
 */
#pragma once

#include "testfiles.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>
#include <QtTest>

namespace LogCheck {
inline const QString kHash = QString(40, QLatin1Char('#'));
inline const QStringList kStartBanner{kHash, QStringLiteral("############    STARTUP   ##############"), kHash,
                                      QString(), QString()};
inline const QStringList kShutdownBanner{QString(), QString(), kHash,
                                         QStringLiteral("############    SHUTDOWN   #############"), kHash};

// Compares a log file line by line: each stamp must name a second between
// dtFrom and now, the rest of the line must equal the expected text exactly.
inline void verifyLines(const QByteArray& baFile, const QStringList& lstExpected, const QDateTime& dtFrom)
{
    QSet<QByteArray> setStamps;
    const QDateTime dtTo = QDateTime::currentDateTime();
    // The start is cut to the full second. Stepping from 10:00:00.900 with now at 10:00:02.300
    // would otherwise leave out the stamp 10:00:02.
    for (QDateTime dt = dtFrom.addMSecs(-dtFrom.time().msec()); dt <= dtTo; dt = dt.addSecs(1))
        setStamps.insert(dt.toString(QStringLiteral("[dd.MM.yy hh:mm:ss] | ")).toUtf8());

    QVERIFY2(baFile.endsWith("\r\n"), baFile.constData());
    QList<QByteArray> lstLines = baFile.split('\n');
    // The split leaves an empty piece after the final line end.
    lstLines.removeLast();
    QCOMPARE(lstLines.size(), lstExpected.size());
    const int iStamp = QByteArray("[dd.MM.yy hh:mm:ss] | ").size();
    for (int i = 0; i < lstLines.size(); ++i) {
        const QByteArray& baLine = lstLines.at(i);
        QVERIFY2(baLine.endsWith('\r'), baLine.constData());
        QVERIFY2(setStamps.contains(baLine.left(iStamp)), baLine.constData());
        // The 1 takes off the CR.
        QCOMPARE(baLine.mid(iStamp, baLine.size() - iStamp - 1), lstExpected.at(i).toUtf8());
    }
}

using TestFiles::readFile;
} // namespace LogCheck
