// The production verifier: its file, the key derivation against an independent reference,
// the remembered form, and what must never open production mode.
#include "productionverifier.h"

#include <QTemporaryDir>
#include <QTest>

namespace {
// Made with Python's hashlib.pbkdf2_hmac("sha256", "Prüfstand-7", bytes(range(16)), 1000, 32).
const QByteArray kReference =
    "lorimet-pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0ODw==$7ASqwXgs73nKATTiYvtFnQHINRljz5n8sEMebDioy5w=\n";
const QString kReferencePassword = QStringLiteral("Prüfstand-7");
// The prefix is followed by 43 characters of URL-safe base64 without padding, which is 32 bytes.
// It differs from the last field of kReference, so knowing the verifier's text does not give this
// form.
const QString kReferenceRemembered = QStringLiteral("pbkdf2$nvaB-KneCEr_FziS5ZIm5tLtRu3pmzptolVUFfys8Cs");
// Cheap enough for a test; the file records the count.
constexpr int kTestIterations = ProductionVerifier::kMinIterations;
} // namespace

// The reference tests pin the text format and the derivation to fixed values, so verifiers already
// written stay readable. The remaining tests use freshly created verifiers or broken text.
class TstProductionVerifier : public QObject
{
    Q_OBJECT

private slots:
    void reference_data();
    void reference();
    void createdVerifier();
    void boundToItsInstallation();
    void malformedText_data();
    void malformedText();
    void fileRoundTrip();
    void constantTimeEquals_data();
    void constantTimeEquals();
};

// The two accepted rows are the two kinds of credential, the password and its remembered form. The
// others are near misses of one or the other, or text that can be read from the verifier itself.
void TstProductionVerifier::reference_data()
{
    QTest::addColumn<QString>("sCredential");
    QTest::addColumn<bool>("bVerifies");
    QTest::newRow("the password") << kReferencePassword << true;
    QTest::newRow("its remembered form") << kReferenceRemembered << true;
    QTest::newRow("other case") << QStringLiteral("prüfstand-7") << false;
    QTest::newRow("trailing space") << kReferencePassword + QLatin1Char(' ') << false;
    QTest::newRow("empty") << QString() << false;
    // Anyone can read the verifier: it must not open production mode by itself.
    QTest::newRow("the verifier itself") << QString::fromLatin1(kReference.trimmed()) << false;
    QTest::newRow("the check as remembered form")
        << QStringLiteral("pbkdf2$7ASqwXgs73nKATTiYvtFnQHINRljz5n8sEMebDioy5w") << false;
    // The last character changes from s (44, 101100) to q (42, 101010). Of its six bits the upper
    // four hold data, so the decoded last byte really differs. A change from s to t (45, 101101)
    // would touch the two unused bits alone, and a lenient decoder would still return the same
    // bytes.
    QTest::newRow("remembered form, one character off")
        << QStringLiteral("pbkdf2$nvaB-KneCEr_FziS5ZIm5tLtRu3pmzptolVUFfys8Cq") << false;
    QTest::newRow("remembered form, not base64") << QStringLiteral("pbkdf2$***") << false;
}

void TstProductionVerifier::reference()
{
    QFETCH(QString, sCredential);
    QFETCH(bool, bVerifies);
    const ProductionVerifier verifier = ProductionVerifier::fromText(kReference);
    QVERIFY(verifier.isValid());
    QCOMPARE(verifier.iterations(), 1000);
    QCOMPARE(verifier.toText(), kReference);
    // A marker value shows whether verify() wrote to the output: a refused credential must leave
    // the caller's string as it was.
    QString sRemembered = QStringLiteral("untouched");
    QCOMPARE(verifier.verify(sCredential, &sRemembered), bVerifies);
    // Both accepted forms lead to the same remembered form, so a caller can store the result
    // without knowing which one was entered.
    QCOMPARE(sRemembered, bVerifies ? kReferenceRemembered : QStringLiteral("untouched"));
}

void TstProductionVerifier::createdVerifier()
{
    // create() reports a refusal through an invalid object. An empty password is refused, and so
    // are counts one below the minimum and one above the maximum.
    QVERIFY(!ProductionVerifier::create(QString(), kTestIterations).isValid());
    QVERIFY(!ProductionVerifier::create(QStringLiteral("x"), kTestIterations - 1).isValid());
    QVERIFY(!ProductionVerifier::create(QStringLiteral("x"), ProductionVerifier::kMaxIterations + 1).isValid());

    // The password starts with the prefix of the remembered form on purpose: verify() may not
    // decide by the prefix alone that a credential is no password.
    const QString sPassword = QStringLiteral("pbkdf2$looks-remembered");
    const ProductionVerifier verifier = ProductionVerifier::create(sPassword, kTestIterations);
    QVERIFY(verifier.isValid());
    const QByteArray baText = verifier.toText();
    QVERIFY(!baText.contains(sPassword.toUtf8()));
    QVERIFY(baText.startsWith("lorimet-pbkdf2-sha256$1000$"));

    // A password that merely looks like a remembered form is still a password.
    QString sRemembered;
    QVERIFY(verifier.verify(sPassword, &sRemembered));
    QVERIFY(sRemembered.startsWith(QLatin1String("pbkdf2$")));
    QVERIFY(!sRemembered.contains(QLatin1String("looks-remembered")));
    QString sAgain;
    // The remembered form verifies and yields itself again, so storing the result after each login
    // does not change what is stored.
    QVERIFY(verifier.verify(sRemembered, &sAgain));
    QCOMPARE(sAgain, sRemembered);
    QVERIFY(!verifier.verify(QStringLiteral("pbkdf2$looks-Remembered")));

    // The text carries everything needed: an object parsed from it accepts the remembered form
    // which the original object issued.
    const ProductionVerifier parsed = ProductionVerifier::fromText(baText);
    QCOMPARE(parsed.toText(), baText);
    QVERIFY(parsed.verify(sRemembered));
    QVERIFY(!ProductionVerifier().verify(sPassword));
}

void TstProductionVerifier::boundToItsInstallation()
{
    // Same password, another installation: another salt, so another remembered form.
    const QString sPassword = QStringLiteral("werk-2");
    const ProductionVerifier first = ProductionVerifier::create(sPassword, kTestIterations);
    const ProductionVerifier second = ProductionVerifier::create(sPassword, kTestIterations);
    // The password and the count are equal, so the difference can come from the salt alone.
    QVERIFY(first.toText() != second.toText());
    QString sFirst;
    QString sSecond;
    QVERIFY(first.verify(sPassword, &sFirst));
    QVERIFY(second.verify(sPassword, &sSecond));
    QVERIFY(sFirst != sSecond);
    // A remembered form copied from one installation must not open the other, although both have
    // the same password.
    QVERIFY(!second.verify(sFirst));
    QVERIFY(!first.verify(sSecond));
}

// From "other scheme" to "a field more" a row spoils one field and keeps the others valid, so a
// failure points to the check of that field. The counts include 999, one below the minimum of
// 1000. The short salt decodes to 15 bytes instead of 16, the short check to 16 instead of 32.
void TstProductionVerifier::malformedText_data()
{
    QTest::addColumn<QByteArray>("baText");
    const QByteArray baSalt = "AAECAwQFBgcICQoLDA0ODw==";
    const QByteArray baCheck = "7ASqwXgs73nKATTiYvtFnQHINRljz5n8sEMebDioy5w=";
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("other scheme") << "lorimet-pbkdf2-sha1$1000$" + baSalt + '$' + baCheck;
    QTest::newRow("too few iterations") << "lorimet-pbkdf2-sha256$999$" + baSalt + '$' + baCheck;
    QTest::newRow("too many iterations") << "lorimet-pbkdf2-sha256$20000001$" + baSalt + '$' + baCheck;
    QTest::newRow("iterations not a number") << "lorimet-pbkdf2-sha256$1e4$" + baSalt + '$' + baCheck;
    QTest::newRow("short salt") << "lorimet-pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0O$" + baCheck;
    QTest::newRow("short check") << "lorimet-pbkdf2-sha256$1000$" + baSalt + "$7ASqwXgs73nKATTiYvtFnQ==";
    // The text keeps the 24 characters of the good salt, so comparing text lengths would not
    // notice the foreign character.
    QTest::newRow("salt not base64") << "lorimet-pbkdf2-sha256$1000$AAECAwQFBgcICQoLDA0OD*==$" + baCheck;
    QTest::newRow("a field more") << "lorimet-pbkdf2-sha256$1000$" + baSalt + '$' + baCheck + "$x";
    QTest::newRow("a plain password") << QByteArray("Prüfstand-7");
}

void TstProductionVerifier::malformedText()
{
    QFETCH(QByteArray, baText);
    const ProductionVerifier verifier = ProductionVerifier::fromText(baText);
    QVERIFY(!verifier.isValid());
    // An invalid verifier has no text, so nothing half parsed can be written out again.
    QVERIFY(verifier.toText().isEmpty());
    QVERIFY(!verifier.verify(kReferencePassword));
}

void TstProductionVerifier::fileRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sPath = dir.filePath(QLatin1String(ProductionVerifier::kFileName));
    // The file does not exist yet: load() answers with an invalid verifier.
    QVERIFY(!ProductionVerifier::load(sPath).isValid());

    const ProductionVerifier verifier = ProductionVerifier::create(QStringLiteral("geheim"), kTestIterations);
    QString sError;
    QVERIFY2(verifier.save(sPath, &sError), qPrintable(sError));
    const ProductionVerifier loaded = ProductionVerifier::load(sPath);
    QCOMPARE(loaded.toText(), verifier.toText());
    QVERIFY(loaded.verify(QStringLiteral("geheim")));

    QVERIFY(!ProductionVerifier().save(sPath, &sError));
    // save() does not create missing folders; it fails, and the caller must find a message to
    // show.
    QVERIFY(!verifier.save(dir.filePath(QStringLiteral("missing/folder/file")), &sError));
    QVERIFY(!sError.isEmpty());
}

void TstProductionVerifier::constantTimeEquals_data()
{
    QTest::addColumn<QByteArray>("baLeft");
    QTest::addColumn<QByteArray>("baRight");
    QTest::addColumn<bool>("bEqual");
    QTest::newRow("equal") << QByteArray("abc") << QByteArray("abc") << true;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
    QTest::newRow("first byte") << QByteArray("xbc") << QByteArray("abc") << false;
    QTest::newRow("last byte") << QByteArray("abx") << QByteArray("abc") << false;
    QTest::newRow("prefix") << QByteArray("ab") << QByteArray("abc") << false;
    // The two bytes differ in the top bit alone, which a comparison of seven bits would miss. The
    // explicit length 1 is needed because a literal starting with a zero byte would otherwise be
    // taken as empty.
    QTest::newRow("high bit") << QByteArray("\x80") << QByteArray("\x00", 1) << false;
}

// This checks the results alone; the running time is not measured.
void TstProductionVerifier::constantTimeEquals()
{
    QFETCH(QByteArray, baLeft);
    QFETCH(QByteArray, baRight);
    QFETCH(bool, bEqual);
    QCOMPARE(ProductionVerifier::constantTimeEquals(baLeft, baRight), bEqual);
}

// No application object is created, so what these tests call has to work without one.
QTEST_APPLESS_MAIN(TstProductionVerifier)
#include "tst_productionverifier.moc"
