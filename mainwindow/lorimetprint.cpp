// Printing the window and the help window. Still to be written: the slots do nothing yet.
#include "lorimet.h"

void Lorimet::on_actionPrint_triggered() {}
void Lorimet::on_actionHelp_triggered() {}
