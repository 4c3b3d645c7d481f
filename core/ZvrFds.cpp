/*
 * Emulates the Famicom's disk add-on: BIOS, work RAM, interval timer, drive and their ports, over
 * a disk image held in memory. Clock counts the timer and the drive down, and a finished drive
 * countdown runs Advance, which handles spin-up, rewind or one byte between the mounted side and
 * the in and out latches that the ports expose. Timer and transfer interrupts share Unit::status,
 * and Acknowledge drops the CPU line only when both bits are clear. A BIOS has to be set before an
 * Fds is built. Sides read by LoadState reach the disk only through CommitState.
 */
#include "core/ZvrFds.hpp"

#include <algorithm>
#include <cstdio>
#include <istream>
#include <new>
#include <ostream>

#include "core/ZvrCrc32.hpp"
#include "core/ZvrLog.hpp"
#include "core/ZvrPpu.hpp"
#include "core/ZvrRam.hpp"
#include "core/ZvrState.hpp"
#include "core/ZvrStream.hpp"

namespace Vud {
namespace Core {

namespace {

constexpr std::uint32_t BIOS_SIZE = 0x2000;
constexpr std::uint32_t RAM_SIZE = 0x8000;
constexpr std::uint32_t CHR_SIZE = 0x2000;
// Ports that can only be written read back as the high byte of their own 0x40xx address.
constexpr std::uint32_t OPEN_BUS = 0x40;

// Both marks are compared with Peek32, which has the first byte of the image in its lowest eight
// bits: 'F' is 0x46.
constexpr std::uint32_t MAGIC_HEADER = 0x1A534446;  // "FDS" 1A
constexpr std::uint32_t MAGIC_SIDE = 0x494E2A01;    // 01 "*NI"

// Known good dumps of the BIOS.
constexpr std::uint32_t BIOS_CRC_A = 0x5E607DCF;
constexpr std::uint32_t BIOS_CRC_B = 0x4DF24A6C;

constexpr std::uint32_t CHUNK_IO = AsciiId<'I', 'O'>::V;
constexpr std::uint32_t CHUNK_IRQ = AsciiId<'I', 'R', 'Q'>::V;
constexpr std::uint32_t CHUNK_DRV = AsciiId<'D', 'R', 'V'>::V;
constexpr std::uint32_t CHUNK_RAM = AsciiId<'R', 'A', 'M'>::V;
constexpr std::uint32_t CHUNK_CHR = AsciiId<'C', 'H', 'R'>::V;
constexpr std::uint32_t CHUNK_DSK = AsciiId<'D', 'S', 'K'>::V;
constexpr std::uint32_t CHUNK_SND = AsciiId<'S', 'N', 'D'>::V;

// Flags of the DSK chunk's second byte. DSK_NONE fills its index byte when no disk is in, so the
// index means something only with DSK_INSERTED.
constexpr std::uint32_t DSK_INSERTED = 0x1;
constexpr std::uint32_t DSK_PROTECTED = 0x2;
constexpr std::uint32_t DSK_NONE = 255;

// Sides are saved as "D", the disk's digit and the side's letter.
std::uint32_t SideChunk(std::uint32_t index) {
  // Index 3 is disk '1', side 'B', so its chunk is "D1B". The top byte stays zero.
  return 'D' | (std::uint32_t{'0'} + index / 2) << 8 | (std::uint32_t{'A'} + index % 2) << 16;
}

// These two are bits of the timer's control; the next two are bits of Unit::status, which is
// separate from the drive's own status byte.
constexpr std::uint32_t TIMER_REPEAT = 0x1;
constexpr std::uint32_t TIMER_ENABLED = 0x2;
constexpr std::uint32_t STATUS_TIMER = 0x1;
constexpr std::uint32_t STATUS_TRANSFER = 0x2;

constexpr std::uint32_t GAME_ID_DOREMIKKO = 0xA4445245;

// The sizes of the blocks as the image stores them, code byte included.
constexpr std::uint32_t BLOCK1_SIZE = 56;
constexpr std::uint32_t BLOCK2_SIZE = 2;
constexpr std::uint32_t BLOCK3_SIZE = 16;

}  // namespace

// One BIOS serves every Fds. Peek_E000 reads rom without looking at loaded, so the constructor is
// the place that insists on it.
class Fds::Bios {
 public:
  static inline std::uint8_t rom[BIOS_SIZE] = {};
  static inline bool loaded = false;
};

// ---------------------------------------------------------------- BIOS

Result Fds::SetBios(std::istream* stream) {
  // Cleared before reading, because a read that fails midway may leave rom partly overwritten. A
  // null stream simply unloads the BIOS and counts as success.
  Bios::loaded = false;
  if (!stream) return Success;
  try {
    Stream::In(stream).Read(Bios::rom, BIOS_SIZE);
  } catch (Result) {
    return CorruptData;
  }
  Bios::loaded = true;
  if (Log::Available()) {
    const std::uint32_t crc = Crc32::Compute(Bios::rom, BIOS_SIZE);
    Log() << (crc == BIOS_CRC_A || crc == BIOS_CRC_B ? "Fds: BIOS ROM ok\n" : "Fds: warning, unknown BIOS ROM!\n");
  }
  return Success;
}

Result Fds::GetBios(std::ostream& stream) {
  if (!Bios::loaded) return NotReady;
  stream.write(reinterpret_cast<const char*>(Bios::rom), BIOS_SIZE);
  return stream ? Success : GenericError;
}

bool Fds::HasBios() { return Bios::loaded; }

// ---------------------------------------------------------------- sides

Fds::Disks::Sides::Sides(std::istream& stream) : storage(HEADER_SIZE) {
  // Two forms are accepted: an image with a header, whose fifth byte is the number of sides, and
  // bare sides, told by the start of their first block. Either way the sides are stored from
  // HEADER_SIZE on.
  Stream::In in(&stream);
  std::fill(storage.Begin(), storage.End(), std::uint8_t{0});
  switch (in.Peek32()) {
    case MAGIC_HEADER:
      in.Read(storage.Begin(), HEADER_SIZE);
      count = storage[4];
      break;
    case MAGIC_SIDE: {
      const std::uint64_t length = in.Length();
      // Rounded up, so a length of SIDE_SIZE + 1 counts as two sides.
      const std::uint64_t steps = (length + SIDE_SIZE - 1) / SIDE_SIZE;
      // Sides beyond the last one a disk index can name would be lost at the next save.
      if (steps > MAX_SIDES) throw CorruptData;
      count = static_cast<std::uint32_t>(steps);
      break;
    }
    default:
      throw InvalidFile;
  }
  // At least one side must exist: the CRC below and the game id in Disks are both taken from
  // Side(0).
  if (count == 0) throw CorruptData;

  storage.Resize(HEADER_SIZE + std::size_t{count} * SIDE_SIZE);
  in.Read(storage.Begin() + HEADER_SIZE, std::size_t{count} * SIDE_SIZE);
  // The header is left out, so the same disk gives the same CRC with or without one. It is taken
  // before file.Load gets the buffer.
  imageCrc = Crc32::Compute(Side(0), std::size_t{count} * SIDE_SIZE);

  // The range matches the form the image came in: a bare image starts after the unused header
  // space.
  file.Load(storage.Begin() + (HasHeader() ? 0 : HEADER_SIZE), SaveSize(), File::DISK);
}

void Fds::Disks::Sides::Save() const { file.Save(File::DISK, SaveBegin(), SaveSize()); }

Fds::Disks::Disks(std::istream& stream) : sides(stream) {
  crc = sides.imageCrc;
  const std::uint8_t* const side = sides.Side(0);
  // Bytes 15 to 18 of the first side, highest first: A4 44 52 45 become 0xA4445245, the form
  // GAME_ID_DOREMIKKO is written in.
  id = std::uint32_t{side[15]} << 24 | std::uint32_t{side[16]} << 16 | std::uint32_t{side[17]} << 8 | side[18];
}

// ---------------------------------------------------------------- drive

void Fds::Unit::Drive::Reset() {
  count = 0;
  headPosition = 0;
  data = nullptr;
  offset = 0;
  gap = 0;
  length = 0;
  in = 0;
  out = 0;
  control = 0;
  status = STATUS_EJECTED | STATUS_UNREADY | STATUS_PROTECTED | STATUS_OPEN_BUS;
}

// A null side empties the drive and stops it at once. Mounting a side does not start it: the
// unready bit stays until a pass begins in Advance.
void Fds::Unit::Drive::Mount(std::uint8_t* side, bool writeProtected) {
  data = side;
  if (side) {
    status &= ~(STATUS_EJECTED | STATUS_PROTECTED);
    if (writeProtected) status |= STATUS_PROTECTED;
  } else {
    count = 0;
    status |= STATUS_EJECTED | STATUS_UNREADY | STATUS_PROTECTED;
  }
}

// Only a stopped drive with a side, the motor on and the hold bit off starts spinning up. Writes
// during a pass change the mode but leave the head where it is, since count is then nonzero. Motor
// off stops the drive immediately.
void Fds::Unit::Drive::Write(std::uint32_t value) {
  control = static_cast<std::uint8_t>(value);
  if (value & CTRL_MOTOR) {
    if (!count && !(value & CTRL_HOLD) && data) {
      headPosition = 0;
      count = SPIN_UP_CYCLES;
    }
  } else {
    count = 0;
    status |= STATUS_UNREADY;
  }
}

// Gives the length of the block at this offset, code byte and two CRC bytes included, though the
// image stores no CRC. Zero means that no block starts here. The caller keeps the offset inside
// the side.
std::uint16_t Fds::Unit::Drive::BlockLength(std::uint32_t at) const {
  switch (data[at]) {
    case 1:
      return BLOCK1_SIZE + 2;
    case 2:
      return BLOCK2_SIZE + 2;
    case 3:
      return BLOCK3_SIZE + 2;
    case 4: {
      // A file block does not hold its own size. That is in bytes 13 and 14 of the 16-byte header
      // block just before it, hence 3 and 2 bytes back. A size of 0x8000 gives 0x8003.
      if (at < 3) return 0;
      const std::uint32_t size = data[at - 3] | std::uint32_t{data[at - 2]} << 8;
      // The longest length that is not the past-the-end mark.
      return static_cast<std::uint16_t>(std::min<std::uint32_t>(size + 3, PAST_END - 1));
    }
    default:
      return 0;
  }
}

// Runs when the countdown has reached zero and sets the next one; leaving count at zero stops the
// drive. Returns true when a byte step raises the transfer interrupt, which also sets its bit in
// the unit's status.
bool Fds::Unit::Drive::Advance(std::uint32_t& unitStatus) {
  if (!data) {
    count = 0;
    return false;
  }

  // Spin-up or rewind is over. With the hold bit set the drive stays stopped until Write starts it
  // again; otherwise a new pass begins in the lead-in gap.
  if (headPosition == 0) {
    if (control & CTRL_HOLD) return false;
    offset = 0;
    length = 0;
    gap = LEAD_IN_GAP;
    headPosition = 1;
    status &= ~STATUS_UNREADY;
    count = BYTE_CYCLES;
    return false;
  }

  // This test has to come before the steps below, which use data[offset] without checking it. The
  // end of a pass rewinds the head, and the drive is unready meanwhile.
  if (headPosition > PASS_STEPS || offset >= SIDE_SIZE) {
    headPosition = 0;
    count = REWIND_CYCLES;
    status |= STATUS_UNREADY;
    return false;
  }

  ++headPosition;
  count = BYTE_CYCLES;

  if (control & CTRL_READ) {
    if (gap) {
      // When the gap runs out a block code is expected. If there is none, the gap becomes 1 again,
      // so the same offset is tried at each following byte until the pass ends.
      if (--gap == 0) {
        length = BlockLength(offset);
        if (!length) gap = 1;
      }
      // With the transfer bit set, gap bytes raise no interrupt. Without it they read as zero and
      // do.
      if (control & CTRL_TRANSFER) return false;
      in = 0;
    } else {
      StepRead();
    }
  } else if (!(status & STATUS_PROTECTED) && length != PAST_END) {
    StepWrite();
  }

  if (!(control & CTRL_IRQ)) return false;
  unitStatus |= STATUS_TRANSFER;
  return true;
}

// Delivers one byte to in, with length counting down what is left of the block. A type 2 block
// starts at 4: its two stored bytes are read at 4 and 3, and the steps at 2 and 1 stand for the
// CRC. Made-up CRC bytes leave offset alone, so the next block's code is not skipped.
void Fds::Unit::Drive::StepRead() {
  const std::uint32_t p = data[offset];
  if (length == PAST_END) {
    in = static_cast<std::uint16_t>(p | IN_PAST_END);
    if (control & CTRL_CRC)
      offset = static_cast<std::uint16_t>(offset >= 2 ? offset - 2 : 0);
    else
      ++offset;
    return;
  }

  const std::uint32_t left = length;
  if (length) --length;
  if (left >= 3) {
    in = static_cast<std::uint16_t>(p);
    ++offset;
  } else if (left == 2) {
    // The image keeps no CRC: a block code or padding here is the next block, not this one's tail.
    if (p < 5) {
      in = 0x91;
    } else {
      in = static_cast<std::uint16_t>(p);
      ++offset;
    }
  } else if (p < 5) {
    // The block ended where a standard one does: the next is looked for after a fresh gap.
    length = 0;
    in = 0x88;
    gap = BLOCK_GAP;
  } else {
    in = static_cast<std::uint16_t>(p);
    ++offset;
    // Other data follows the block directly. From here bytes are read raw and marked with
    // IN_PAST_END, which makes Peek_4031 protect the disk, and Advance no longer writes.
    length = PAST_END;
  }
}

// Stores one byte of a write pass. Writing a type 2 block, the code is stored and length becomes
// 4; the step at 4 stores the second byte, 3 stores nothing, 2 starts a gap and 1 looks for the
// next code. Two bytes reach the image, the CRC none.
void Fds::Unit::Drive::StepWrite() {
  if (gap) --gap;
  const std::uint32_t value = (control & CTRL_TRANSFER) ? out : 0;
  const std::uint32_t left = length;
  if (length) --length;
  if (left >= 4) {
    data[offset++] = static_cast<std::uint8_t>(value);
  } else if (left == 2) {
    gap = BLOCK_GAP;
  } else if (left <= 1) {
    length = 0;
    // Anything but a block code is passed over without moving offset, so the zeros written between
    // blocks take no room in the image. For a file block, BlockLength reads the size from the
    // header block written just before.
    if (value >= 1 && value <= 4) {
      data[offset] = static_cast<std::uint8_t>(value);
      length = BlockLength(offset);
      ++offset;
    }
  }
}

// Walks a side without needing a drive. Blocks must come as 1, 2, then pairs of 3 and 4, which
// last enforces. A cut-off block gives BadDumpWarning together with the files found so far, and
// exceptions are turned into results.
Result Fds::Unit::Drive::Analyze(const std::uint8_t* side, Api::Fds::DiskData& disk) {
  try {
    disk.files.clear();
    disk.raw.clear();

    enum Last { NONE, BLOCK1, BLOCK2, BLOCK3, BLOCK4 } last = NONE;
    std::uint32_t position = 0;
    std::uint32_t remaining = SIDE_SIZE;
    std::uint32_t filesLeft = 0;
    Result result = Success;

    // Stops at zero: with 10 bytes left, dropping 16 would wrap the unsigned count and put the end
    // of the trailing data far outside the side.
    const auto drop = [&remaining](std::uint32_t size) { remaining = remaining > size ? remaining - size : 0; };

    while (remaining) {
      const std::uint8_t* const block = side + position;
      const std::uint32_t code = block[0];
      if (code == 1 && last == NONE) {
        if (remaining < BLOCK1_SIZE) {
          result = BadDumpWarning;
          drop(BLOCK1_SIZE);
          break;
        }
        position += BLOCK1_SIZE;
        remaining -= BLOCK1_SIZE;
        last = BLOCK1;
      } else if (code == 2 && last == BLOCK1) {
        if (remaining < BLOCK2_SIZE) {
          result = BadDumpWarning;
          drop(BLOCK2_SIZE);
          break;
        }
        filesLeft = block[1];
        position += BLOCK2_SIZE;
        remaining -= BLOCK2_SIZE;
        last = BLOCK2;
      } else if (code == 3 && (last == BLOCK2 || last == BLOCK4) && filesLeft) {
        if (remaining < BLOCK3_SIZE) {
          result = BadDumpWarning;
          drop(BLOCK3_SIZE);
          break;
        }
        Api::Fds::DiskData::File file;
        file.index = block[1];
        file.id = block[2];
        Stream::In::AsciiToC(file.name, block + 3, 8);
        file.address = static_cast<std::uint16_t>(block[11] | block[12] << 8);
        const std::uint32_t size = block[13] | std::uint32_t{block[14]} << 8;
        // Stored types 0, 1 and 2 become 1, 2 and 3, with unknown for the rest. LogSides indexes
        // its list of names with the result, so the two orders must agree.
        file.type = block[15] <= 2 ? static_cast<Api::Fds::DiskData::File::Type>(block[15] + 1)
                                   : Api::Fds::DiskData::File::TYPE_UNKNOWN;
        // Sized from the header block and filled by the file block. If that never comes, the file
        // stays in the list as zeros.
        file.data.assign(size, 0);
        disk.files.push_back(std::move(file));
        position += BLOCK3_SIZE;
        remaining -= BLOCK3_SIZE;
        last = BLOCK3;
      } else if (code == 4 && last == BLOCK3) {
        std::vector<std::uint8_t>& data = disk.files.back().data;
        // One more than the data, for the code byte.
        const std::uint32_t size = static_cast<std::uint32_t>(data.size()) + 1;
        if (remaining < size) {
          // The file runs off the side: nothing after its code is trailing data.
          result = BadDumpWarning;
          remaining = 0;
          break;
        }
        std::copy(block + 1, block + size, data.begin());
        position += size;
        remaining -= size;
        last = BLOCK4;
        // The walk ends at the number of files block 2 announced; files beyond it end up in raw.
        if (--filesLeft == 0) break;
      } else {
        // Met out of order: the block's own length is not counted as trailing data.
        if (code == 1)
          drop(BLOCK1_SIZE);
        else if (code == 2)
          drop(BLOCK2_SIZE);
        else if (code == 3)
          drop(BLOCK3_SIZE);
        break;
      }
    }

    const std::uint8_t* const begin = side + position;
    const std::uint8_t* end = begin + remaining;
    while (end != begin && end[-1] == 0) --end;
    disk.raw.assign(begin, end);
    return result;
  } catch (const std::bad_alloc&) {
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

// ---------------------------------------------------------------- unit

void Fds::Unit::Reset(bool) {
  timer = Timer();
  drive.Reset();
  status = 0;
}

// Advances timer and drive by one clock and tells whether either raised an interrupt. A counter at
// zero is idle: a timer count of 3 fires on the third call and not again until it is reloaded.
bool Fds::Unit::Clock() {
  bool irq = false;
  if ((timer.control & TIMER_ENABLED) && timer.count && --timer.count == 0) {
    status |= STATUS_TIMER;
    if (timer.control & TIMER_REPEAT)
      timer.count = timer.reload;
    else
      timer.control &= ~TIMER_ENABLED;
    timer.reload = 0;
    irq = true;
  }
  if (drive.count && --drive.count == 0 && drive.Advance(status)) irq = true;
  return irq;
}

// ---------------------------------------------------------------- image

Fds::Fds(Context& context)
    : Image(DISK),
      disks(context.stream),
      cpu(*context.cpu),
      ppu(*context.ppu),
      adapter(*context.cpu),
      sound(*context.apu, true),
      favoredSystem(context.favoredSystem) {
  if (Log::Available()) LogSides();
  if (!Bios::loaded) throw BiosMissing;
  if (context.patch && context.patchResult) *context.patchResult = Unsupported;

  // Done after the BIOS check because a constructor that throws runs no destructor, and the PPU
  // would keep pointing at chrRam.
  ppu.GetChrMem().Source(0).Set(Ram(Ram::RAM, true, true, CHR_SIZE, chrRam));
}

Fds::~Fds() {
  // Ejecting first gives the frontend its last eject event. Nothing is saved once the disk is
  // write-protected, whether from the start or by Peek_4031.
  EjectDisk();
  if (!disks.writeProtected) {
    try {
      disks.sides.Save();
    } catch (...) {
      // A failed save must not stop the unload, but the player has to learn of it.
      Log() << "Fds: the disk changes could not be saved\n";
    }
  }
  // The CPU and PPU hold pointers to adapter and chrRam, which are members and end with this
  // object.
  cpu.RemoveHook(Hook(&adapter, &Adapter::Hook_Signaled));
  cpu.RemoveTimer(&adapter);
  ppu.GetChrMem().Source(0).Set(Ram());
}

void Fds::LogSides() const {
  for (std::uint32_t i = 0; i < disks.sides.count; ++i) {
    Api::Fds::DiskData data;
    if (Failed(Unit::Drive::Analyze(disks.sides.Side(i), data))) continue;

    std::size_t total = 0;
    for (const Api::Fds::DiskData::File& file : data.files) total += file.data.size();
    Log log;
    log << "Fds: Disk " << (i / 2 + 1) << (i % 2 ? " Side B: " : " Side A: ") << (total / 1024) << "k in "
        << static_cast<unsigned long>(data.files.size()) << " files";
    if (!data.raw.empty()) log << ", " << static_cast<unsigned long>(data.raw.size()) << "b trailing data";
    log << "..\n";

    static const char* const types[] = {"unknown\n", "PRG\n", "CHR\n", "NMT\n"};
    for (const Api::Fds::DiskData::File& file : data.files) {
      char address[8];
      std::snprintf(address, sizeof(address), "%04X", static_cast<unsigned int>(file.address));
      // One byte longer than the name and zeroed, so the text is terminated even if all of
      // file.name is used.
      char name[sizeof(file.name) + 1] = {};
      std::copy(std::begin(file.name), std::end(file.name), name);
      log << "Fds: file: \"" << name << "\", id: " << static_cast<unsigned int>(file.id)
          << ", size: " << static_cast<unsigned long>(file.data.size())
          << ", index: " << static_cast<unsigned int>(file.index) << ", address: " << address
          << ", type: " << types[file.type];
    }
  }
}

Result Fds::GetDiskData(std::uint32_t sideIndex, Api::Fds::DiskData& data) const {
  if (sideIndex >= disks.sides.count) return BadParameter;
  return Unit::Drive::Analyze(disks.sides.Side(sideIndex), data);
}

// Sides are numbered through: index 3 is reported as disk 1, side 1, both counted from zero.
void Fds::Report(Api::Fds::DiskEvent event, std::uint32_t index) const {
  if (Api::Fds::diskCallback) Api::Fds::diskCallback(event, index / 2, index % 2);
}

void Fds::Mount() {
  adapter.GetUnit().drive.Mount(disks.current != NO_DISK ? disks.sides.Side(disks.current) : nullptr,
                                disks.writeProtected);
}

// The change is reported at once, but the drive stays empty until VSync has counted insertDelay
// down. When one disk replaces another, the eject is reported before the insert.
Result Fds::InsertDisk(std::uint32_t disk, std::uint32_t side) {
  // With three sides, disk 1 has side 0 only. The middle test keeps disk * 2 from wrapping:
  // 0x80000000 would otherwise pass as disk 0.
  if (side > 1 || disk >= disks.sides.count || disk * 2 + side >= disks.sides.count) return BadParameter;
  const std::uint32_t index = disk * 2 + side;
  if (index == disks.current) return NothingToDo;

  const std::uint32_t previous = disks.current;
  disks.current = index;
  disks.insertDelay = INSERT_DELAY;
  adapter.GetUnit().drive.Mount(nullptr, false);
  if (previous != NO_DISK) Report(Api::Fds::DISK_EJECT, previous);
  Report(Api::Fds::DISK_INSERT, index);
  return Success;
}

Result Fds::EjectDisk() {
  if (disks.current == NO_DISK) return NothingToDo;
  const std::uint32_t previous = disks.current;
  disks.current = NO_DISK;
  // Cancels an insert still waiting, so that VSync does not mount after the eject.
  disks.insertDelay = 0;
  adapter.GetUnit().drive.Mount(nullptr, false);
  Report(Api::Fds::DISK_EJECT, previous);
  return Success;
}

void Fds::Reset(bool hard) {
  disks.insertDelay = 0;
  adapter.Reset(hard, true);
  // Has to follow the adapter's reset, since resetting the drive drops its side. A delayed insert
  // completes here.
  Mount();

  // A soft reset keeps both RAMs and the CHR banks.
  if (hard) {
    std::fill(std::begin(ram), std::end(ram), std::uint8_t{0});
    std::fill(std::begin(chrRam), std::end(chrRam), std::uint8_t{0});
    ppu.GetChrMem().SwapBanks<0x400, 0x0000>(0, 1, 2, 3, 4, 5, 6, 7);
  }

  MapPorts();
}

void Fds::MapPorts() {
  cpu.Map(0x4020).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4020>);
  cpu.Map(0x4021).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4021>);
  cpu.Map(0x4022).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4022>);
  cpu.Map(0x4023).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4023>);
  cpu.Map(0x4024).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4024>);
  cpu.Map(0x4025).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4025>);
  cpu.Map(0x4026).Set(this, &Peek_Open, &Core::Io::Poker<Fds, &Fds::Poke_4026>);
  cpu.Map(0x4030).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_4030>, &Poke_Nop);
  cpu.Map(0x4031).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_4031>, &Poke_Nop);
  cpu.Map(0x4032).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_4032>, &Poke_Nop);
  cpu.Map(0x4033).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_4033>, &Poke_Nop);

  sound.MapPorts(cpu, &Peek_Open);

  // The two ranges are exactly RAM_SIZE and BIOS_SIZE long, so their handlers index the arrays
  // without a check. Writes to the BIOS are ignored.
  for (std::uint32_t address = 0x6000; address < 0xE000; ++address)
    cpu.Map(address).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_6000>, &Core::Io::Poker<Fds, &Fds::Poke_6000>);
  for (std::uint32_t address = 0xE000; address < 0x10000; ++address)
    cpu.Map(address).Set(this, &Core::Io::Peeker<Fds, &Fds::Peek_E000>, &Poke_Nop);
}

// Call this after clearing a status bit: the line stays up while the other source is still
// pending.
void Fds::Acknowledge() {
  if (!adapter.GetUnit().status) cpu.ClearIRQ(Cpu::IRQ_EXT);
}

std::uint32_t Fds::Peek_Open(void*, std::uint32_t) { return OPEN_BUS; }

void Fds::Poke_Nop(void*, std::uint32_t, std::uint32_t) {}

// Port handlers that use the unit call adapter.Update() before they read or change it. Writing
// 0x34 here and 0x12 to 0x4021 makes reload 0x1234; the running count is not touched.
void Fds::Poke_4020(std::uint32_t, std::uint32_t data) {
  adapter.Update();
  Unit::Timer& timer = adapter.GetUnit().timer;
  timer.reload = static_cast<std::uint16_t>((timer.reload & 0xFF00) | (data & 0xFF));
}

void Fds::Poke_4021(std::uint32_t, std::uint32_t data) {
  adapter.Update();
  Unit::Timer& timer = adapter.GetUnit().timer;
  timer.reload = static_cast<std::uint16_t>((timer.reload & 0x00FF) | (data & 0xFF) << 8);
}

// Loads the count from reload, so the period has to be written before this port. It also
// acknowledges a pending timer interrupt.
void Fds::Poke_4022(std::uint32_t, std::uint32_t data) {
  adapter.Update();
  Unit& unit = adapter.GetUnit();
  unit.timer.control = data;
  unit.timer.count = unit.timer.reload;
  unit.status &= ~STATUS_TIMER;
  Acknowledge();
}

void Fds::Poke_4023(std::uint32_t, std::uint32_t data) { io.r4023 = static_cast<std::uint8_t>(data); }

void Fds::Poke_4024(std::uint32_t, std::uint32_t data) {
  adapter.Update();
  Unit& unit = adapter.GetUnit();
  unit.drive.out = static_cast<std::uint8_t>(data);
  unit.status &= ~STATUS_TRANSFER;
  Acknowledge();
}

void Fds::Poke_4025(std::uint32_t, std::uint32_t data) {
  adapter.Update();
  Unit& unit = adapter.GetUnit();
  // Turning transfer interrupts off also withdraws one that is already pending.
  if (!(data & Unit::Drive::CTRL_IRQ)) unit.status &= ~STATUS_TRANSFER;
  Acknowledge();
  unit.drive.Write(data);
  ppu.SetMirroring((data & Unit::Drive::CTRL_MIRRORING) ? Ppu::NMT_H : Ppu::NMT_V);
}

void Fds::Poke_4026(std::uint32_t, std::uint32_t data) { io.r4026 = static_cast<std::uint8_t>(data); }

// Returns both interrupt bits and clears them, so a second read finds neither unless one was
// raised in between.
std::uint32_t Fds::Peek_4030(std::uint32_t) {
  adapter.Update();
  Unit& unit = adapter.GetUnit();
  const std::uint32_t status = unit.status;
  unit.status = 0;
  Acknowledge();
  return status;
}

std::uint32_t Fds::Peek_4031(std::uint32_t) {
  adapter.Update();
  Unit& unit = adapter.GetUnit();
  unit.status &= ~STATUS_TRANSFER;
  Acknowledge();
  if ((unit.drive.in & Unit::Drive::IN_PAST_END) && !disks.writeProtected) {
    // A copy-protected disk: writing back to it would destroy what it relies on.
    disks.writeProtected = true;
    // Set directly because the drive otherwise takes writeProtected over only when a side is
    // mounted. The flag also makes the report happen once.
    unit.drive.status |= Unit::Drive::STATUS_PROTECTED;
    Report(Api::Fds::DISK_NONSTANDARD, disks.current);
  }
  return unit.drive.in & 0xFF;
}

std::uint32_t Fds::Peek_4032(std::uint32_t) {
  adapter.Update();
  const Unit::Drive& drive = adapter.GetUnit().drive;
  return drive.status | (drive.control & Unit::Drive::CTRL_HOLD);
}

// Gives back bit 7 of the last value written to 0x4026: 0xFF reads as 0x80, 0x7F as 0.
std::uint32_t Fds::Peek_4033(std::uint32_t) { return io.r4026 & 0x80U; }

std::uint32_t Fds::Peek_6000(std::uint32_t address) { return ram[address - 0x6000]; }

void Fds::Poke_6000(std::uint32_t address, std::uint32_t data) {
  ram[address - 0x6000] = static_cast<std::uint8_t>(data);
}

std::uint32_t Fds::Peek_E000(std::uint32_t address) { return Bios::rom[address - 0xE000]; }

bool Fds::PowerOff() {
  if (light != Api::Fds::LIGHT_OFF) {
    light = Api::Fds::LIGHT_OFF;
    if (Api::Fds::driveCallback) Api::Fds::driveCallback(Api::Fds::LIGHT_OFF);
  }
  return true;
}

void Fds::VSync() {
  // One step per call, so a delay of 1 mounts at the next one. The light is left as it is while
  // waiting.
  if (disks.insertDelay) {
    if (--disks.insertDelay == 0) Mount();
    return;
  }

  const Unit::Drive& drive = adapter.GetUnit().drive;
  const std::uint32_t now = !drive.count                               ? Api::Fds::LIGHT_OFF
                            : (drive.control & Unit::Drive::CTRL_READ) ? Api::Fds::LIGHT_READ
                                                                       : Api::Fds::LIGHT_WRITE;
  // A write pass reads the gaps between its blocks; the light stays on writing through them.
  if (now == light || (light == Api::Fds::LIGHT_WRITE && now == Api::Fds::LIGHT_READ)) return;
  light = now;
  if (Api::Fds::driveCallback) Api::Fds::driveCallback(static_cast<Api::Fds::Light>(now));
}

// ---------------------------------------------------------------- state

void Fds::SaveState(State::Saver& saver, std::uint32_t id) const {
  const Unit& unit = adapter.GetUnit();
  const Unit::Drive& drive = unit.drive;

  saver.Begin(id);
  saver.Begin(CHUNK_IO).Write8(io.r4023).Write8(io.r4026).Write8(0).Write8(0).End();
  saver.Begin(CHUNK_IRQ)
      .Write8(static_cast<std::uint8_t>(unit.timer.control))
      .Write8(static_cast<std::uint8_t>(unit.status))
      .Write16(unit.timer.reload)
      .Write16(unit.timer.count)
      .Write8(0)
      .End();

  saver.Begin(CHUNK_DRV)
      .Write8(drive.control)
      .Write8(drive.status)
      .Write8(static_cast<std::uint8_t>(drive.in & 0xFF))
      .Write8(drive.out);
  // A stopped drive writes eight zero bytes for its four 16-bit fields, which keeps the layout the
  // same. The head position is cut to SIDE_SIZE so that it fits 16 bits.
  if (drive.count) {
    saver.Write16(static_cast<std::uint16_t>(std::min<std::int32_t>(drive.headPosition, SIDE_SIZE)))
        .Write16(drive.offset)
        .Write16(drive.gap)
        .Write16(drive.length);
  } else {
    saver.Write32(0).Write32(0);
  }
  saver.Write8(static_cast<std::uint8_t>(drive.count & 0xFF))
      .Write8(static_cast<std::uint8_t>(drive.count >> 8 & 0xFF))
      .Write8(static_cast<std::uint8_t>(drive.count >> 16 & 0xFF))
      .Write8(static_cast<std::uint8_t>(drive.in >> 8))
      .End();

  saver.Begin(CHUNK_RAM).Compress(ram, RAM_SIZE).End();
  saver.Begin(CHUNK_CHR).Compress(chrRam, CHR_SIZE).End();

  const bool inserted = disks.current != NO_DISK;
  saver.Begin(CHUNK_DSK)
      .Write8(static_cast<std::uint8_t>(disks.sides.count))
      .Write8(static_cast<std::uint8_t>((inserted ? DSK_INSERTED : 0) | (disks.writeProtected ? DSK_PROTECTED : 0)))
      .Write8(static_cast<std::uint8_t>(inserted ? disks.current : DSK_NONE))
      .Write8(static_cast<std::uint8_t>(disks.insertDelay))
      .End();

  // States for the frontend always carry the sides. LoadState leaves a side as it is when its
  // chunk is absent.
  bool writeSides = true;
  if (saver.Internal()) {
    // The rewinder keeps many states: store the sides only when a write changed them.
    const Checksum now(disks.sides.Side(0), std::size_t{disks.sides.count} * SIDE_SIZE);
    writeSides = !(now == sideChecksum);
    if (writeSides) sideChecksum = now;
  }
  if (writeSides) {
    Vector<std::uint8_t> side(SIDE_SIZE);
    for (std::uint32_t i = 0; i < disks.sides.count; ++i) {
      const std::uint8_t* const source = disks.sides.Side(i);
      // Sides are stored inverted and LoadState inverts them back, so both must change together.
      for (std::uint32_t j = 0; j < SIDE_SIZE; ++j) side[j] = static_cast<std::uint8_t>(~source[j]);
      saver.Begin(SideChunk(i)).Compress(side.Begin(), SIDE_SIZE).End();
    }
  }

  sound.SaveState(saver, CHUNK_SND);
  saver.End();
}

void Fds::LoadDrive(State::Loader& loader) {
  Unit::Drive& drive = adapter.GetUnit().drive;
  drive.control = loader.Read8();
  drive.status = static_cast<std::uint8_t>((loader.Read8() & 0x7) | Unit::Drive::STATUS_OPEN_BUS);
  const std::uint8_t in = loader.Read8();
  drive.out = loader.Read8();
  drive.headPosition = loader.Read16();
  // At SIDE_SIZE the next step rewinds instead of reading, so no saved offset can reach past the
  // side.
  drive.offset = std::min<std::uint16_t>(loader.Read16(), SIDE_SIZE);
  drive.gap = loader.Read16();
  drive.length = loader.Read16();
  std::uint32_t count = loader.Read8();
  count |= std::uint32_t{loader.Read8()} << 8;
  count |= std::uint32_t{loader.Read8()} << 16;
  drive.count = count;
  drive.in = static_cast<std::uint16_t>(in | (loader.Read8() & 0x1) << 8);
  // A byte step moves the head by one and offset by at most one, so the head is never behind
  // offset. This restores that after the cut made when saving.
  drive.headPosition = std::max<std::int32_t>(drive.headPosition, drive.offset);
  ppu.SetMirroring((drive.control & Unit::Drive::CTRL_MIRRORING) ? Ppu::NMT_H : Ppu::NMT_V);
}

void Fds::LoadState(State::Loader& loader) {
  bool dsk = false;
  std::uint32_t dskFlags = 0, dskIndex = 0, dskDelay = 0;
  Unit& unit = adapter.GetUnit();

  // Cleared on every load, so that sides left over from a load that threw are not committed with a
  // later one.
  sideLoaded.Resize(disks.sides.count);
  std::fill(sideLoaded.Begin(), sideLoaded.End(), std::uint8_t{0});
  while (const std::uint32_t chunk = loader.Begin()) {
    switch (chunk) {
      case CHUNK_IO:
        io.r4023 = loader.Read8();
        io.r4026 = loader.Read8();
        break;
      case CHUNK_IRQ:
        unit.timer.control = loader.Read8();
        unit.status = loader.Read8() & (STATUS_TIMER | STATUS_TRANSFER);
        unit.timer.reload = loader.Read16();
        unit.timer.count = loader.Read16();
        break;
      case CHUNK_DRV:
        LoadDrive(loader);
        break;
      case CHUNK_RAM:
        loader.Uncompress(ram, RAM_SIZE);
        break;
      case CHUNK_CHR:
        loader.Uncompress(chrRam, CHR_SIZE);
        break;
      case CHUNK_DSK:
        // A state for another number of sides is refused, as its disk index and side chunks would
        // not fit this image.
        if (loader.Read8() != disks.sides.count) throw InvalidFile;
        dsk = true;
        dskFlags = loader.Read8();
        dskIndex = loader.Read8();
        dskDelay = loader.Read8();
        break;
      case CHUNK_SND:
        sound.LoadState(loader);
        break;
      default:
        for (std::uint32_t i = 0; i < disks.sides.count; ++i) {
          if (chunk != SideChunk(i)) continue;
          // Sides go to a buffer of their own. If a later chunk throws, the disk, which may be
          // saved on unload, still has its old bytes.
          if (loadedSides.Empty()) loadedSides.Resize(std::size_t{disks.sides.count} * SIDE_SIZE);
          std::uint8_t* const side = loadedSides.Begin() + std::size_t{i} * SIDE_SIZE;
          loader.Uncompress(side, SIDE_SIZE);
          for (std::uint32_t j = 0; j < SIDE_SIZE; ++j) side[j] = static_cast<std::uint8_t>(~side[j]);
          sideLoaded[i] = 1;
          break;
        }
        break;
    }
    loader.End();
  }

  disks.insertDelay = 0;
  if (dsk) {
    disks.writeProtected = (dskFlags & DSK_PROTECTED) != 0;
    if (dskFlags & DSK_INSERTED) {
      if (Failed(InsertDisk(dskIndex / 2, dskIndex % 2))) throw CorruptData;
      // Replaces the full delay that InsertDisk set, so a state saved during an insert waits only
      // for what was left.
      disks.insertDelay = dskDelay;
    } else {
      EjectDisk();
    }
  }
  if (disks.insertDelay)
    unit.drive.Mount(nullptr, false);
  else
    Mount();
}

// Copies the sides of the last LoadState onto the disk; call it once the whole load has succeeded.
// Clearing each flag makes a second call do nothing.
void Fds::CommitState() {
  for (std::uint32_t i = 0; i < sideLoaded.Size(); ++i) {
    if (!sideLoaded[i]) continue;
    const std::uint8_t* const side = loadedSides.Begin() + std::size_t{i} * SIDE_SIZE;
    std::copy(side, side + SIDE_SIZE, disks.sides.Side(i));
    sideLoaded[i] = 0;
  }
}

// ---------------------------------------------------------------- machine answers

Api::Input::Type Fds::GetDesiredController(std::uint32_t port) const {
  if (port == 4) return disks.id == GAME_ID_DOREMIKKO ? Api::Input::DOREMIKKOKEYBOARD : Api::Input::UNCONNECTED;
  return Image::GetDesiredController(port);
}

Api::Input::Adapter Fds::GetDesiredAdapter() const { return Api::Input::ADAPTER_FAMICOM; }

Region Fds::GetDesiredRegion() const { return REGION_NTSC; }

// NTSC is always a Famicom, whatever the favored system. That choice counts only for other
// regions, where all but Dendy is left to Image. Either model pointer may be null.
ConsoleType Fds::GetDesiredSystem(Region region, CpuModel* cpuModel, PpuModel* ppuModel) const {
  if (region == REGION_NTSC) {
    if (cpuModel) *cpuModel = CPU_RP2A03;
    if (ppuModel) *ppuModel = PPU_RP2C02;
    return CONSOLE_FAMICOM;
  }
  if (favoredSystem == FAVORED_DENDY) {
    if (cpuModel) *cpuModel = CPU_DENDY;
    if (ppuModel) *ppuModel = PPU_DENDY;
    return CONSOLE_DENDY;
  }
  return Image::GetDesiredSystem(region, cpuModel, ppuModel);
}

std::uint32_t Fds::GetPrgCrc() const { return disks.crc; }

}  // namespace Core
}  // namespace Vud
