#pragma once

#include <iosfwd>
#include <string>

#include "score_record_parser.h"
#include "score_store.h"

namespace tq {

// The tools a school runs against its store. Each returns the program's exit status: 0 done,
// 1 failed (said on err).

int HideCommand(ScoreStore& store, const std::string& token, bool hidden, std::ostream& out, std::ostream& err);

// Newest first, one tab-separated line each: token, saved_at, score, visible or hidden, name,
// buddy_name, buddy_type, age. Control characters in the names are shown escaped.
int ListCommand(ScoreStore& store, int count, std::ostream& out);

int ExportCommand(ScoreStore& store, std::ostream& out, std::ostream& err);

// Stops at the first line it cannot read, saying which; what came before it stays imported,
// and running the import again skips it.
int ImportCommand(ScoreStore& store, std::istream& in, const RecordLimits& limits, std::ostream& out,
                  std::ostream& err);

} // namespace tq
