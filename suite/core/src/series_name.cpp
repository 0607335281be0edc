#include "suite/series_name.h"

namespace suite {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void NextSeriesName(std::string& name) {
  const std::size_t slash = name.rfind('/');
  const std::size_t file_start = slash == std::string::npos ? 0 : slash + 1;

  std::size_t end = name.size();  // one past the last digit of the run
  while (end > file_start && !IsDigit(name[end - 1])) --end;
  if (end == file_start) {
    name += "000001";
    return;
  }

  // Decimal increment on the text: nines become zeros until a digit can go
  // up; a carry out of the run's first digit widens the run by a leading 1.
  std::size_t pos = end;
  while (pos > file_start && IsDigit(name[pos - 1])) {
    --pos;
    if (name[pos] != '9') {
      ++name[pos];
      return;
    }
    name[pos] = '0';
  }
  name.insert(pos, 1, '1');
}

}  // namespace suite
