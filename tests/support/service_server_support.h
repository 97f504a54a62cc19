#pragma once

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace game::testing {

/// A loopback port nothing listens on now: bound by the kernel's choice, then released.
inline int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ADD_FAILURE() << "no free port to bind";
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

/// The service server binary of the build, started as a developer would with
/// its database in DATADIR, its operator files those of the repository unless
/// told otherwise. With PORT 0 the server picks a free port at its first
/// start (read from its "listening on" line), so parallel tests never race
/// for one; a test that needs the port before the server is up passes
/// FreePort(). Start again after Stop or Kill keeps the same port and
/// database, as a server coming back does.
class ServiceServerProcess {
 public:
  explicit ServiceServerProcess(std::filesystem::path dataDir, int port = 0)
      : dataDir_(std::move(dataDir)), port_(port) {}

  /// Starts the server and waits until it listens; false when it did not.
  bool Start(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {
        "--port",     std::to_string(port_), "--db",          (dataDir_ / "service.sqlite").string(), "--audience",
        audienceFile, "--remote-config",     remoteConfigFile};
    args.insert(args.end(), extra.begin(), extra.end());
    output_ = dataDir_ / ("server-" + std::to_string(++starts_) + ".log");
    program_ = std::make_unique<Program>(SERVICE_SERVER_EXE_PATH, args, output_);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      const std::string output = program_->Output();
      if (const std::size_t line = output.find("listening on http://127.0.0.1:"); line != std::string::npos) {
        port_ = std::stoi(output.substr(line + std::string("listening on http://127.0.0.1:").size()));
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "the service server did not start:\n" << program_->Output();
    return false;
  }
  /// SIGTERM, then its exit code (-1 when it had to be killed after 5 s).
  int Stop() {
    if (!program_) return -1;
    kill(program_->pid(), SIGTERM);
    const int code = program_->Wait(5);
    return code;
  }
  void Kill() {
    if (!program_) return;
    kill(program_->pid(), SIGKILL);
    program_->Wait(5);
  }
  std::string Output() const { return program_ ? program_->Output() : std::string(); }

  int port() const { return port_; }
  std::string Address() const { return "http://127.0.0.1:" + std::to_string(port_); }
  /// GET of PATH answered as JSON (null on failure).
  nlohmann::json GetJson(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    const auto answer = client.Get(path.c_str());
    if (!answer || answer->status != 200) return nullptr;
    return nlohmann::json::parse(answer->body, nullptr, false);
  }
  /// The server's counts: players, registrations, events, duplicates.
  nlohmann::json Stats() const { return GetJson("/v1/stats"); }

  std::string audienceFile = std::string(SERVICE_SERVER_DIR) + "/audience.json";
  std::string remoteConfigFile = std::string(SERVICE_SERVER_DIR) + "/remote_config.json";

 private:
  std::filesystem::path dataDir_;
  int port_;
  int starts_ = 0;
  std::filesystem::path output_;
  std::unique_ptr<Program> program_;
};

}  // namespace game::testing
