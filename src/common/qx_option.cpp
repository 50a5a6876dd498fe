#include "qxutil/common/qx_option.h"

#include <string_view>

#include "common/lenient_text.h"

namespace qx {
namespace {

constexpr std::string_view kOptionPrefix = "--";

}  // namespace

void QXOption::decode(int argc, char** argv) {
  options_.clear();
  for (int i = 1; i < argc; ++i) AddWord(argv[i]);
}

void QXOption::decode(const char* line) {
  options_.clear();
  if (!line) return;
  for (const std::string& word : detail::SplitByAnyOf(line, " \t")) AddWord(word);
}

std::string QXOption::getValue(const std::string& key) const {
  const auto found = options_.find(key);
  return found != options_.end() ? found->second : std::string();
}

bool QXOption::hasParam(const std::string& key) const { return options_.contains(key); }

const std::vector<std::string>& QXOption::getSingle() const { return single_words_; }

void QXOption::parse(const std::string& word) {
  const std::string option = word.substr(kOptionPrefix.size());
  const size_t equals = option.find('=');
  options_[option.substr(0, equals)] = equals != option.npos ? option.substr(equals + 1) : "";
}

void QXOption::AddWord(const std::string& word) {
  if (word.size() > kOptionPrefix.size() && word.starts_with(kOptionPrefix)) {
    parse(word);
  } else {
    single_words_.push_back(word);
  }
}

}  // namespace qx
