#include "platform/ui/console_address.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gw20::ui {
namespace {

TEST(ConsoleAddress, EveryForm_ParsedAsWritten) {
  const auto com = ParseConsoleAddress("com16").address;
  ASSERT_TRUE(com);
  EXPECT_EQ(com->kind, AddressKind::ComPort);
  EXPECT_EQ(com->comNumber, 16);
  EXPECT_EQ(com->text, "com16");

  const auto device = ParseConsoleAddress("/dev/ttyUSB0").address;
  ASSERT_TRUE(device);
  EXPECT_EQ(device->kind, AddressKind::Device);
  EXPECT_EQ(device->device, "/dev/ttyUSB0");
  // Not a COM number, not a scheme: a file of that name.
  EXPECT_EQ(ParseConsoleAddress("COMx").address->kind, AddressKind::Device);

  const auto tcp = ParseConsoleAddress("tcp://10.0.0.7:4001").address;
  ASSERT_TRUE(tcp);
  EXPECT_EQ(tcp->kind, AddressKind::Tcp);
  EXPECT_EQ(tcp->host, "10.0.0.7");
  EXPECT_EQ(tcp->port, 4001);
  EXPECT_EQ(tcp->HostAndPort(), "10.0.0.7:4001");

  const auto v6 = ParseConsoleAddress("RFC2217://[::1]:65535").address;
  ASSERT_TRUE(v6);
  EXPECT_EQ(v6->kind, AddressKind::Rfc2217);
  EXPECT_EQ(v6->host, "::1");
  EXPECT_EQ(v6->HostAndPort(), "[::1]:65535");
  EXPECT_EQ(ParseConsoleAddress("tcp://gateway-3.plant_a.local:1").address->host, "gateway-3.plant_a.local");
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
    if (text.find('@') == std::string::npos) {
      EXPECT_EQ(parsed.problem.rfind(text, 0), 0u) << parsed.problem;
    }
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
  EXPECT_EQ(server.named.text, "COM3");
  EXPECT_EQ(server.target.kind, AddressKind::Rfc2217);
  EXPECT_EQ(server.target.HostAndPort(), "10.0.0.7:4001");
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

}  // namespace
}  // namespace gw20::ui
