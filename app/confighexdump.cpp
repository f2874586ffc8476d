#include "confighexdump.h"
