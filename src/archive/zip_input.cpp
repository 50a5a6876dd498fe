#include "archive/zip_input.h"

#include <algorithm>

#include "files/whole_file.h"

namespace qx::detail::zip {

std::optional<Input> Input::FromFile(File file) {
  const std::optional<uint64_t> position = file.Position();
  LARGE_INTEGER size;
  if (!position || !::GetFileSizeEx(file.handle(), &size)) return std::nullopt;
  return Input(std::move(file), *position, std::max<uint64_t>(*position, size.QuadPart));
}

bool Input::Read(uint64_t position, std::span<char> buffer) const {
  if (position > end_ || buffer.size() > end_ - position) return false;
  if (file_) return file_.Seek(position) && ReadUpTo(file_.handle(), buffer) == buffer.size();
  memory_.copy(buffer.data(), buffer.size(), position);
  return true;
}

std::optional<std::string> Input::Read(uint64_t position, size_t count) const {
  std::string bytes(count, '\0');
  if (!Read(position, bytes)) return std::nullopt;
  return bytes;
}

}  // namespace qx::detail::zip
