#pragma once
// The serial EEPROMs of Bandai's cartridges, driven bit by bit through a clock and a data line:
// the 128-byte 24C01 (7-bit address and the read/write bit in one byte after a start, one byte
// moved, least significant bit first) and the 256-byte 24C02 (device select, address, then
// sequential bytes, most significant bit first).

#include <cstdint>

#include "core/ZvrState.hpp"

namespace Vud::Core::Boards::Bandai {

// The lines and the protocol state the two sizes share.
class X24C0XBase {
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

// The 24C01: no device select; the address byte carries the read/write bit, one byte moves
// per start, least significant bit first.
struct Rule24C01 {
  static constexpr std::uint32_t SIZE = 128;
  static constexpr bool DEVICE_SELECT = false;
  // The position of the count-th bit of a byte on the line.
  static constexpr std::uint32_t Bit(std::uint32_t count) { return count; }
};

// The 24C02: a device select byte, then the address, then bytes in sequence, most significant
// bit first.
struct Rule24C02 {
  static constexpr std::uint32_t SIZE = 256;
  static constexpr bool DEVICE_SELECT = true;
  static constexpr std::uint32_t Bit(std::uint32_t count) { return 7 - count; }
};

template <class Rule>
class X24C0X : public X24C0XBase {
 public:
  static constexpr std::uint32_t SIZE = Rule::SIZE;

  // One write of both lines: scl is 0 or SCL, sda 0 or SDA. A change of the data line while the
  // clock is high is a start (falling) or a stop (rising), never a clock edge.
  void Set(std::uint32_t newScl, std::uint32_t newSda) {
    if (scl) {
      if (newSda < sda)
        Start();
      else if (newSda > sda)
        Stop();
      else if (!newScl)
        Fall();
    } else if (newScl) {
      Rise(newSda >> 6);
    }
    scl = newScl;
    sda = newSda;
  }

  void SaveState(State::Saver& saver, std::uint32_t id) const { X24C0XBase::SaveState(saver, id, mem, SIZE); }
  void LoadState(State::Loader& loader) { X24C0XBase::LoadState(loader, mem, SIZE); }

  std::uint8_t mem[SIZE] = {};

 private:
  void Start() {
    mode = Rule::DEVICE_SELECT ? MODE_DEVICE : MODE_ADDRESS;
    count = 0;
    if (!Rule::DEVICE_SELECT) address = 0;
    output = OUTPUT;
  }

  void Rise(std::uint32_t bit);
  void Fall();

  // A byte read out: the game's acknowledge follows, the address moves on.
  void EndRead() {
    mode = MODE_ACK_WAIT;
    address = (address + 1) & (SIZE - 1);
  }
  // A byte shifted in is stored and the chip acknowledges it.
  void Store(std::uint32_t then) {
    mem[address] = static_cast<std::uint8_t>(data);
    address = (address + 1) & (SIZE - 1);
    next = then;
    mode = MODE_ACK;
  }
};

using X24C01 = X24C0X<Rule24C01>;
using X24C02 = X24C0X<Rule24C02>;

extern template class X24C0X<Rule24C01>;
extern template class X24C0X<Rule24C02>;

}  // namespace Vud::Core::Boards::Bandai
