/*
 * Stands in for an ordinary file icon and passes the work on to one. Drawing, size queries and
 * additions go through loaded(), which builds the real QIcon on the first call and keeps it; key()
 * and clone() do not trigger loading.
 */
#include "deferrediconengine.h"

#include <QPainter>

QIcon DeferredIconEngine::icon(const QString& sPath)
{
    // The QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new DeferredIconEngine(sPath));
}

DeferredIconEngine::DeferredIconEngine(const QString& sPath) : m_sPath(sPath) {}

QIcon& DeferredIconEngine::loaded() const
{
    // The flag records the attempt, not its success, so a missing file does not cause a new QIcon
    // at every draw.
    if (!m_bLoaded) {
        m_icon = QIcon(m_sPath);
        m_bLoaded = true;
    }
    return m_icon;
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    loaded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().actualSize(size, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return loaded().pixmap(size, mode, state);
}

void DeferredIconEngine::addPixmap(const QPixmap& pixmap, QIcon::Mode mode, QIcon::State state)
{
    // Loading comes first, so the addition joins the file's image instead of being replaced by a
    // later load.
    loaded().addPixmap(pixmap, mode, state);
}

void DeferredIconEngine::addFile(const QString& sFileName, const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    loaded().addFile(sFileName, size, mode, state);
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine* DeferredIconEngine::clone() const
{
    // A clone is made only to be changed: it takes its own copy, so the original stays as it is.
    auto* pClone = new DeferredIconEngine(m_sPath);
    // Copying a QIcon shares its data, and a clone taken before loading remains deferred.
    pClone->m_icon = m_icon;
    pClone->m_bLoaded = m_bLoaded;
    return pClone;
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state) const
{
    return loaded().availableSizes(mode, state);
}
