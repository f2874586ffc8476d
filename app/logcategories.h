#pragma once

#include <QLoggingCategory>

// Debug lines of the three layers; tests switch them off through QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcProtocol)
Q_DECLARE_LOGGING_CATEGORY(lcWindow)
