// Configuration transfer, acknowledgement and reconnection. Still to be written: the slots do nothing yet.
#include "lorimet.h"

void Lorimet::on_pbSubmitChanges_clicked() {}
void Lorimet::on_writeConfig(bool) {}
void Lorimet::on_ReconnectRefresh() {}
void Lorimet::on_SendAckTimeout() {}
void Lorimet::confirmTransfer() {}
