#pragma once

#include <QByteArray>
#include <QString>

// The installation's verifier of the production password, so that the application itself
// holds no password. One line of text:
//
//   lorimet-pbkdf2-sha256$<iterations>$<salt, base64>$<check, base64>
//
// key = PBKDF2-HMAC-SHA256(password as UTF-8, salt, iterations, 32 bytes) and
// check = SHA-256(key). The remembered form written to APPLICATION/PASS is "pbkdf2$" + key
// in URL-safe base64: it opens production mode on this installation only, and neither it nor the
// verifier gives the password back. The verifier keeps only the hash of the key, so copying
// the verifier file into settings.ini opens nothing.
class ProductionVerifier
{
public:
    static constexpr char kFileName[] = "production.verifier";
    static constexpr int kDefaultIterations = 600000;
    // Below this a verifier is refused as too cheap to guess against.
    static constexpr int kMinIterations = 1000;
    // Above this a start-up would stall for minutes on one check.
    static constexpr int kMaxIterations = 20000000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kKeyBytes = 32;

    // Invalid (verifies nothing) until made or parsed.
    ProductionVerifier() = default;

    // A new verifier of sPassword with a random salt; invalid for an empty password or a count out of range.
    static ProductionVerifier create(const QString& sPassword, int iIterations = kDefaultIterations);
    static ProductionVerifier fromText(const QByteArray& baText);
    // Invalid when the file is missing, unreadable or malformed.
    static ProductionVerifier load(const QString& sPath);

    bool isValid() const { return m_iIterations > 0; }
    int iterations() const { return m_iIterations; }
    QByteArray toText() const;
    // Written through a temporary file; false with *pError set when it could not be written.
    bool save(const QString& sPath, QString* pError = nullptr) const;

    // Whether sCredential is the production password or its remembered form. When it is, and
    // pRemembered is given, *pRemembered receives the remembered form (never the password).
    bool verify(const QString& sCredential, QString* pRemembered = nullptr) const;

    // Equal length and content, in a time that does not depend on where they differ.
    static bool constantTimeEquals(const QByteArray& baLeft, const QByteArray& baRight);

private:
    QByteArray deriveKey(const QString& sPassword) const;
    static QByteArray checkOf(const QByteArray& baKey);
    static QString rememberedForm(const QByteArray& baKey);

    int m_iIterations = 0;
    QByteArray m_baSalt;
    QByteArray m_baCheck;
};
