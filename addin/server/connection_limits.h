// The bounds of the add-in server's connections (see connection.h), apart
// from the networking headers so that tests and benchmarks can name them.
#ifndef BLANKO_ADDIN_SERVER_CONNECTION_LIMITS_H_
#define BLANKO_ADDIN_SERVER_CONNECTION_LIMITS_H_

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace addin_server {

// The handshake and the whole request must arrive within this time.
inline constexpr std::chrono::seconds kRequestDeadline{5};
// The answer must be taken by the client within this time.
inline constexpr std::chrono::seconds kWriteDeadline{10};
// After a refusal, what the client still sends is dropped for at most this
// long and this many bytes.
inline constexpr std::chrono::seconds kDrainTime{5};
inline constexpr uint64_t kDrainBytes = 32u << 20;
// The header block: bytes in all and lines.
inline constexpr size_t kHeaderBytes = 8192;
inline constexpr size_t kMaxHeaders = 64;
// Connections open at once.
inline constexpr size_t kMaxConnections = 32;

}  // namespace addin_server

#endif  // BLANKO_ADDIN_SERVER_CONNECTION_LIMITS_H_
