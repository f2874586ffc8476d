/*
 * Maps the end of a device session onto the result a command reports, and puts that result into
 * words. takeOutcome copies the session's outcome, through fromOutcome, and its message, so it
 * belongs after the session has ended; called while the outcome is still Pending, it stores
 * Pending. The words for shared states come from DeviceSession, so a session and a target name
 * them alike.
 */
#include "fleettarget.h"

#include "protohandlerbase.h"

QString FleetTarget::resultName(Result result)
{
    switch (result) {
    case Result::Pending:
        return DeviceSession::outcomeText(DeviceSession::Outcome::Pending);
    case Result::Done:
        return DeviceSession::outcomeText(DeviceSession::Outcome::Done);
    case Result::DoneAckLost:
        return DeviceSession::outcomeText(DeviceSession::Outcome::DoneAckLost);
    // The one result without a session outcome: fromOutcome never returns it, so it has to be set
    // in m_result directly.
    case Result::WouldChange:
        return QStringLiteral("would change");
    case Result::Unchanged:
        return DeviceSession::outcomeText(DeviceSession::Outcome::Unchanged);
    case Result::Refused:
        return DeviceSession::outcomeText(DeviceSession::Outcome::Refused);
    case Result::NoAnswer:
        return DeviceSession::outcomeText(DeviceSession::Outcome::NoAnswer);
    case Result::Failed:
        return DeviceSession::outcomeText(DeviceSession::Outcome::Failed);
    }
    return QString();
}

FleetTarget::Result FleetTarget::fromOutcome(DeviceSession::Outcome outcome)
{
    switch (outcome) {
    case DeviceSession::Outcome::Pending:
        return Result::Pending;
    case DeviceSession::Outcome::Done:
        return Result::Done;
    case DeviceSession::Outcome::DoneAckLost:
        return Result::DoneAckLost;
    case DeviceSession::Outcome::Unchanged:
        return Result::Unchanged;
    case DeviceSession::Outcome::Refused:
        return Result::Refused;
    case DeviceSession::Outcome::NoAnswer:
        return Result::NoAnswer;
    case DeviceSession::Outcome::Failed:
        return Result::Failed;
    }
    // A value outside the cases counts as a failure, so isSuccess can't take it for a good end.
    return Result::Failed;
}

void FleetTarget::takeOutcome()
{
    m_result = fromOutcome(m_pSession->outcome());
    m_sDetail = m_pSession->message();
}

QString FleetTarget::type() const
{
    // The handler may be null; the type is then an empty text.
    const ProtoHandlerBase* pHandler = m_pSession->handler();
    return pHandler ? pHandler->m_sTypeText : QString();
}
