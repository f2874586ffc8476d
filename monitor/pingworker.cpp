#include "pingworker.h"

PingWorker::PingWorker(QObject* parent) : QObject(parent) {}

void PingWorker::stop()
{
    m_bStop = true;
}

void PingWorker::resetDevice(const QString&) {}
