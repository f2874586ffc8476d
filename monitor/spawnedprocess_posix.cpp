#include "spawnedprocess.h"

#include <QSocketNotifier>
#include <QTimer>

#include <vector>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
// A descriptor the child's 0, 1 or 2 cannot be: where this process runs with one of them
// closed, a new file can get that number and would be lost to the child's own dup2.
int aboveStdio(int iFd)
{
    if (iFd < 0 || iFd > STDERR_FILENO)
        return iFd;
    const int iMoved = ::fcntl(iFd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(iFd);
    return iMoved;
}

// The input as a file of its own in memory: written in one go, however large, and read by the
// child at its own pace without this thread waiting on a pipe.
int inputFile(const QByteArray& baInput)
{
    const int iFd = aboveStdio(memfd_create("lorimet-input", MFD_CLOEXEC));
    if (iFd < 0)
        return -1;
    qint64 iDone = 0;
    while (iDone < baInput.size()) {
        const ssize_t iWritten = ::write(iFd, baInput.constData() + iDone, size_t(baInput.size() - iDone));
        if (iWritten < 0 && errno == EINTR)
            continue;
        if (iWritten <= 0) {
            ::close(iFd);
            return -1;
        }
        iDone += iWritten;
    }
    if (::lseek(iFd, 0, SEEK_SET) != 0) {
        ::close(iFd);
        return -1;
    }
    return iFd;
}

// What posix_spawn needs, released however start ends.
struct SpawnSetup
{
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
};
} // namespace

SpawnedProcess::SpawnedProcess(QObject* parent) : QObject(parent)
{
    m_pGapTimer = new QTimer(this);
    m_pGapTimer->setSingleShot(true);
    m_pGapTimer->setInterval(kReadGapMs);
    connect(m_pGapTimer, &QTimer::timeout, this, [this] {
        if (m_pNotifier)
            m_pNotifier->setEnabled(true);
    });
    // Looks for the child's end now and then: a child can end while something it started still
    // holds its output open. Once the output is closed, the end is close and looked for often.
    m_pReapTimer = new QTimer(this);
    m_pReapTimer->setInterval(kReapIntervalMs);
    connect(m_pReapTimer, &QTimer::timeout, this, &SpawnedProcess::reap);
}

SpawnedProcess::~SpawnedProcess()
{
    if (m_iOutput >= 0)
        ::close(m_iOutput);
    if (m_iPid > 0) {
        ::kill(pid_t(m_iPid), SIGKILL);
        while (::waitpid(pid_t(m_iPid), nullptr, 0) < 0 && errno == EINTR) {
        }
    }
}

bool SpawnedProcess::start(const QString& sProgram, const QStringList& lstArguments, const QByteArray& baInput)
{
    if (m_iPid > 0 || m_bEnded)
        return false;
    const int iInput = inputFile(baInput);
    if (iInput < 0)
        return false;
    int aiOutput[2];
    if (::pipe2(aiOutput, O_CLOEXEC) != 0) {
        ::close(iInput);
        return false;
    }
    aiOutput[0] = aboveStdio(aiOutput[0]);
    aiOutput[1] = aboveStdio(aiOutput[1]);
    if (aiOutput[0] < 0 || aiOutput[1] < 0) {
        for (const int iFd : {iInput, aiOutput[0], aiOutput[1]}) {
            if (iFd >= 0)
                ::close(iFd);
        }
        return false;
    }

    std::vector<QByteArray> vecArguments;
    vecArguments.push_back(sProgram.toLocal8Bit());
    for (const QString& sArgument : lstArguments)
        vecArguments.push_back(sArgument.toLocal8Bit());
    std::vector<char*> vecArgv;
    for (QByteArray& baArgument : vecArguments)
        vecArgv.push_back(baArgument.data());
    vecArgv.push_back(nullptr);

    SpawnSetup setup;
    posix_spawn_file_actions_adddup2(&setup.actions, iInput, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&setup.actions, aiOutput[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&setup.actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // The child starts as from a shell: no signal blocked, a broken pipe ends it.
    sigset_t mask;
    sigemptyset(&mask);
    posix_spawnattr_setsigmask(&setup.attributes, &mask);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&setup.attributes, &defaults);
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const int iError =
        ::posix_spawnp(&pid, vecArgv.front(), &setup.actions, &setup.attributes, vecArgv.data(), environ);
    ::close(iInput);
    ::close(aiOutput[1]);
    if (iError != 0) {
        ::close(aiOutput[0]);
        return false;
    }
    m_iPid = pid;
    m_iOutput = aiOutput[0];
    ::fcntl(m_iOutput, F_SETFL, ::fcntl(m_iOutput, F_GETFL) | O_NONBLOCK);
    m_pNotifier = new QSocketNotifier(m_iOutput, QSocketNotifier::Read, this);
    connect(m_pNotifier, &QSocketNotifier::activated, this, &SpawnedProcess::readOutput);
    m_pReapTimer->start(kReapIntervalMs);
    return true;
}

bool SpawnedProcess::isRunning() const
{
    return m_iPid > 0;
}

void SpawnedProcess::readOutput()
{
    // Everything there is now; then nothing until the gap has passed, so a child that writes
    // line by line wakes this thread a few times per run, not once per line.
    if (!drainOutput()) {
        closeOutput();
        reap();
        if (m_iPid > 0)
            m_pReapTimer->start(kReadGapMs);
        return;
    }
    m_pNotifier->setEnabled(false);
    m_pGapTimer->start();
    if (m_baOutput.contains('\n'))
        emit linesReady();
}

bool SpawnedProcess::drainOutput()
{
    char acBuffer[16384];
    for (;;) {
        const ssize_t iRead = ::read(m_iOutput, acBuffer, sizeof acBuffer);
        if (iRead > 0)
            m_baOutput.append(acBuffer, int(iRead));
        else if (iRead == 0 || errno != EINTR)
            return iRead < 0 && errno == EAGAIN;
    }
}

void SpawnedProcess::closeOutput()
{
    m_pGapTimer->stop();
    delete m_pNotifier;
    m_pNotifier = nullptr;
    ::close(m_iOutput);
    m_iOutput = -1;
}

void SpawnedProcess::reap()
{
    const pid_t pid = ::waitpid(pid_t(m_iPid), nullptr, WNOHANG);
    if (pid == 0 || (pid < 0 && errno == EINTR))
        return;
    // Ended, or reaped by someone else (ECHILD): either way it is gone, and what it wrote
    // before its end is in the pipe now.
    m_iPid = -1;
    m_pReapTimer->stop();
    if (m_iOutput >= 0) {
        drainOutput();
        closeOutput();
    }
    m_bEnded = true;
    emit finished();
}
