/*
 * Gives the frontend access to the machine's game database and to single items in it. Load and
 * Enable create the database object on demand, and the searches answer with an empty entry while
 * there is none. A found item travels as an untyped pointer inside Entry, and each getter turns it
 * back into the core's type to read it. Since an entry holds only that pointer, it depends on the
 * database content it was found in.
 */
#include <istream>
#include <new>

#include "api/ZvrApiCartridge.hpp"
#include "core/ZvrImageDatabase.hpp"
#include "core/ZvrMachine.hpp"

namespace Vud {
namespace Api {

namespace {

using CoreEntry = Core::ImageDatabase::Entry;

// The cast is valid only for a pointer that came from the core entry's GetItem(), as in FindEntry.
CoreEntry Of(const void* item) { return CoreEntry(static_cast<const Core::ImageDatabase::Item*>(item)); }

// Lets callers use the text without a null test, even when an item exists but lacks this text.
const wchar_t* TextOr(const wchar_t* text) { return text ? text : L""; }

}  // namespace

const wchar_t* Cartridge::Database::Entry::GetTitle() const noexcept {
  return item ? TextOr(Of(item).GetTitle()) : L"";
}

const Cartridge::Profile::Hash* Cartridge::Database::Entry::GetHash() const noexcept {
  return item ? Of(item).GetHash() : nullptr;
}

const wchar_t* Cartridge::Database::Entry::GetRegion() const noexcept {
  return item ? TextOr(Of(item).GetRegion()) : L"";
}

Core::ConsoleType Cartridge::Database::Entry::GetSystem() const noexcept {
  return item ? Of(item).GetSystem() : Core::CONSOLE_VUD_NTSC;
}

bool Cartridge::Database::Entry::IsMultiRegion() const noexcept { return item && Of(item).IsMultiRegion(); }

std::uint32_t Cartridge::Database::Entry::GetPrgRom() const noexcept { return item ? Of(item).GetPrg() : 0; }

std::uint32_t Cartridge::Database::Entry::GetChrRom() const noexcept { return item ? Of(item).GetChr() : 0; }

std::uint32_t Cartridge::Database::Entry::GetWram() const noexcept { return item ? Of(item).GetWram() : 0; }

std::uint32_t Cartridge::Database::Entry::GetVram() const noexcept { return item ? Of(item).GetVram() : 0; }

bool Cartridge::Database::Entry::HasBattery() const noexcept { return item && Of(item).HasBattery(); }

std::uint32_t Cartridge::Database::Entry::GetMapper() const noexcept {
  // 0 is a real mapper number, so a null entry needs a value of its own.
  return item ? Of(item).GetMapper() : Profile::Board::NO_MAPPER;
}

Cartridge::Profile::Dump::State Cartridge::Database::Entry::GetDumpState() const noexcept {
  return item ? Of(item).GetDumpState() : Profile::Dump::UNKNOWN;
}

Result Cartridge::Database::Entry::GetProfile(Profile& profile) const noexcept {
  // Returning before the fill is what keeps the profile untouched for a null entry; a fill that
  // throws halfway gives no such promise.
  if (!item) return NotReady;
  try {
    Of(item).Fill(profile, true);
    return Success;
  } catch (const std::bad_alloc&) {
    // The method is noexcept, so an exception that got past these handlers would end the program.
    return OutOfMemory;
  } catch (...) {
    return GenericError;
  }
}

// Tells whether the object exists: Load and Enable both create it, and Unload keeps it.
bool Cartridge::Database::IsLoaded() const noexcept { return machine.imageDatabase != nullptr; }

bool Cartridge::Database::IsEnabled() const noexcept {
  return machine.imageDatabase && machine.imageDatabase->Enabled();
}

bool Cartridge::Database::Create() noexcept {
  // An existing object is kept, so Load and Enable can come in either order. The nothrow form
  // makes a failed allocation a null pointer, which callers report as OutOfMemory.
  if (!machine.imageDatabase) machine.imageDatabase = new (std::nothrow) Core::ImageDatabase;
  return machine.imageDatabase != nullptr;
}

// Both public overloads end here; a null extra means there is no second document.
Result Cartridge::Database::Load(std::istream& stream, std::istream* extra) noexcept {
  if (!Create()) return OutOfMemory;
  return machine.imageDatabase->Load(stream, extra);
}

Result Cartridge::Database::Load(std::istream& stream) noexcept { return Load(stream, nullptr); }

Result Cartridge::Database::Load(std::istream& stream, std::istream& extra) noexcept { return Load(stream, &extra); }

void Cartridge::Database::Unload() noexcept {
  if (machine.imageDatabase) machine.imageDatabase->Unload(false);
}

Result Cartridge::Database::Enable(bool on) noexcept {
  if (!Create()) return OutOfMemory;
  // Runs after Create(), so a database made just now is compared by its initial flag.
  if (machine.imageDatabase->Enabled() == on) return NothingToDo;
  machine.imageDatabase->Enable(on);
  return Success;
}

Cartridge::Database::Entry Cartridge::Database::FindEntry(const Profile::Hash& hash,
                                                           Core::FavoredSystem system) const noexcept {
  if (!machine.imageDatabase) return Entry();
  const CoreEntry found = machine.imageDatabase->Search(hash, system);
  return Entry(found.GetItem());
}

Cartridge::Database::Entry Cartridge::Database::FindEntry(const void* data, unsigned long length,
                                                           Core::FavoredSystem system) const noexcept {
  // Tested before hashing, so that no time goes into a digest nobody can look up.
  if (!machine.imageDatabase) return Entry();
  Profile::Hash hash;
  // The bytes are hashed as given; a file header in front of them would change the result.
  hash.Compute(data, length);
  return FindEntry(hash, system);
}

}  // namespace Api
}  // namespace Vud
