/*
 * Defines the header's three categories, each under the name that filter rules match.
 */
#include "logcategories.h"

Q_LOGGING_CATEGORY(lcCore, "lorimet.core")
Q_LOGGING_CATEGORY(lcProtocol, "lorimet.protocol")
Q_LOGGING_CATEGORY(lcWindow, "lorimet.window")
