#pragma once

#include <QtGlobal>

// Fixed by the devices' firmware.
namespace Protocol {
constexpr quint16 kPort = 9000;
constexpr char kBroadcastAddress[] = "255.255.255.255";
} // namespace Protocol
