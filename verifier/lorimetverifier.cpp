// lorimet-verifier: makes the installation's verifier of the production password. The password
// is read from standard input, never from the command line (it would stay in the shell's
// history); on a terminal it is asked twice with echo off. Only the verifier is written.
#include "platformservices.h"
#include "productionverifier.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <iostream>
#include <string>

namespace {
// Switches the terminal's echo off for its lifetime.
class EchoOff
{
public:
    // Whether setStandardInputEcho reported success decides if the destructor acts: when it
    // returns false, the destructor leaves the terminal alone.
    EchoOff() : m_bActive(PlatformServices::setStandardInputEcho(false)) {}
    ~EchoOff()
    {
        if (m_bActive)
            PlatformServices::setStandardInputEcho(true);
    }
    // A copy would switch echo back on in its own destructor while the first object still counts
    // on it being off.
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    const bool m_bActive;
};

// One line of standard input without its line end; false at the end of input.
bool readLine(std::string& sLine)
{
    // getline fails only when there is nothing left to read. A last line "abc" without a line end
    // still returns true, and so does an empty line, which main rejects later.
    if (!std::getline(std::cin, sLine))
        return false;
    // getline drops only the '\n', so a line ending in CR LF can arrive as "abc\r". Removing one
    // '\r' gives the same password for both kinds of line end.
    if (!sLine.empty() && sLine.back() == '\r')
        sLine.pop_back();
    return true;
}

bool askPassword(const char* pPrompt, std::string& sPassword)
{
    std::cerr << pPrompt << std::flush;
    bool bRead = false;
    {
        // The inner block ends this object's life straight after the read, so echo is back before
        // anything else is printed, also when the read fails.
        const EchoOff echoOff;
        bRead = readLine(sPassword);
    }
    // The user's Enter was not echoed, so the cursor still stands behind the prompt.
    std::cerr << std::endl;
    return bRead;
}

void forget(std::string& sText)
{
    // Must run before clear(), since an empty string would leave the loop nothing to overwrite.
    for (char& c : sText)
        c = '\0';
    sText.clear();
}
} // namespace

// Arguments are checked before the password is asked for. Returns 2 for a bad file count or
// iteration count, 1 for a password or write failure, 0 once the verifier is saved.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("lorimet-verifier"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Writes the verifier of the production password that Lorimet checks against.\n"
                       "The password is read from standard input (asked twice, hidden, on a terminal)."));
    parser.addHelpOption();
    const QCommandLineOption iterationsOption(QStringLiteral("iterations"),
                                              QStringLiteral("PBKDF2 iterations (default %1, %2 to %3).")
                                                  .arg(ProductionVerifier::kDefaultIterations)
                                                  .arg(ProductionVerifier::kMinIterations)
                                                  .arg(ProductionVerifier::kMaxIterations),
                                              QStringLiteral("count"),
                                              QString::number(ProductionVerifier::kDefaultIterations));
    parser.addOption(iterationsOption);
    parser.addPositionalArgument(
        QStringLiteral("file"),
        QStringLiteral("Verifier to write (default: %1 beside this command, where Lorimet looks for it).")
            .arg(QLatin1String(ProductionVerifier::kFileName)),
        QStringLiteral("[file]"));
    // Ends the program itself for the help option or an unknown option.
    parser.process(app);

    const QStringList lstArgs = parser.positionalArguments();
    if (lstArgs.size() > 1) {
        std::cerr << "lorimet-verifier: one file at most; the password is read from standard input." << std::endl;
        return 2;
    }
    // The default follows the executable's directory, while a relative argument follows the
    // working directory.
    const QString sPath =
        lstArgs.isEmpty()
            ? QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(ProductionVerifier::kFileName))
            : lstArgs.first();
    bool bOk = false;
    // Text such as "abc" or a number too large for int clears bOk. Both limits themselves are
    // accepted.
    const int iIterations = parser.value(iterationsOption).toInt(&bOk);
    if (!bOk || iIterations < ProductionVerifier::kMinIterations || iIterations > ProductionVerifier::kMaxIterations) {
        std::cerr << "lorimet-verifier: " << ProductionVerifier::kMinIterations << " to "
                  << ProductionVerifier::kMaxIterations << " iterations." << std::endl;
        return 2;
    }

    std::string sPassword;
    if (PlatformServices::standardInputIsTerminal()) {
        std::string sRepeated;
        // End of input at the first prompt skips the second, and bSame then stays false.
        const bool bRead = askPassword("Production password: ", sPassword) && askPassword("Repeat: ", sRepeated);
        const bool bSame = bRead && sPassword == sRepeated;
        // Done ahead of the branch so that it happens whether or not the entries match.
        forget(sRepeated);
        if (!bSame) {
            forget(sPassword);
            std::cerr << "lorimet-verifier: the two entries differ; nothing written." << std::endl;
            return 1;
        }
    } else if (!readLine(sPassword)) {
        std::cerr << "lorimet-verifier: no password on standard input; nothing written." << std::endl;
        return 1;
    }
    // Two empty entries match each other, and a blank piped line reads successfully, so both
    // routes need this check.
    if (sPassword.empty()) {
        std::cerr << "lorimet-verifier: empty password; nothing written." << std::endl;
        return 1;
    }

    // fromStdString decodes the bytes as UTF-8.
    QString sText = QString::fromStdString(sPassword);
    forget(sPassword);
    const ProductionVerifier verifier = ProductionVerifier::create(sText, iIterations);
    sText.clear();
    QString sError;
    if (!verifier.save(sPath, &sError)) {
        std::cerr << "lorimet-verifier: cannot write " << qPrintable(sPath) << ": " << qPrintable(sError) << std::endl;
        return 1;
    }
    std::cerr << "Verifier written to " << qPrintable(QDir::toNativeSeparators(sPath)) << '.' << std::endl;
    return 0;
}
