#pragma once
#include <memory>

#include "platform/core/Routine.h"
#include "platform/net/Download.h"

namespace ws {

// co_await UntilDone(download) in a routine: resumes once the download ended.
inline Until UntilDone(const std::shared_ptr<Download>& download) {
  return Until{[download] { return download->isDone(); }};
}

}  // namespace ws
