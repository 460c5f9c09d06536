#pragma once

#include <string>
#include <string_view>

#include "score_record_parser.h"

namespace tq {

// The export form: one JSON object a line with the record's five members as the game sends
// them, then token, saved_at and hidden. Import reads the same lines back.
std::string ExportLine(const StoredRecord& stored);

// Throws RequestError naming the problem; the same checks as a save, but no score range, so
// whatever a store holds can move to another.
StoredRecord ParseExportLine(std::string_view line, const RecordLimits& limits);

} // namespace tq
