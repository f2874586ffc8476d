#pragma once

#include <QtGlobal>

// Fixed by the devices' firmware.
namespace Protocol {
constexpr quint16 kPort = 9000;
// Kept free for the devices' internal use; no device may be given it.
constexpr quint16 kReservedPort = 9004;
constexpr char kBroadcastAddress[] = "255.255.255.255";
// Every device answers here out of the box; no device may keep it once configured.
constexpr char kDefaultAddress[] = "192.168.0.199";
// An optional address of zeros switches its function off.
constexpr char kNoAddress[] = "0.0.0.0";

// Request texts, sent as Latin-1 without a terminating zero.
constexpr char kIdentificationRequest[] = "(ID:?)";
constexpr char kIdentificationRequestBroadcast[] = "(CB)(ID:?)";
constexpr char kIdentificationRequestUnicast[] = "(CU)(ID:?)";
constexpr char kConfigRequest[] = "(CF:?)";

// Reply markers and payload starts.
constexpr char kMarkerBroadcast[] = "(CB)";
constexpr char kMarkerUnicast[] = "(CU)";
constexpr char kMarkerHwAddress[] = "(CD:";
constexpr int kMarkerLength = 4;
// "(CD:" + 12 characters of hardware address + ")"
constexpr int kMarkerHwAddressLength = 17;
constexpr char kIdentificationStart[] = "(ID:";
constexpr char kConfigStart[] = "(CF:";
constexpr char kAckOk[] = "(ok)";
constexpr char kAckErr[] = "(err)";

// Configuration datagram: common block, byte offsets from the start of "(CF:".
namespace Offset {
constexpr int Description = 20;
constexpr int MacAddress = 44;
constexpr int Gateway = 50;
constexpr int SubnetMask = 54;
constexpr int LocalIp = 58;
constexpr int RemoteIp = 62;
constexpr int LocalPort = 66;
constexpr int RemotePort = 68;
constexpr int ReadOnly = 81;
// Three characters of firmware version.
constexpr int Firmware = 11;
} // namespace Offset

constexpr int kFirmwareLength = 3;

constexpr int kDescriptionLength = 24;
// Widths of the configuration's fields: an IPv4 address, a 16-bit number (low byte first), a hardware address.
constexpr int kIpLength = 4;
constexpr int kNumberLength = 2;
constexpr int kMacLength = 6;
// Two checksum bytes and the final byte close every configuration datagram.
constexpr int kTrailerLength = 3;

// Parameter keys; the two-digit prefix orders the parameter table.
namespace Key {
constexpr char Description[] = "00_DESCRIPTION";
constexpr char LocalIp[] = "01_LOCAL_IP";
constexpr char LocalPort[] = "02_LOCAL_PORT";
constexpr char Gateway[] = "03_GATEWAY";
constexpr char SubnetMask[] = "04_SUBNET_MASK";
constexpr char RemoteIp[] = "05_REMOTE_IP";
constexpr char RemotePort[] = "06_REMOTE_PORT";
constexpr char ReadOnly[] = "07_READ_ONLY";
constexpr char MacAddress[] = "99_MAC_ADDRESS";
constexpr char RedundancyIpIo[] = "20_REDUNDANCY_IP";
constexpr char Module1[] = "21_MODULE_1";
constexpr char Module2[] = "22_MODULE_2";
constexpr char Module3[] = "23_MODULE_3";
constexpr char Module4[] = "24_MODULE_4";
constexpr char SerialProtocol[] = "21_PROTOCOL";
constexpr char UartBaudrate[] = "22_UART_BAUDRATE";
constexpr char UartParameter[] = "23_UART_PARAMETER";
constexpr char RedundancyIp[] = "24_REDUNDANCY_IP";
constexpr char DeviceAddress[] = "25_DEVICE_ADDRESS";
constexpr char AlarmIndication[] = "26_ALARM_INDICATION";
constexpr char JoystickMode[] = "27_JOYSTICK_MODE";
} // namespace Key

// Identification entries of a handler.
namespace InfoKey {
constexpr char DeviceType[] = "00_DEVICE_TYPE";
constexpr char LocalIp[] = "01_LOCAL_IP";
constexpr char HwVersion[] = "02_HW_VERSION";
constexpr char SwVersion[] = "03_SW_VERSION";
constexpr char Description[] = "04_DESCRIPTION";
constexpr char HwAddress[] = "04_HW_ADDRESS";
} // namespace InfoKey

// Type codes: decide decoding, display and editing of a parameter.
namespace Type {
constexpr int None = 0;
constexpr int Ip = 1;
constexpr int IpOptional = 2;
constexpr int Number = 3;
constexpr int Mac = 4;
constexpr int Text = 5;
constexpr int Uart = 129;
constexpr int DeviceAddress = 130;
constexpr int GatewayProtocol = 131;
constexpr int GatewayBaud6 = 132;
constexpr int GatewayBaud7 = 133;
constexpr int MerlinBaud = 134;
constexpr int MerlinProtocol = 135;
constexpr int MerlinJoystick = 136;
constexpr int MerlinAlarm = 137;
constexpr int KestrelJoystick = 138;
constexpr int KestrelAlarm = 139;
constexpr int Fixed = 255;
constexpr int FirstOptionType = 128;
} // namespace Type
} // namespace Protocol
