/*
 * Defines the callback slots shared by the whole program and the default answers of a file
 * request. A request kind overrides just the operations it supports, and the rest decline here
 * without touching their arguments, except GetRawStorage.
 */
#include "api/ZvrApiUser.hpp"

namespace Vud {
namespace Api {

Callback<User::FileIoFunction> User::fileIoCallback;
Callback<User::QuestionFunction> User::questionCallback;
Callback<User::EventFunction> User::eventCallback;
Callback<User::LogFunction> User::logCallback;

std::wstring User::File::GetName() const { return std::wstring(); }

unsigned int User::File::GetId() const { return 0; }

unsigned long User::File::GetMaxSize() const { return 0xFFFFFFFFUL; }

Result User::File::GetContent(std::ostream&) const { return NotReady; }

// The data and size references stay unchanged, so the caller must check the result before using
// them.
Result User::File::GetContent(const void*&, unsigned long&) const { return NotReady; }

Result User::File::GetPatchContent(Patch, std::ostream&) const { return NotReady; }

Result User::File::SetContent(std::istream&) { return NotReady; }

Result User::File::SetContent(const void*, unsigned long) { return NotReady; }

Result User::File::SetPatchContent(std::istream&) { return NotReady; }

Result User::File::SetSampleContent(const void*, unsigned long, bool, unsigned int, unsigned long) {
  return NotReady;
}

void User::File::GetRawStorage(void*& data, unsigned long& size) const {
  // Both outputs are cleared because there is no result to signal that no buffer exists.
  data = nullptr;
  size = 0;
}

}  // namespace Api
}  // namespace Vud
