#include "archive/zip_messages.h"

#include <algorithm>

namespace qx::detail::zip {
namespace {

struct Message {
  ZipResult code;
  std::string_view text;
};

// Clients show and compare these texts, so the spelling stays. Nothing returns the unnamed codes.
constexpr Message kSharedMessages[] = {
    {kZipOk, "Success"},
    {0x100, "Culdn't duplicate handle"},
    {kZipCannotOpen, "Couldn't create/open file"},
    {kZipOutOfMemory, "Failed to allocate memory"},
    {kZipWriteFailed, "Error writing to file"},
    {kZipEntryNotFound, "File not found in the zipfile"},
    {kZipMoreData, "Still more data to unzip"},
    {kZipBadHeader, "Zipfile is corrupt or not a zipfile"},
    {kZipReadFailed, "Error reading file"},
    {kZipBadArgument, "Caller: faulty arguments"},
    {kZipNotInMemory, "Caller: can only get memory of a memory zipfile"},
    {kZipMemoryFull, "Caller: not enough space allocated for memory zipfile"},
    {kZipEarlierFailure, "Caller: there was a previous error"},
    {kZipAlreadyEnded, "Caller: additions to the zip have already been ended"},
    {0x60000, "Zip-bug: the anticipated size turned out wrong"},
    {0x70000, "Caller: the file had already been partially unzipped"},
    {kZipWrongHandleKind, "Caller: mixing creation and opening of zip"},
    {kZipNoOutput, "Zip-bug: internal initialisation not completed"},
    {kZipCannotSeek, "Zip-bug: trying to seek the unseekable"},
    {kZipSizeNotAsDeclared, "Zip-bug: tried to change mind, but not allowed"},
    {kZipDataError, "Zip-bug: an internal error during flation"},
};

}  // namespace

std::string_view ReadingMessage(ZipResult code) {
  return code == kZipWrongPassword ? "Correct password required" : WritingMessage(code);
}

std::string_view WritingMessage(ZipResult code) {
  const auto message = std::ranges::find(kSharedMessages, code, &Message::code);
  return message == std::end(kSharedMessages) ? "unknown zip result code" : message->text;
}

}  // namespace qx::detail::zip
