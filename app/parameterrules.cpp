#include "parameterrules.h"
