// Production access at start-up, against the simulated site: the user name, the real password
// dialog, the installation's verifier in the case's folder, what settings.ini keeps, and the MAC
// address row that the mode makes editable.
#include "lorimet.h"
#include "modaldriver.h"
#include "productionverifier.h"
#include "scriptedprompt.h"
#include "testsite.h"
#include "windowtest.h"

#include <QColor>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <QTreeWidget>

namespace {
const QString kPassword = QStringLiteral("Werk 3 Linie B");
const QString kDevice = QStringLiteral("192.168.0.22");
const QByteArray kNetwork = "[SEARCH]\nPING_ACTIVE=false\nLIMITED_BROADCASTS=true\n";
// Answers of the password dialog besides a typed password.
const QString kCancel = QStringLiteral("<cancel>");
const QString kCloseFrame = QStringLiteral("<close>");

QByteArray settings(const QString& sUser, const QString& sPass)
{
    QByteArray baSettings = "[APPLICATION]\nDEBUG=1\n";
    if (!sUser.isNull())
        baSettings += "USER=" + sUser.toUtf8() + '\n';
    if (!sPass.isNull())
        baSettings += "PASS=" + sPass.toUtf8() + '\n';
    return baSettings + kNetwork;
}
} // namespace

class TstProductionAccess : public WindowTest
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void otherUserNeverAsks_data();
    void otherUserNeverAsks();
    void refusedEntryGivesNormalMode_data();
    void refusedEntryGivesNormalMode();
    void correctEntryIsRemembered();
    void plainTextEntryIsReplaced();
    void noVerifierNoQuestion();

private:
    struct Start
    {
        bool bAsked = false;
        QString sTitle;
        bool bMasked = false;
        bool bParentless = false;
    };
    // Builds the window on baSettings (null: settings.ini as the last window left it) and answers
    // the password dialog, should it appear, with sAnswer.
    Start start(const QByteArray& baSettings, const QString& sAnswer = kCancel);
    // Reads the device: whether its MAC address row is editable.
    bool macEditable();
    // Closes the window as the user does; settings.ini is written then.
    QByteArray closeWindow();
    void writeVerifier();
    // settings.ini and every log of the case, for texts that must never be there.
    QByteArray everythingWritten() const;

    QTranslator m_translator;
    QString m_sRemembered;
};

void TstProductionAccess::initTestCase()
{
    initSite();
    // The dialog's title as the German catalog shows it.
    QVERIFY(m_translator.load(QStringLiteral(":/language/Resources/lan_de.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TstProductionAccess::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&m_translator);
}

void TstProductionAccess::init()
{
    initFolder();
}

void TstProductionAccess::cleanup()
{
    cleanFolder();
    QCOMPARE(ModalDriver::openTopLevels(), QStringList());
}

TstProductionAccess::Start TstProductionAccess::start(const QByteArray& baSettings, const QString& sAnswer)
{
    Start result;
    ModalDriver driver;
    driver.arm([&](QDialog* pDialog) {
        result.bAsked = true;
        result.sTitle = pDialog->windowTitle();
        result.bParentless = pDialog->parentWidget() == nullptr;
        auto* pEdit = ModalDriver::child<QLineEdit>(pDialog, "lePassword");
        result.bMasked = pEdit && pEdit->echoMode() == QLineEdit::Password;
        if (sAnswer == kCloseFrame) {
            pDialog->close();
        } else if (sAnswer == kCancel) {
            QTest::keyClicks(pEdit, kPassword); // typed, then thought better of
            ModalDriver::child<QPushButton>(pDialog, "pbCancel")->click();
        } else {
            QTest::keyClicks(pEdit, sAnswer);
            ModalDriver::child<QPushButton>(pDialog, "pbOk")->click();
        }
    });
    makeWindow(baSettings);
    // The question comes while the window is built, or not at all.
    return result;
}

bool TstProductionAccess::macEditable()
{
    if (!selectDevice(kDevice) || !readConfig())
        qFatal("device %s not read", qPrintable(kDevice));
    QTreeWidgetItem* pRow = configRow(QStringLiteral("MAC-Adresse"));
    return pRow && !pRow->isDisabled();
}

QByteArray TstProductionAccess::closeWindow()
{
    if (!m_pWindow->close())
        qFatal("window did not close");
    m_pWindow.reset();
    return readFile(filePath(QStringLiteral("settings.ini")));
}

void TstProductionAccess::writeVerifier()
{
    // A cheap count keeps the test quick; the file records it.
    const ProductionVerifier verifier = ProductionVerifier::create(kPassword, ProductionVerifier::kMinIterations);
    QVERIFY(verifier.save(filePath(QLatin1String(ProductionVerifier::kFileName))));
    QVERIFY(verifier.verify(kPassword, &m_sRemembered));
}

QByteArray TstProductionAccess::everythingWritten() const
{
    QByteArray baAll = readFile(filePath(QStringLiteral("settings.ini")));
    const QDir logs(filePath(QStringLiteral("logs")));
    for (const QString& sLog : logs.entryList(QDir::Files))
        baAll += readFile(logs.filePath(sLog));
    return baAll;
}

void TstProductionAccess::otherUserNeverAsks_data()
{
    QTest::addColumn<QString>("sUser");
    QTest::newRow("lower case") << QStringLiteral("zeziduzad");
    QTest::newRow("upper case") << QStringLiteral("ZEZIDUZAD");
    QTest::newRow("another name") << QStringLiteral("Zeziduzad2");
    QTest::newRow("empty") << QString(QLatin1String(""));
    QTest::newRow("missing") << QString();
}

void TstProductionAccess::otherUserNeverAsks()
{
    QFETCH(QString, sUser);
    writeVerifier();
    TestSite site;
    QVERIFY(startSite(site, "demo.json"));
    // Even the right password opens nothing for another user.
    QVERIFY(!start(settings(sUser, kPassword), kPassword).bAsked);
    QVERIFY(!macEditable());
    QVERIFY(promptKinds().isEmpty());
    QVERIFY(closeWindow().contains("PASS=" + kPassword.toUtf8()));
}

void TstProductionAccess::refusedEntryGivesNormalMode_data()
{
    QTest::addColumn<QString>("sPass");
    QTest::addColumn<QString>("sAnswer");
    QTest::newRow("wrong password") << QString() << QStringLiteral("Werk 3 Linie b");
    QTest::newRow("empty entry") << QString() << QString();
    QTest::newRow("cancelled") << QString() << kCancel;
    QTest::newRow("window closed") << QString() << kCloseFrame;
    QTest::newRow("wrong stored password") << QStringLiteral("Werk 2") << kCancel;
    QTest::newRow("verifier copied into PASS") << QStringLiteral("<verifier>") << kCancel;
}

void TstProductionAccess::refusedEntryGivesNormalMode()
{
    QFETCH(QString, sPass);
    QFETCH(QString, sAnswer);
    writeVerifier();
    if (sPass == QLatin1String("<verifier>"))
        sPass = QString::fromLatin1(readFile(filePath(QLatin1String(ProductionVerifier::kFileName))).trimmed());
    TestSite site;
    QVERIFY(startSite(site, "demo.json"));
    const QByteArray baSettings = settings(QStringLiteral("Zeziduzad"), sPass);

    const Start first = start(baSettings, sAnswer);
    QVERIFY(first.bAsked);
    QCOMPARE(first.sTitle, QStringLiteral("Passwordabfrage"));
    QVERIFY(first.bMasked);
    QVERIFY(first.bParentless);
    QVERIFY(!macEditable());
    // Silently: no message of any kind.
    QVERIFY(promptKinds().isEmpty());
    const QByteArray baClosed = closeWindow();
    QVERIFY(!baClosed.contains("pbkdf2$"));
    if (!sPass.isEmpty())
        QVERIFY(baClosed.contains(sPass.toUtf8()));

    // Asked again at the next start.
    QVERIFY(start(QByteArray(), kCancel).bAsked);
    QVERIFY(!macEditable());
    closeWindow();
    QVERIFY(!everythingWritten().contains(kPassword.toUtf8()));
}

void TstProductionAccess::correctEntryIsRemembered()
{
    writeVerifier();
    TestSite site;
    QVERIFY(startSite(site, "demo.json"));
    QVERIFY(start(settings(QStringLiteral("Zeziduzad"), QString()), kPassword).bAsked);
    QVERIFY(macEditable());
    QVERIFY(promptKinds().isEmpty());
    // Editable means an editor that follows the MAC rules.
    edit(QStringLiteral("MAC-Adresse"), QStringLiteral("00:1a:2b:10:00:99"));
    QTreeWidgetItem* pRow = configRow(QStringLiteral("MAC-Adresse"));
    QCOMPARE(pRow->text(1), QStringLiteral("00:1A:2B:10:00:99"));
    QCOMPARE(pRow->foreground(1).color(), QColor(Qt::red));
    QCOMPARE(promptKinds(), QStringList{QStringLiteral("text")});

    const QByteArray baClosed = closeWindow();
    QVERIFY2(baClosed.contains("PASS=" + m_sRemembered.toUtf8()), baClosed.constData());

    // The next start asks nothing and is in production mode.
    QVERIFY(!start(QByteArray()).bAsked);
    QVERIFY(macEditable());
    QVERIFY(closeWindow().contains("PASS=" + m_sRemembered.toUtf8()));
    QVERIFY(!everythingWritten().contains(kPassword.toUtf8()));
}

void TstProductionAccess::plainTextEntryIsReplaced()
{
    writeVerifier();
    TestSite site;
    QVERIFY(startSite(site, "demo.json"));
    QVERIFY(!start(settings(QStringLiteral("Zeziduzad"), kPassword)).bAsked);
    QVERIFY(macEditable());
    const QByteArray baClosed = closeWindow();
    QVERIFY2(baClosed.contains("PASS=" + m_sRemembered.toUtf8()), baClosed.constData());
    QVERIFY(!baClosed.contains(kPassword.toUtf8()));

    QVERIFY(!start(QByteArray()).bAsked);
    QVERIFY(macEditable());
    closeWindow();
    QVERIFY(!everythingWritten().contains(kPassword.toUtf8()));
}

void TstProductionAccess::noVerifierNoQuestion()
{
    // An installation without a verifier can verify nothing: no question that could only fail.
    TestSite site;
    QVERIFY(startSite(site, "demo.json"));
    QVERIFY(!start(settings(QStringLiteral("Zeziduzad"), kPassword), kPassword).bAsked);
    QVERIFY(!macEditable());
    QVERIFY(promptKinds().isEmpty());
    QVERIFY(logText().contains(QLatin1String(">>ERR: production mode requested, but no valid verifier at ")));
    QVERIFY(closeWindow().contains("PASS=" + kPassword.toUtf8()));
}

QTEST_MAIN(TstProductionAccess)
#include "tst_productionaccess.moc"
