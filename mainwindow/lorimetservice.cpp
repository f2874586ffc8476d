// The service tools opened from the window: keyboard tester and firmware file check.
#include "lorimet.h"

#include "firmwareloader.h"
#include "protocolconstants.h"
#include "protohandlerbase.h"
#include "tarncheck.h"
#include "userprompt.h"

void Lorimet::on_pbTest_clicked()
{
    ProtoHandlerBase* pHandler = currentHandler();
    if (!pHandler)
        return;
    // The keyboard sends its events to this port; the spin box brings an odd value into range.
    const int iPort = pHandler->m_mapValues.value(QLatin1String(Protocol::Key::RemotePort)).toInt();
    TarnCheck dialog(this, {}, iPort);
    dialog.exec();
}

void Lorimet::on_pbFirmwareUpdate_clicked()
{
    // A new dialog per click: it keeps its file only while it is open.
    FirmwareLoader dialog(this, m_pPrompt.get());
    dialog.exec();
}
