// The service tools opened from the window: keyboard tester and firmware file check. Still to be written: the slots do
// nothing yet.
#include "lorimet.h"

void Lorimet::on_pbTest_clicked() {}
void Lorimet::on_pbFirmwareUpdate_clicked() {}
