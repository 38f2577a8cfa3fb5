// Toolkit-free platform models: console addresses, serial settings, numbers
// read from replies, and the folder a program writes into.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/console_address.h"
#include "platform/ui/number_text.h"
#include "platform/ui/numbers.h"
#include "platform/ui/serial_port.h"
#include "platform/ui/writable_folder.h"
#include "tests/support/test_services.h"

namespace gw20::ui {
namespace {

namespace fs = std::filesystem;

// Each form parsed whole; a server also as a note names it.
TEST(ConsoleAddress, EveryForm_ParsedAsWritten) {
  const auto server = [](AddressKind kind, const char* text, const char* host, int port) {
    return ConsoleAddress{kind, text, 0, "", host, port};
  };
  const std::vector<std::tuple<std::string, ConsoleAddress, std::string>> forms{
      {"com16", {AddressKind::ComPort, "com16", 16, "", "", 0}, ""},
      {"/dev/ttyUSB0", {AddressKind::Device, "/dev/ttyUSB0", 0, "/dev/ttyUSB0", "", 0}, ""},
      // Not a COM number, not a scheme: a file of that name.
      {"COMx", {AddressKind::Device, "COMx", 0, "COMx", "", 0}, ""},
      {"tcp://10.0.0.7:4001", server(AddressKind::Tcp, "tcp://10.0.0.7:4001", "10.0.0.7", 4001),
       "10.0.0.7:4001"},
      {"RFC2217://[::1]:65535", server(AddressKind::Rfc2217, "RFC2217://[::1]:65535", "::1", 65535),
       "[::1]:65535"},
      {"tcp://gateway-3.plant_a.local:1",
       server(AddressKind::Tcp, "tcp://gateway-3.plant_a.local:1", "gateway-3.plant_a.local", 1), ""},
  };
  for (const auto& [text, address, hostAndPort] : forms) {
    const auto parsed = ParseConsoleAddress(text).address;
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, address) << text;
    EXPECT_TRUE(hostAndPort.empty() || parsed->HostAndPort() == hostAndPort) << parsed->HostAndPort();
  }
}

TEST(ConsoleAddress, BadText_RefusedSayingWhy) {
  const std::vector<std::pair<std::string, std::string>> refused{
      {"", "no port given"},
      {"COM0", "COM ports are COM1 to COM16"},
      {"COM17", "COM ports are COM1 to COM16"},
      {"tcp://user:secret@10.0.0.7:4001", "no user name or password"},
      {"rfc2217://user@10.0.0.7:4001", "no user name or password"},
      {"telnet://10.0.0.7:23", "not an address"},
      {"tcp://10.0.0.7", "the port is missing"},
      {"tcp://:4001", "the host is missing"},
      {"tcp://10.0.0.7:0", "1 to 65535"},
      {"tcp://10.0.0.7:65536", "1 to 65535"},
      {"tcp://10.0.0.7:+4001", "1 to 65535"},
      {"tcp://10.0.0.7:4001/x", "nothing follows it"},
      {"tcp://::1:4001", "IPv6 address in brackets"},
      {"tcp://[::1:4001", "closing bracket"},
      {"tcp://[host]:4001", "only an IPv6 address"},
      {"tcp://bad host:4001", "the host is a name"},
  };
  for (const auto& [text, why] : refused) {
    const AddressParse parsed = ParseConsoleAddress(text);
    EXPECT_FALSE(parsed.address) << text;
    EXPECT_NE(parsed.problem.find(why), std::string::npos) << text << " -> " << parsed.problem;
    // The problem names the text, so the operator sees which; never a password.
    EXPECT_TRUE(text.find('@') != std::string::npos || parsed.problem.starts_with(text)) << parsed.problem;
  }
  EXPECT_EQ(ParseConsoleAddress("tcp://user:secret@10.0.0.7:4001").problem,
            "tcp://...@10.0.0.7:4001: an address carries no user name or password: give HOST:PORT only");
}

TEST(ConsoleAddress, ComName_LeadsWhereItsVariableSays) {
  const VariableLookup lookup = [](const std::string& name) -> std::optional<std::string> {
    if (name == "GW20_COM3") return "rfc2217://10.0.0.7:4001";
    if (name == "GW20_COM4") return "COM5";
    if (name == "GW20_COM5") return "tcp://10.0.0.7";
    if (name == "GW20_COM6") return "";
    return std::nullopt;
  };
  const ConsoleRoute server = RouteOf(ComPortAddress(3), lookup);
  EXPECT_EQ(server.named.text + " " + server.target.HostAndPort(), "COM3 10.0.0.7:4001");
  EXPECT_EQ(server.target.kind, AddressKind::Rfc2217);
  EXPECT_EQ(RouteOf(ComPortAddress(1), lookup).target.device, "/dev/ttyS0");
  EXPECT_EQ(RouteOf(ComPortAddress(6), lookup).target.device, "/dev/ttyS5");  // empty counts as unset
  EXPECT_EQ(RouteOf(ComPortAddress(4), lookup).problem,
            "GW20_COM4=COM5: name a device or a server there, not a COM port");
  EXPECT_EQ(
      RouteOf(ComPortAddress(5), lookup).problem.rfind("GW20_COM5=tcp://10.0.0.7: the port is missing", 0),
      0u);
  // Any other address leads to itself, whatever the environment holds.
  const ConsoleAddress device = *ParseConsoleAddress("/dev/ttyUSB1").address;
  EXPECT_EQ(RouteOf(device, lookup).target, device);
}

TEST(SerialSettings, ParsedFromTheirTextAndWrittenBack) {
  EXPECT_EQ(ParseSerialSettings("115200,n,8,1"), SerialSettings{});
  EXPECT_EQ(ParseSerialSettings(" 9600 ,E, 7 ,1.5"),
            (SerialSettings{9600, Parity::Even, 7, StopBits::OneAndHalf}));
  EXPECT_EQ(ParseSerialSettings("300,s,5,2"), (SerialSettings{300, Parity::Space, 5, StopBits::Two}));
  EXPECT_EQ(SerialSettingsText({19200, Parity::Mark, 6, StopBits::OneAndHalf}), "19200,m,6,1.5");
  EXPECT_EQ(SerialSettingsText(*ParseSerialSettings("57600,O,8,2")), "57600,o,8,2");

  for (const char* text :
       {"", "115200", "115200,n,8", "115200,n,8,1,", "115200,n,8,1,x", ",n,8,1", "0,n,8,1", "-9600,n,8,1",
        "96OO,n,8,1", "115200,x,8,1", "115200,no,8,1", "115200,,8,1", "115200,n,4,1", "115200,n,9,1",
        "115200,n,8,0", "115200,n,8,3", "115200,n,8,1.0"}) {
    EXPECT_EQ(ParseSerialSettings(text), std::nullopt) << text;
  }
}

// Exponents, hexadecimal, empty and wordy texts, and rounding 12.5 to 12 are
// HostileInput's; here the console's replies and the EEPROM's largest word,
// a sign alone being no number. D2 once negated the smallest 64-bit number
// (the one fault fuzzing found).
TEST(Numbers, LeadingDecimalOfAReplyElseZero_AndD2KeepsTheSmallestNumber) {
  for (const auto& [text, number] : std::vector<std::pair<std::string, double>>{
           {"  -12.5abc", -12.5}, {"\t\r\n7\r\n-->", 7}, {"4294967295", 4294967295.0}, {"-", 0}}) {
    EXPECT_EQ(LeadingNumber(text), number) << text;
  }
  EXPECT_EQ(D2(std::numeric_limits<long long>::min()), "-9223372036854775808");
}

TEST(WritableFolderOr, OwnFolderWhenWritableElseTheWorkingOne) {
  testing::ScratchFolder scratch("folder");
  const fs::path own = scratch.Path() / "bin";
  const fs::path working = scratch.Path() / "work";
  for (const auto& folder : {own, working}) fs::create_directories(folder);
  EXPECT_EQ(WritableFolderOr(own, working), own);
  // A folder that is not there, or is a file, takes nothing.
  EXPECT_EQ(WritableFolderOr(scratch.Path() / "gone", working), working);
  std::ofstream(scratch.Path() / "file") << "x";
  EXPECT_EQ(WritableFolderOr(scratch.Path() / "file", working), working);
  // An installed program's folder takes nothing, even from root, who may write there.
  for (const char* system : {"/usr/bin", "/usr/local/bin", "/opt/gw20/bin", "/bin", "/usr/bin/../sbin"}) {
    EXPECT_TRUE(IsSystemFolder(system)) << system;
    EXPECT_EQ(WritableFolderOr(system, working), working) << system;
  }
  EXPECT_FALSE(IsSystemFolder(own));
  EXPECT_FALSE(IsSystemFolder("/usrlocal/bin"));

  // A read-only folder, as an installed program's. Permissions do not bind
  // the superuser: as root the decision is taken as nobody.
  constexpr uid_t kNobody = 65534;
  fs::permissions(own, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(2);
    _exit(WritableFolderOr(own, working) == working ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "exit " << WEXITSTATUS(status);
}

}  // namespace
}  // namespace gw20::ui
