#include "windowtest.h"

#include "scriptedprompt.h"
#include "testnetwork.h"
#include "testwindow.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTest>

void WindowTest::initSite()
{
    TestNetwork::requirePrivateSite();
}

void WindowTest::initFolder()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
    QDir::setCurrent(m_pDir->path());
}

void WindowTest::cleanFolder()
{
    m_pWindow.reset();
    m_pPrompt = nullptr;
    QDir::setCurrent(QDir::tempPath());
    m_pDir.reset();
}

Lorimet* WindowTest::makeWindow(const QByteArray& baSettings)
{
    m_pWindow = TestWindow::create(m_pDir->path(), baSettings, &m_pPrompt);
    return m_pWindow.get();
}

QByteArray WindowTest::readFile(const QString& sPath)
{
    QFile file(sPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WindowTest::writeFile(const QString& sPath, const QByteArray& baData)
{
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(baData) != baData.size() || !file.commit())
        qFatal("cannot write %s", qPrintable(sPath));
}

QString WindowTest::logText() const
{
    const QDir logs(m_pDir->filePath(QStringLiteral("logs")));
    const QStringList lstLogs = logs.entryList(QDir::Files, QDir::Name);
    return lstLogs.isEmpty() ? QString() : QString::fromUtf8(readFile(logs.filePath(lstLogs.last())));
}
