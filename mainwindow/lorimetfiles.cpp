// Configuration files: export and import. Still to be written: the slots do nothing yet.
#include "lorimet.h"

void Lorimet::on_pbLoad_clicked() {}
void Lorimet::on_pbSave_clicked() {}
