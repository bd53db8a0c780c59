// blanko-server-bench: the add-in server under misbehaving clients.
//
// The server runs in a child process on a free port with a data folder of
// its own, so its resident size is its own. First a baseline: the median time of one /api/health request with
// nothing else going on. Then each misbehaving client of
// addin/server/test_client.h runs for a while (12 s; 2 s with --quick) while
// a normal client asks /api/health once a second. For each it prints the
// slowest of those answers and its ratio to the baseline, the resident size
// the server process gained, and for the endless chunked body the most bytes the
// server took from one connection's socket. The server has the desktop's usual
// limit of 1,024 open files; the last client holds 2,000 connections. Then
// 2,000 silent connections that reconnect as soon as they are closed, with a
// health request every 100 ms: how many are answered within 2 s. The
// whole run's resident size is taken three seconds after the last client.
//
// --serve SECONDS only starts the server and prints its port, for trying it
// with curl by hand.
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "addin/server/addin_server.h"
#include "addin/server/connection_limits.h"
#include "addin/server/router.h"
#include "addin/server/test_client.h"
#include "bench/measure.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace client = addin_server::test_client;

using client::free_port;

// Milliseconds for one health request over a new connection; a failed
// request counts as a very long one.
double health_ms(uint16_t port) {
  const auto begun = Clock::now();
  client::TlsClient c(port);
  c.send("GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n");
  const int status = client::status_of(c.read_all());
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
  return status == 200 ? ms : 1e9;
}

}  // namespace

// The resident size of process `pid` in KiB (0 when unknown).
uint64_t resident_kib(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (f == nullptr) return 0;
  char line[256];
  uint64_t kib = 0;
  while (std::fgets(line, sizeof line, f) != nullptr) {
    if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtoull(line + 6, nullptr, 10);
  }
  std::fclose(f);
  return kib;
}

// Runs the server until killed; the port is taken before the fork.
[[noreturn]] void run_server(uint16_t port) {
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlive the benchmark
  // The desktop's usual limit of open files.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::min<rlim_t>(1024, files.rlim_max);
  ::setrlimit(RLIMIT_NOFILE, &files);
  addin_server::start_on_port(port);
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

double mib(uint64_t after_kib, uint64_t before_kib) {
  return (static_cast<double>(after_kib) - static_cast<double>(before_kib)) / 1024;
}

constexpr int kFlood = 2000;

int main(int argc, char** argv) {
  ::signal(SIGPIPE, SIG_IGN);
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const bool serve = argc > 2 && std::strcmp(argv[1], "--serve") == 0;

  // Room for the flood of connections on this side.
  rlimit files{};
  ::getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = std::min<rlim_t>(files.rlim_max, kFlood + 256);
  ::setrlimit(RLIMIT_NOFILE, &files);

  char folder[] = "/tmp/blanko-server-bench-XXXXXX";
  if (::mkdtemp(folder) == nullptr) return 1;
  ::setenv("APPDATA", folder, 1);
  const uint16_t port = free_port();
  const pid_t server = ::fork();
  if (server < 0) return 1;
  if (server == 0) run_server(port);
  auto finish = [&](int code) {
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    std::filesystem::remove_all(folder);
    return code;
  };
  bool up = false;
  for (int i = 0; i < 500 && !up; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    up = health_ms(port) < 1e9;
  }
  if (!up) {
    std::fprintf(stderr, "server did not start (see %s/Blanko/addin.log)\n", folder);
    return finish(1);
  }
  if (serve) {
    std::printf("https://localhost:%u/ for %s s\n", port, argv[2]);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(std::atoi(argv[2])));
    return finish(0);
  }

  std::vector<double> base;
  for (int i = 0; i < 20; ++i) base.push_back(health_ms(port));
  const double baseline = bench::median(base);
  std::printf("server under misbehaving clients (%s)\n", quick ? "quick" : "12 s each");
  std::printf("baseline: /api/health answered in %.1f ms (median of 20)\n", baseline);

  std::atomic<uint64_t> chunked_consumed{0};
  struct Case {
    const char* name;
    int copies;
    std::function<void(const std::atomic<bool>&)> run;
  } cases[] = {
      {"trickled 65,536-byte body", 1, [&](const std::atomic<bool>& stop) { client::trickle_body(port, stop); }},
      {"eight slow header senders", 8, [&](const std::atomic<bool>& stop) { client::slow_headers(port, stop); }},
      {"endless chunked body", 1,
       [&](const std::atomic<bool>& stop) { client::endless_chunked(port, stop, &chunked_consumed, server); }},
      {"100,000-line header", 1, [&](const std::atomic<bool>& stop) { client::huge_header(port, stop); }},
      {"forty silent connections", 1,
       [&](const std::atomic<bool>& stop) {
         std::vector<int> silent;
         for (int i = 0; i < 40; ++i) silent.push_back(client::connect_to(port));
         while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         for (int fd : silent) ::close(fd);
       }},
      {"2,000 silent connections", 1,
       [&](const std::atomic<bool>& stop) {
         std::vector<int> silent;
         for (int i = 0; i < kFlood && !stop; ++i) silent.push_back(client::connect_to(port));
         while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(20));
         for (int fd : silent) ::close(fd);
       }},
  };
  const uint64_t start_kib = resident_kib(server);
  const int seconds = quick ? 2 : 12;
  for (const Case& c : cases) {
    const uint64_t before_kib = resident_kib(server);
    std::atomic<bool> stop{false};
    std::vector<std::thread> hostile;
    for (int i = 0; i < c.copies; ++i) hostile.emplace_back(c.run, std::cref(stop));
    double slowest = 0;
    int answered = 0;
    for (int s = 0; s < seconds; ++s) {
      const auto tick = Clock::now();
      const double ms = health_ms(port);
      slowest = std::max(slowest, ms);
      answered += ms < 1e9;
      std::this_thread::sleep_until(tick + std::chrono::seconds(1));
    }
    stop = true;
    for (std::thread& t : hostile) t.join();
    std::printf("%-28s health %d/%d answered, slowest %.1f ms (%.1fx baseline), server resident %+.1f MiB\n",
                c.name, answered, seconds, slowest, slowest / baseline, mib(resident_kib(server), before_kib));
  }
  {
    // Silent connections that come back the moment they are closed, so the
    // server must close one for every client it takes in: a health request
    // every 100 ms, each given 2 s.
    std::atomic<bool> stop{false};
    std::atomic<uint64_t> reopened{0};
    std::thread flood([&] { client::reconnecting_silent(port, kFlood, stop, &reopened); });
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the flood under way
    int asked = 0, quick_enough = 0;
    double slowest = 0;
    const auto until = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < until) {
      const auto begun = Clock::now();
      client::TlsClient c(port, 2);
      c.send("GET /api/health HTTP/1.1\r\nHost: localhost\r\n\r\n");
      const bool answered = client::status_of(c.read_all()) == 200;
      const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begun).count();
      ++asked;
      if (answered && ms <= 2000) ++quick_enough;
      slowest = std::max(slowest, answered ? ms : 1e9);
      std::this_thread::sleep_until(begun + std::chrono::milliseconds(100));
    }
    stop = true;
    flood.join();
    std::printf("2,000 reconnecting silent connections (%lu reopened): health %d/%d answered within 2 s "
                "(%.0f %%), slowest %s\n",
                static_cast<unsigned long>(reopened.load()), quick_enough, asked,
                100.0 * quick_enough / std::max(asked, 1),
                slowest >= 1e9 ? "unanswered" : (std::to_string(static_cast<int>(slowest)) + " ms").c_str());
  }
  std::printf("endless chunked body: at most %lu bytes taken from one connection's socket "
              "(decrypted at most %zu, the rest dropped up to %lu)\n",
              static_cast<unsigned long>(chunked_consumed.load()), addin_server::kMaxBody,
              static_cast<unsigned long>(addin_server::kDrainBytes));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  std::printf("whole run: server resident %+.1f MiB (%.1f MiB now)\n", mib(resident_kib(server), start_kib),
              static_cast<double>(resident_kib(server)) / 1024);
  return finish(0);
}
