#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace tq {

// Writes down the object messages it takes, with whether its object was shown then.
class MessageRecorder final : public Behaviour {
    TQ_CLASS(MessageRecorder, Behaviour)
public:
    void Open() { Note("Open"); }
    void Close() { Note("Close"); }
    void Arrived() { Note("Arrived"); }

    std::vector<std::string> heard;

private:
    void Note(const std::string& what);
};

} // namespace tq
