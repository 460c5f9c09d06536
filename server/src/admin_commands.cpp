/*
 * Runs the store's command-line tools: hiding a record, listing recent ones, and moving records
 * out and back in as text lines. Results go to out and failures to err, and the return value is
 * the exit status. Export and import share one line format, written by ExportLine and read by
 * ParseExportLine. Import is the involved one, because its saves are answered through callbacks
 * while it goes on reading.
 */
#include "admin_commands.h"

#include <atomic>
#include <cstdio>
#include <istream>
#include <mutex>
#include <ostream>

#include "record_lines.h"
#include "request_error.h"
#include "token.h"

namespace tq {
namespace {

constexpr std::size_t kImportChunk = 1000;

// One field of a list line: names come from children's devices, not from the terminal's owner.
std::string Field(const std::string& text) {
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass through, so Thai names in UTF-8 stay readable, while a tab
        // becomes \x09 and cannot shift the columns.
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

int HideCommand(ScoreStore& store, const std::string& token, bool hidden, std::ostream& out, std::ostream& err) {
    if (!IsWellFormedToken(token)) {
        err << "toothquest-scores: " << token << " is not a token (32 lower-case hex digits)\n";
        return 1;
    }
    switch (store.SetHidden(token, hidden)) {
    case HideOutcome::Changed:
        out << (hidden ? "hidden " : "visible again ") << token << "\n";
        return 0;
    // A record already in the wanted state counts as success, so the command can be repeated.
    case HideOutcome::Unchanged:
        out << token << " was already " << (hidden ? "hidden" : "visible") << "\n";
        return 0;
    case HideOutcome::NotFound:
        break;
    }
    err << "toothquest-scores: no record has the token " << token << "\n";
    return 1;
}

int ListCommand(ScoreStore& store, int count, std::ostream& out) {
    out << "token\tsaved_at\tscore\tstate\tname\tbuddy_name\tbuddy_type\tage\n";
    for (const StoredRecord& stored : store.Recent(count)) {
        const ScoreRecord& record = stored.record;
        out << stored.token << '\t' << stored.savedAt << '\t' << record.score << '\t'
            << (stored.hidden ? "hidden" : "visible") << '\t' << Field(record.name) << '\t' << Field(record.buddyName)
            << '\t' << Field(record.buddyType) << '\t' << Field(record.age) << '\n';
    }
    return 0;
}

int ExportCommand(ScoreStore& store, std::ostream& out, std::ostream& err) {
    long count = 0;
    store.Export([&](const StoredRecord& stored) {
        out << ExportLine(stored) << '\n';
        ++count;
    });
    // Buffered output may fail only when it is flushed, for example on a full disk, so the stream
    // is checked after this.
    out.flush();
    if (!out) {
        err << "toothquest-scores: the export could not be written\n";
        return 1;
    }
    // The count goes to err because out carries the records themselves.
    err << "exported " << count << " records\n";
    return 0;
}

int ImportCommand(ScoreStore& store, std::istream& in, const RecordLimits& limits, std::ostream& out,
                  std::ostream& err) {
    // Atomic because the save callbacks may run on another thread than this loop.
    std::atomic<long> added = 0;
    std::atomic<long> skipped = 0;
    std::mutex failureMutex;
    std::string failure;
    auto report = [&] { out << "imported " << added << " records, skipped " << skipped << " already there\n"; };
    // Chunks keep memory flat; each is group-committed by the store's writer.
    auto finishChunk = [&] {
        // The callbacks refer to this function's locals, so each way out drains the store first.
        store.Drain();
        std::lock_guard lock(failureMutex);
        return failure.empty();
    };
    std::string line;
    long number = 0;
    std::size_t inChunk = 0;
    while (std::getline(in, line)) {
        ++number;
        // Blank lines are skipped but still counted, so a reported number matches the line in the
        // input.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        StoredRecord stored;
        try {
            stored = ParseExportLine(line, limits);
        } catch (const std::exception& bad) {
            finishChunk();
            report();
            err << "toothquest-scores: line " << number << ": " << bad.what() << "; nothing after it was imported\n";
            return 1;
        }
        store.Save(std::move(stored), [&](SaveOutcome outcome, const std::string& why) {
            if (outcome == SaveOutcome::Stored) ++added;
            if (outcome == SaveOutcome::Duplicate) ++skipped;
            if (outcome == SaveOutcome::Failed) {
                std::lock_guard lock(failureMutex);
                if (failure.empty()) failure = why;
            }
        });
        // With 2500 records the loop drains after 1000 and 2000, and the call after it handles the
        // last 500.
        if (++inChunk == kImportChunk) {
            inChunk = 0;
            // The failure text stays set, so the check after the loop sees it again and reports
            // it.
            if (!finishChunk()) break;
        }
    }
    if (!finishChunk()) {
        report();
        err << "toothquest-scores: the store failed: " << failure << "\n";
        return 1;
    }
    report();
    return 0;
}

} // namespace tq
