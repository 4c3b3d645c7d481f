#pragma once
// The serial EEPROMs of Bandai's cartridges, driven bit by bit through a clock and a data line:
// the 128-byte 24C01 (7-bit address and the read/write bit in one byte after a start, one byte
// moved, least significant bit first) and the 256-byte 24C02 (device select, address, then
// sequential bytes, most significant bit first).

#include <cstdint>

#include "core/ZvrState.hpp"

namespace Vud {
namespace Core {
namespace Boards {
namespace Bandai {

template <std::uint32_t N>
class X24C0X;

// The lines and the protocol state the two sizes share.
template <>
class X24C0X<0u> {
 public:
  static constexpr std::uint32_t SCL = 0x20, SDA = 0x40, OUTPUT = 0x10;
  enum Mode : std::uint32_t {
    MODE_IDLE,
    MODE_DEVICE,
    MODE_ADDRESS,
    MODE_READ,
    MODE_WRITE,
    MODE_ACK,
    MODE_NOT_SELECTED,
    MODE_ACK_WAIT,
    MODE_MAX
  };

  static constexpr std::uint32_t CHUNK_REG = AsciiId<'R', 'E', 'G'>::V;
  static constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;

  void Reset();
  // The data-out line: OUTPUT (high) or 0.
  std::uint32_t Read() const { return output; }
  std::uint32_t GetScl() const { return scl; }
  std::uint32_t GetSda() const { return sda; }

 protected:
  void Stop();
  // After the acknowledge clock: the phase chosen before it begins.
  void Continue();
  // Bit position of value := bit.
  static void Put(std::uint32_t& value, std::uint32_t position, std::uint32_t bit) {
    value = (value & ~(1U << position)) | bit << position;
  }
  void SaveState(State::Saver& saver, std::uint32_t id, const std::uint8_t* mem, std::uint32_t size) const;
  void LoadState(State::Loader& loader, std::uint8_t* mem, std::uint32_t size);

  std::uint32_t scl = 0;
  std::uint32_t sda = 0;
  std::uint32_t mode = MODE_IDLE;
  std::uint32_t next = MODE_IDLE;
  std::uint32_t count = 0;
  std::uint32_t address = 0;
  std::uint32_t data = 0;
  std::uint32_t rw = 0;
  std::uint32_t output = OUTPUT;
};

template <std::uint32_t N>
class X24C0X : public X24C0X<0u> {
  static_assert(N == 128 || N == 256, "a 24C01 or a 24C02");

 public:
  static constexpr std::uint32_t SIZE = N;

  // One write of both lines: scl is 0 or SCL, sda 0 or SDA. A change of the data line while the
  // clock is high is a start (falling) or a stop (rising), never a clock edge.
  void Set(std::uint32_t scl, std::uint32_t sda);

  void SaveState(State::Saver& saver, std::uint32_t id) const { X24C0X<0u>::SaveState(saver, id, mem, N); }
  void LoadState(State::Loader& loader) { X24C0X<0u>::LoadState(loader, mem, N); }

  std::uint8_t mem[N] = {};

 private:
  void Start();
  void Rise(std::uint32_t bit);
  void Fall();

  // A byte read out: the game's acknowledge follows, the address moves on.
  void EndRead() {
    mode = MODE_ACK_WAIT;
    address = (address + 1) & (N - 1);
  }
  // A byte shifted in is stored and the chip acknowledges it.
  void Store(std::uint32_t then) {
    mem[address] = static_cast<std::uint8_t>(data);
    address = (address + 1) & (N - 1);
    next = then;
    mode = MODE_ACK;
  }
};

using X24C01 = X24C0X<128u>;
using X24C02 = X24C0X<256u>;

// Where the two protocols differ.
template <>
void X24C01::Start();
template <>
void X24C01::Rise(std::uint32_t bit);
template <>
void X24C01::Fall();
template <>
void X24C02::Start();
template <>
void X24C02::Rise(std::uint32_t bit);
template <>
void X24C02::Fall();

extern template class X24C0X<128u>;
extern template class X24C0X<256u>;

}  // namespace Bandai
}  // namespace Boards
}  // namespace Core
}  // namespace Vud
