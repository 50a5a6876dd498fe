#include "qxutil/common/time_texts.h"

#include "common/instants.h"
#include "common/time_text_parser.h"
#include "common/time_text_writer.h"

namespace rav::tutil {
namespace {

enum class Use { kReading, kWriting };

// Each use takes the zone's offset at its own first call, so a zone changed in between reaches one
// and not the other.
template <Use>
int64_t ZoneOffset() {
  static const int64_t offset = qx::detail::ReadStandardOffset();
  return offset;
}

}  // namespace

int64_t str2time(const std::string& text, const std::string& format) {
  return qx::detail::ParseInstant(text.c_str(), format.c_str(), ZoneOffset<Use::kReading>())
      .value_or(0);
}

std::string tm2str(const tm& fields, const std::string& format) {
  return qx::detail::FormatTimeText(fields, format);
}

std::string tm2str(const int64_t& seconds, const std::string& format) {
  return qx::detail::FormatInstant(seconds, format, ZoneOffset<Use::kWriting>());
}

}  // namespace rav::tutil
