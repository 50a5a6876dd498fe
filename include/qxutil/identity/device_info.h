#pragma once

#include <string>
#include <vector>

#include "qxutil/base/export.h"
#include "qxutil/identity/mac_info.h"

namespace rav {

/// Describes the machine. Any thread may ask; what the system cannot tell comes back empty.
///
/// Unless a query says otherwise, its first answer that is not empty is kept for the life of the
/// process, so later changes to the machine go unseen. Peers store these texts to recognise a
/// machine by, which is why their forms never change.
class QX_API GetDevInfoInterface {
 public:
  /// The answers of their namesakes in MasterHardDiskSerial.
  static void GetAllMAC(std::vector<MAC_INFO>& list);
  static void GetAllPhysicalMAC(std::vector<MAC_INFO>& list);
  static std::string GetFirstActiveMAC();
  static std::string GetFristEthernetMAC();

  /// Both give the system disk's serial number, from MasterHardDiskSerial::GetSerialNo().
  static std::string GetHD();
  static std::string GetIMEI();

  /// The processor's feature flags and then its signature (EDX and EAX of CPUID leaf 1) as 16
  /// upper-case hexadecimal digits. All processors of one model give the same.
  static std::string GetCPU();

  /// Describes the adapter of the cheapest default IPv4 route, afresh each time. Its address is
  /// appended to `info.ips` and the other fields are replaced, the description in the system's ANSI
  /// code page. Changes nothing if there is no such route.
  static void GetCurUseIngLIP(MAC_INFO& info);

  /// The first, or all, of the IPv4 addresses that the host's own name resolves to.
  static std::string GetLIP();
  static std::vector<std::string> getLocalHosts();

  /// The Windows version, such as "6.2.9200". Windows admits to nothing later than that unless the
  /// program's manifest names it.
  static std::string GetOSV();

  /// The product name in code page 936 without its spaces, or "UnkownOS", and then "X86", "X64" or
  /// "Xxx" for the architecture: "Windows10ProX64". Read afresh each time.
  static std::string GetOSVEx();

  /// The computer's NetBIOS name.
  static std::string GetPCN();

  /// The system volume's serial number: "1234-ABCD" or "0001-2345", but "ABC" below 0x10000.
  static std::string GetVOL();

  /// Reads a text property of WMI's Win32_ComputerSystem, afresh each time; name and value are
  /// UTF-8. The thread must have initialised COM. Returns 1, and logs the step, if WMI cannot be
  /// asked. Otherwise returns 0, leaving `value` alone if the property is missing or is no text.
  static int WmiQuery(const std::string& property, std::string& value);
};

}  // namespace rav
