/*
 * Makes, parses, stores and checks the one-line password verifier. create() and fromText() each
 * start from an invalid object and fill it only after their input has passed, while load() and
 * save() carry the text form from and to a file. verify() turns a credential into a key, either by
 * decoding the remembered form or by deriving it from the password, and compares that key's hash
 * with m_baCheck.
 */
#include "productionverifier.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileDevice>
#include <QList>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {
const QByteArray kScheme = QByteArrayLiteral("lorimet-pbkdf2-sha256");
const QString kRememberedPrefix = QStringLiteral("pbkdf2$");
// A verifier is one short line; anything longer is not one.
constexpr qint64 kMaxFileBytes = 4096;

// The remembered form is URL-safe base64 without padding: settings.ini then keeps it unquoted.
constexpr QByteArray::Base64Options kRememberedEncoding =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Accepts only text that decodes without error to exactly iBytes; otherwise *pOut stays untouched.
// A 16-byte salt takes 24 characters with padding, a 32-byte key 43 without.
bool decodeBase64(const QByteArray& baText, int iBytes, QByteArray* pOut,
                  QByteArray::Base64Options options = QByteArray::Base64Encoding)
{
    const QByteArray::FromBase64Result result =
        QByteArray::fromBase64Encoding(baText, options | QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != iBytes)
        return false;
    *pOut = result.decoded;
    return true;
}

// Both limits are included: 1000 passes, 999 does not.
bool iterationsInRange(int iIterations)
{
    return iIterations >= ProductionVerifier::kMinIterations && iIterations <= ProductionVerifier::kMaxIterations;
}
} // namespace

ProductionVerifier ProductionVerifier::create(const QString& sPassword, int iIterations)
{
    ProductionVerifier verifier;
    if (sPassword.isEmpty() || !iterationsInRange(iIterations))
        return verifier;
    // The system's generator: the salt must be unpredictable.
    quint32 aSalt[kSaltBytes / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(aSalt);
    verifier.m_baSalt = QByteArray(reinterpret_cast<const char*>(aSalt), kSaltBytes);
    verifier.m_iIterations = iIterations;
    // deriveKey() reads the salt and the count from the object, so both must be set by now.
    verifier.m_baCheck = checkOf(verifier.deriveKey(sPassword));
    return verifier;
}

ProductionVerifier ProductionVerifier::fromText(const QByteArray& baText)
{
    ProductionVerifier verifier;
    // trimmed() drops the newline that toText() appends. '$' is not in the base64 alphabet, so a
    // well-formed line splits into exactly four parts.
    const QList<QByteArray> lstParts = baText.trimmed().split('$');
    if (lstParts.size() != 4 || lstParts.at(0) != kScheme)
        return verifier;
    bool bOk = false;
    const int iIterations = lstParts.at(1).toInt(&bOk);
    if (!bOk || !iterationsInRange(iIterations))
        return verifier;
    QByteArray baSalt;
    QByteArray baCheck;
    if (!decodeBase64(lstParts.at(2), kSaltBytes, &baSalt) || !decodeBase64(lstParts.at(3), kKeyBytes, &baCheck))
        return verifier;
    // Assigned only once all parts have passed, since a positive count alone makes isValid() true.
    verifier.m_iIterations = iIterations;
    verifier.m_baSalt = baSalt;
    verifier.m_baCheck = baCheck;
    return verifier;
}

ProductionVerifier ProductionVerifier::load(const QString& sPath)
{
    QFile file(sPath);
    // The size check refuses a long file outright instead of parsing its first 4096 bytes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return ProductionVerifier();
    return fromText(file.read(kMaxFileBytes));
}

QByteArray ProductionVerifier::toText() const
{
    if (!isValid())
        return QByteArray();
    return kScheme + '$' + QByteArray::number(m_iIterations) + '$' + m_baSalt.toBase64() + '$' + m_baCheck.toBase64() +
           '\n';
}

bool ProductionVerifier::save(const QString& sPath, QString* pError) const
{
    auto fail = [pError](const QString& sWhy) {
        if (pError)
            *pError = sWhy;
        return false;
    };
    if (!isValid())
        return fail(QStringLiteral("no verifier to write"));
    // Until commit() the text sits in a temporary file, so an earlier return leaves an existing
    // verifier in place.
    QSaveFile file(sPath);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray baText = toText();
    if (file.write(baText) != baText.size())
        return fail(file.errorString());
    // Read by every user of the program, written by the installation only.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                        QFileDevice::ReadOther);
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool ProductionVerifier::verify(const QString& sCredential, QString* pRemembered) const
{
    if (!isValid() || sCredential.isEmpty())
        return false;
    QByteArray baKey;
    // The remembered form first: it needs no key derivation. A password that merely looks like
    // one is still tried as a password below.
    if (sCredential.startsWith(kRememberedPrefix) &&
        decodeBase64(sCredential.mid(kRememberedPrefix.size()).toLatin1(), kKeyBytes, &baKey, kRememberedEncoding) &&
        constantTimeEquals(checkOf(baKey), m_baCheck)) {
        if (pRemembered)
            *pRemembered = rememberedForm(baKey);
        return true;
    }
    // Also reached when a remembered form fails to decode or to match. This runs the full
    // iteration count, for a wrong credential too.
    baKey = deriveKey(sCredential);
    if (!constantTimeEquals(checkOf(baKey), m_baCheck))
        return false;
    if (pRemembered)
        *pRemembered = rememberedForm(baKey);
    return true;
}

bool ProductionVerifier::constantTimeEquals(const QByteArray& baLeft, const QByteArray& baRight)
{
    if (baLeft.size() != baRight.size())
        return false;
    unsigned char cDiff = 0;
    // Differences are gathered without an early exit: 0x5A against 0x5B sets bit 0x01, and no
    // later byte can clear it.
    for (int i = 0; i < baLeft.size(); ++i)
        cDiff |= static_cast<unsigned char>(baLeft.at(i) ^ baRight.at(i));
    return cDiff == 0;
}

QByteArray ProductionVerifier::deriveKey(const QString& sPassword) const
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, sPassword.toUtf8(), m_baSalt, m_iIterations,
                                              kKeyBytes);
}

QByteArray ProductionVerifier::checkOf(const QByteArray& baKey)
{
    // A single hash keeps the check of a remembered key fast; the slow work is all in deriveKey().
    return QCryptographicHash::hash(baKey, QCryptographicHash::Sha256);
}

QString ProductionVerifier::rememberedForm(const QByteArray& baKey)
{
    // Uses the same options verify() decodes with; a 32-byte key gives 43 characters after the
    // prefix.
    return kRememberedPrefix + QString::fromLatin1(baKey.toBase64(kRememberedEncoding));
}
