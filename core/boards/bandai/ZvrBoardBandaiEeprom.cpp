/*
 * Runs a serial EEPROM's protocol one clock edge at a time: Rise takes in or puts out a bit, Fall
 * acts on the finished byte and moves to the next phase. The shared bit count ties them together,
 * as Rise stops at 8 and Fall waits for exactly 8. An acknowledge takes a clock of its own, while
 * next holds the phase that Continue will enter. The Rule parameter decides whether a device byte
 * comes first.
 */
#include "core/boards/bandai/ZvrBoardBandaiEeprom.hpp"

namespace Vud::Core::Boards::Bandai {

void X24C0XBase::Reset() {
  scl = 0;
  sda = 0;
  mode = MODE_IDLE;
  next = MODE_IDLE;
  count = 0;
  address = 0;
  data = 0;
  rw = 0;
  output = OUTPUT;
}

// Address and data stay as they are, so a later device byte asking for a read goes on from the
// current address.
void X24C0XBase::Stop() {
  mode = MODE_IDLE;
  output = OUTPUT;
}

// Clearing the count lets the next byte start at its first bit, and raising the output ends the
// acknowledge.
void X24C0XBase::Continue() {
  mode = next;
  count = 0;
  output = OUTPUT;
}

void X24C0XBase::SaveState(State::Saver& saver, std::uint32_t id, const std::uint8_t* mem, std::uint32_t size) const {
  // Mode and next share one byte, so each must fit in four bits: mode 2 with next 5 is stored as
  // 0x52.
  const std::uint8_t regs[6] = {static_cast<std::uint8_t>(scl | sda),
                                static_cast<std::uint8_t>(mode | next << 4),
                                static_cast<std::uint8_t>(address),
                                static_cast<std::uint8_t>(data),
                                static_cast<std::uint8_t>(count),
                                static_cast<std::uint8_t>(output | (rw ? 0x80 : 0x00))};
  saver.Begin(id);
  saver.Begin(CHUNK_REG).Write(regs, sizeof regs).End();
  saver.Begin(CHUNK_RAM).Compress(mem, size).End();
  saver.End();
}

// Out-of-range modes leave the current ones; the bit count stops at a whole byte.
void X24C0XBase::LoadState(State::Loader& loader, std::uint8_t* mem, std::uint32_t size) {
  loader.ReadChunks([&](std::uint32_t chunk) {
    if (chunk == CHUNK_REG) {
      std::uint8_t regs[6];
      loader.Read(regs, sizeof regs);
      scl = regs[0] & SCL;
      sda = regs[0] & SDA;
      if ((regs[1] & 0x0FU) < MODE_MAX) mode = regs[1] & 0x0FU;
      if ((regs[1] >> 4U) < MODE_MAX) next = regs[1] >> 4U;
      // The mask needs a size that is a power of two; with 128 bytes, 0x85 becomes 0x05 and stays
      // inside mem.
      address = regs[2] & (size - 1);
      data = regs[3];
      // A count above 8 would never meet Fall's test for 8, and the transfer would hang.
      count = regs[4] > 8 ? 8 : regs[4];
      rw = (regs[5] & 0x80) ? 1 : 0;
      output = regs[5] & OUTPUT;
    } else if (chunk == CHUNK_RAM) {
      loader.Uncompress(mem, size);
    }
  });
}

// With no device select the address byte's eighth bit picks the direction, and a byte read
// out ends the transfer; with one, the 24C02 takes the address byte whole and reads on while
// the game acknowledges.
template <class Rule>
void X24C0X<Rule>::Rise(std::uint32_t bit) {
  switch (mode) {
    case MODE_DEVICE:
      if (Rule::DEVICE_SELECT && count < 8) Put(data, Rule::Bit(count++), bit);
      break;
    case MODE_ADDRESS:
      if (Rule::DEVICE_SELECT) {
        if (count < 8) Put(address, Rule::Bit(count++), bit);
      } else if (count < 7) {
        Put(address, count++, bit);
      } else if (count == 7) {
        count = 8;
        if (bit) {
          next = MODE_READ;
          // Fetched now because the first Rise in MODE_READ already puts out a bit of it.
          data = mem[address];
        } else {
          next = MODE_WRITE;
        }
      }
      break;
    case MODE_READ:
      if (count < 8) {
        output = (data >> Rule::Bit(count) & 0x1) ? OUTPUT : 0;
        ++count;
      }
      break;
    case MODE_WRITE:
      if (count < 8) Put(data, Rule::Bit(count++), bit);
      break;
    case MODE_ACK:
      output = 0;
      break;
    case MODE_NOT_SELECTED:
      if (Rule::DEVICE_SELECT) output = OUTPUT;
      break;
    case MODE_ACK_WAIT:
      if (bit) break;
      if (Rule::DEVICE_SELECT) {
        // The game acknowledged the byte read: the next one follows.
        next = MODE_READ;
        data = mem[address];
      } else {
        next = MODE_IDLE;
      }
      break;
    default:
      break;
  }
}

template <class Rule>
void X24C0X<Rule>::Fall() {
  switch (mode) {
    case MODE_DEVICE:
      if (!Rule::DEVICE_SELECT || count != 8) break;
      if ((data & 0xA0) == 0xA0) {
        count = 0;
        mode = MODE_ACK;
        // Device byte 0xA1 sets rw and reads at once from the current address; 0xA0 clears it and
        // expects an address byte first.
        rw = data & 0x1;
        output = OUTPUT;
        if (rw) {
          next = MODE_READ;
          data = mem[address];
        } else {
          next = MODE_ADDRESS;
        }
      } else {
        next = MODE_IDLE;
        mode = MODE_NOT_SELECTED;
        output = OUTPUT;
      }
      break;
    case MODE_ADDRESS:
      if (count != 8) break;
      if (Rule::DEVICE_SELECT) {
        count = 0;
        next = rw ? MODE_IDLE : MODE_WRITE;
      }
      mode = MODE_ACK;
      output = OUTPUT;
      break;
    case MODE_READ:
      if (count == 8) EndRead();
      break;
    case MODE_WRITE:
      if (count != 8) break;
      if (Rule::DEVICE_SELECT) {
        count = 0;
        Store(MODE_WRITE);
      } else {
        Store(MODE_IDLE);
      }
      break;
    case MODE_ACK:
      Continue();
      break;
    case MODE_ACK_WAIT:
      if (Rule::DEVICE_SELECT) Continue();
      break;
    case MODE_NOT_SELECTED:
      if (!Rule::DEVICE_SELECT) break;
      mode = MODE_IDLE;
      count = 0;
      output = OUTPUT;
      break;
    default:
      break;
  }
}

// The member templates are defined here, so a further rule needs its own instantiation to link.
template class X24C0X<Rule24C01>;
template class X24C0X<Rule24C02>;

}  // namespace Vud::Core::Boards::Bandai
