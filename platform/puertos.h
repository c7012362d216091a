// Serial ports keep the names the desks were configured with on Windows ("COM1", "COM3"); this turns such a
// name into the Linux device to open.
//
// The group [Puertos] of the settings file "KVO/Ketrova2026.conf" (the INI file that also names the
// installation folder) maps a port name, written in capitals, to a device:
//
//     [Puertos]
//     COM1=/dev/ttyUSB0
//     COM3=/dev/serial/by-id/usb-Prolific_PL2303-if00-port0
//
// The user's configuration folder is read first (~/.config unless XDG_CONFIG_HOME says otherwise), then the
// system folders (/etc/xdg unless XDG_CONFIG_DIRS says otherwise); the first file with the key wins.
// Without a key, "COMn" is the n-th built-in serial port: COM1 -> /dev/ttyS0, COM3 -> /dev/ttyS2.
#pragma once

#include <QString>

namespace kv {

// The device for a port name; case and surrounding spaces of the name do not matter ("com3 " is COM3).
// Empty when the settings do not map the name and it is not "COM" followed by a number from 1 up.
QString dispositivo_puerto(const QString& puerto);

}  // namespace kv
